#pragma once
// The ways a database file is found damaged on a shop's disk, made on real files for tests.

#include <QByteArray>
#include <QString>

namespace jxc::test {

enum class Damage {
    Emptied,          // a file of zero bytes, as a failed copy leaves it
    CutInHeader,      // cut inside the database header
    CutInHalf,        // the second half of the pages gone
    FirstPageZeroed,  // a page of zeros over the header
    PageZeroed,       // a page of zeros over the last page but one
    ForeignHeader,    // the first bytes of another kind of file (a PNG picture) over the header
};

struct DamageCase {
    Damage damage;
    const char* name;
};

// Every kind, for tables of cases.
inline constexpr DamageCase kDamageCases[] = {
    {Damage::Emptied, "emptied"},
    {Damage::CutInHeader, "cut in the header"},
    {Damage::CutInHalf, "cut in half"},
    {Damage::FirstPageZeroed, "first page zeroed"},
    {Damage::PageZeroed, "a later page zeroed"},
    {Damage::ForeignHeader, "the header of a picture"},
};

// Damages the database file at path (closed, without a write-ahead log) in the given way.
void damageFile(const QString& path, Damage damage);

// The whole content of a file.
QByteArray fileBytes(const QString& path);

}  // namespace jxc::test
