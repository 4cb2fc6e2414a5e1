#pragma once
// SQL functions of the dialect that SQLite lacks or computes differently.

struct sqlite3;

namespace jxc::db {

// Registers on the connection: an exact sum (money of four decimals adds without binary
// drift), first/last aggregates, and the jet_* scalar functions the translator calls.
void registerFunctions(sqlite3* db);

}  // namespace jxc::db
