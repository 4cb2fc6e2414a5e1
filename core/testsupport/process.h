#pragma once
// Runs one of the program's executables the way a user or a script would.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jxc::test {

struct ProcessOutcome {
    int exitCode = -1;
    QString out, err;
};

// Starts the program, writes input to its standard input, waits for it to end (at most a
// minute) and returns what it printed.
ProcessOutcome runProgram(const QString& program, const QStringList& args,
                          const QByteArray& input = {});

}  // namespace jxc::test
