#pragma once
// Time as the modem driver sees it: a one-second tick that watches for missing replies, and the
// short pauses that let a modem settle after its port opens.

#include <functional>
#include <memory>

class QTimer;

namespace jxc::sms {

// Clock seam of the modem driver: the program uses QtModemClock, tests tick by hand.
class ModemClock {
public:
    virtual ~ModemClock() = default;
    void setTickHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    // Starts ticking once a second (restarting the second); a running clock keeps running.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Waits the given time while the thread keeps handling its events.
    virtual void pause(int milliseconds) = 0;

protected:
    void tick() {
        if (handler_) handler_();
    }

private:
    std::function<void()> handler_;
};

// A QTimer on the owning (window) thread; pauses run a local event loop.
class QtModemClock : public ModemClock {
public:
    QtModemClock();
    ~QtModemClock() override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    void pause(int milliseconds) override;

private:
    std::unique_ptr<QTimer> timer_;
};

}  // namespace jxc::sms
