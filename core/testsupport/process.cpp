/*
 * Runs an executable through QProcess to its end and returns its exit code and decoded output.
 */
#include "core/testsupport/process.h"

#include <QProcess>

namespace jxc::test {

ProcessOutcome runProgram(const QString& program, const QStringList& args,
                          const QByteArray& input) {
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    // A program that did not exit normally reports -1 rather than its own exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace jxc::test
