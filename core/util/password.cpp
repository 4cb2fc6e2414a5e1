/*
 * Hashes passwords into libsodium's crypto_pwhash_str text and checks typed passwords against
 * either such a hash or a value kept as typed. A file-wide cost, set by setPasswordHashCost, picks
 * the limits that each new hash uses. Verification reads the limits back from the stored string,
 * so hashes of either cost check the same way. Each path that calls into libsodium's hashing first
 * runs ensureSodium.
 */
#include "core/util/password.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace jxc {

namespace {

// Read by every later hashPassword call; starts at the interactive limits.
PasswordHashCost hashCost = PasswordHashCost::Interactive;

void ensureSodium() {
    // A function-local static, so sodium_init runs once and its result is kept; a failed start
    // throws again on every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

void setPasswordHashCost(PasswordHashCost cost) {
    hashCost = cost;
}

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const bool minimum = hashCost == PasswordHashCost::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            out, utf8.constData(), quint64(utf8.size()),
            minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The string libsodium writes is plain ASCII, so Latin-1 keeps it byte for byte;
    // passwordMatches turns it back the same way.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

bool passwordMatches(const QString& stored, const QString& typed) {
    if (!isPasswordHash(stored)) {
        // Compared in full whatever the lengths, so the time taken says nothing of the text.
        const QByteArray a = stored.toUtf8(), b = typed.toUtf8();
        return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), a.size()) == 0;
    }
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    // Nonzero both for a wrong password and for a stored string libsodium cannot parse, so both
    // read as no match.
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

}  // namespace jxc
