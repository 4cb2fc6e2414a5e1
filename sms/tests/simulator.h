#pragma once
// The modem simulator as a child process on a pseudo-terminal, and waiting on events, for the
// tests that run the real driver and the real window against it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace jxc::sms {

// Runs the thread's events until done() holds or the time is up; a slow machine only waits
// longer, it never fails early.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QTimer wake;  // wakes the loop now and then so that the deadline is seen
    wake.start(100);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The simulator as a child process: its pseudo-terminal, its reports and its control input.
class Simulator {
public:
    explicit Simulator(const QString& storeFile) {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                events_.append(QString::fromUtf8(process_.readLine()).trimmed());
        });
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(MODEMSIM_PATH), {QStringLiteral("--store"), storeFile});
    }
    ~Simulator() {
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) process_.kill();
    }
    // The slave device of the terminal, once the simulator has announced it.
    QString port() {
        waitUntil([this] { return !events_.isEmpty(); });
        return events_.value(0).startsWith(QLatin1String("PORT ")) ? events_[0].mid(5) : QString();
    }
    void control(const QString& line) { process_.write((line + u'\n').toUtf8()); }
    int count(const QString& prefix) const {
        return int(std::count_if(events_.begin(), events_.end(),
                                 [&](const QString& e) { return e.startsWith(prefix); }));
    }
    bool waitFor(const QString& prefix, int times = 1) {
        return waitUntil([&] { return count(prefix) >= times; });
    }
    const QStringList& events() const { return events_; }

private:
    QProcess process_;
    QStringList events_;
};

}  // namespace jxc::sms
