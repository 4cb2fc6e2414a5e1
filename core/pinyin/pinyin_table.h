#pragma once

#include <cstdint>

namespace jxc::pinyin {

// Lead bytes 0x81..0xFE make the rows, trail bytes 0x40..0xFE the columns of the index.
inline constexpr int kFirstLead = 0x81;
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kIndexRows = 0xFE - kFirstLead + 1;
inline constexpr int kIndexCols = 0xFE - kFirstTrail + 1;

// Number of syllables; they are numbered 1..kSyllableCount in alphabetical order.
extern const int kSyllableCount;

// kSyllables[n] is syllable number n in lower case; kSyllables[0] is the empty string.
extern const char* const kSyllables[];

// The syllable number of each GBK double-byte code, row by lead byte, 0 when it has none.
extern const std::uint16_t kCharIndex[kIndexRows * kIndexCols];

// The syllable number of the GBK code lead/trail, 0 for codes outside the index.
inline int syllableNumber(unsigned char lead, unsigned char trail) {
    if (lead < kFirstLead || lead > 0xFE || trail < kFirstTrail || trail > 0xFE) return 0;
    return kCharIndex[(lead - kFirstLead) * kIndexCols + (trail - kFirstTrail)];
}

}  // namespace jxc::pinyin
