#pragma once
// Who is logged in to the pages, and who may not try again yet. Thread-safe: the requests of
// several phones are answered at once.

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace jxc::phone {

using Clock = std::chrono::steady_clock;
// The time the sessions go by; tests move it on.
using ClockFn = std::function<Clock::time_point()>;

struct Session {
    int userId = 0;
    QString userName;
    Clock::time_point lastSeen;
};

class Sessions {
public:
    static constexpr std::chrono::minutes kIdle{30};
    static constexpr std::chrono::minutes kLockout{15};
    static constexpr int kMaxFailures = 5;
    // Sessions beyond this many push out the one idle longest.
    static constexpr int kMaxSessions = 256;

    explicit Sessions(ClockFn clock = {});

    // A new session for the user; returns its token (256 random bits, URL-safe text).
    QString open(int userId, const QString& userName);
    // The session of the token when it exists and has not been idle for kIdle; a use keeps it
    // alive. An idle session ends here.
    std::optional<Session> use(const QString& token);
    void close(const QString& token);
    // Ends every session of a user (after a password change, say).
    void closeUser(int userId);

    // The lock-out of a login name (compared without regard to case): the time left, or
    // nothing when it may try.
    std::optional<std::chrono::seconds> lockedFor(const QString& name);
    // A wrong password for the name; the kMaxFailures-th in a row locks it for kLockout.
    // Returns whether it is locked now.
    bool failed(const QString& name);
    void succeeded(const QString& name);

    Clock::time_point now() const;

private:
    struct Failures {
        int count = 0;
        Clock::time_point lockedUntil{};
    };
    ClockFn clock_;
    std::mutex mutex_;
    QHash<QString, Session> sessions_;
    QHash<QString, Failures> failures_;
};

}  // namespace jxc::phone
