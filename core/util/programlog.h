#pragma once
// The program's log: a text file in the program folder (data/jxc.log) for what the program wants
// kept but no user needs to see at the time (a database server that went away and came back).

#include <QString>

namespace jxc {

// Where the log goes from now on; empty stops logging.
void setProgramLog(const QString& path);
// Appends a line with the date and time. Thread-safe; a log that cannot be written loses the
// line without a word.
void writeProgramLog(const QString& text);
// The log file of a program folder.
QString programLogPath(const QString& programFolder);

}  // namespace jxc
