/*
 * Backs the modem clock with a QTimer set to one second, whose timeout calls tick() and so runs
 * the installed handler on the timer's thread.
 */
#include "sms/modemclock.h"

#include <QEventLoop>
#include <QTimer>

namespace jxc::sms {

QtModemClock::QtModemClock() : timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(1000);
    // The timer is the connection's context, so the connection goes away when the clock destroys
    // the timer.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { tick(); });
}

QtModemClock::~QtModemClock() = default;

void QtModemClock::start() {
    timer_->start();
}
void QtModemClock::stop() {
    timer_->stop();
}
bool QtModemClock::isRunning() const {
    return timer_->isActive();
}

void QtModemClock::pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace jxc::sms
