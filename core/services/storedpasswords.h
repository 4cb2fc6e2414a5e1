#pragma once
// The passwords of table log as stored: salted hashes, never the typed text.

namespace jxc::db {
class Database;
}

namespace jxc {

// Replaces every password that an older version stored as typed (null and empty included) by
// its hash, in one transaction; hashes are left as they are. Returns the number of rows
// changed.
int hashPlainPasswords(db::Database& db);

}  // namespace jxc
