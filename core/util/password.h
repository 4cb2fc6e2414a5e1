#pragma once
// Password hashing: a stored password is a salted Argon2id hash (libsodium's crypto_pwhash_str
// format), never the text the user typed.

#include <QString>

namespace jxc {

// The salted hash of a password, in the self-describing text form libsodium produces
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"). An empty password gets a hash as well, so that
// a stored value never tells an empty password from another.
QString hashPassword(const QString& password);

// Whether the stored value is a hash made by hashPassword (rather than a password stored as
// typed by an older version of the program).
bool isPasswordHash(const QString& stored);

// Whether the typed password matches the stored value. A hash is verified; a value stored as
// typed by an older version compares as text (null and empty both mean "no password").
bool passwordMatches(const QString& stored, const QString& typed);

// The cost of the hashes made from now on. The program uses libsodium's interactive limits;
// tests that hash many passwords may choose the library's minimum, which verifies the same way.
enum class PasswordHashCost { Interactive, Minimum };
void setPasswordHashCost(PasswordHashCost cost);

}  // namespace jxc
