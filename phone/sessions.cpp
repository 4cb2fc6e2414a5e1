/*
 * Keeps logged-in sessions under random tokens and counts wrong passwords per lowercased login
 * name, both in hashes guarded by one mutex. Each method reads the clock before taking the lock.
 * open mints a token and, when full, evicts the session seen longest ago; use refuses and drops
 * idle sessions and refreshes the rest. failed, succeeded and lockedFor share the failure counts
 * that make up a lock-out.
 */
#include "phone/sessions.h"

#include <openssl/rand.h>

#include <QByteArray>
#include <stdexcept>

namespace jxc::phone {

Sessions::Sessions(ClockFn clock) : clock_(std::move(clock)) {
    // An empty clock function falls back to the steady clock, so now() can always be called.
    if (!clock_) clock_ = [] { return Clock::now(); };
}

Clock::time_point Sessions::now() const {
    return clock_();
}

QString Sessions::open(int userId, const QString& userName) {
    QByteArray bytes(32, Qt::Uninitialized);
    // RAND_bytes returns 1 only on success; anything else throws instead of returning a token made
    // of uninitialized bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw std::runtime_error("no random bytes");
    // 32 bytes become 43 base64url characters once the padding is dropped.
    const QString token = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const Clock::time_point t = now();
    std::lock_guard lock(mutex_);
    // A linear scan for the smallest lastSeen; the 257th open removes the session idle longest.
    if (sessions_.size() >= kMaxSessions) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (it->lastSeen < oldest->lastSeen) oldest = it;
        sessions_.erase(oldest);
    }
    sessions_.insert(token, Session{userId, userName, t});
    return token;
}

std::optional<Session> Sessions::use(const QString& token) {
    if (token.isEmpty()) return std::nullopt;
    const Clock::time_point t = now();
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end()) return std::nullopt;
    // Because the test is >=, a session last seen at minute 0 is refused and removed from minute
    // 30 on.
    if (t - it->lastSeen >= kIdle) {
        sessions_.erase(it);
        return std::nullopt;
    }
    // Each use restarts the idle window; the caller gets a copy taken under the lock.
    it->lastSeen = t;
    return *it;
}

void Sessions::close(const QString& token) {
    std::lock_guard lock(mutex_);
    sessions_.remove(token);
}

void Sessions::closeUser(int userId) {
    std::lock_guard lock(mutex_);
    sessions_.removeIf([userId](const auto& it) { return it.value().userId == userId; });
}

std::optional<std::chrono::seconds> Sessions::lockedFor(const QString& name) {
    const Clock::time_point t = now();
    std::lock_guard lock(mutex_);
    const auto it = failures_.constFind(name.toLower());
    // A run-out lock stays in the hash until failed() resets it or succeeded() removes it.
    if (it == failures_.constEnd() || it->lockedUntil <= t) return std::nullopt;
    // Rounds up, so 90.2 s left reports 91 s and never 0 while locked.
    return std::chrono::ceil<std::chrono::seconds>(it->lockedUntil - t);
}

bool Sessions::failed(const QString& name) {
    const Clock::time_point t = now();
    std::lock_guard lock(mutex_);
    // operator[] creates a zeroed entry for a name not yet seen.
    Failures& f = failures_[name.toLower()];
    // A lock that has run out starts the count afresh.
    if (f.lockedUntil != Clock::time_point{} && f.lockedUntil <= t) f = {};
    // The fifth failure in a row sets the lock and zeroes the count.
    if (++f.count >= kMaxFailures) {
        f.count = 0;
        f.lockedUntil = t + kLockout;
        return true;
    }
    return false;
}

void Sessions::succeeded(const QString& name) {
    std::lock_guard lock(mutex_);
    // A success forgets both the count and any lock.
    failures_.remove(name.toLower());
}

}  // namespace jxc::phone
