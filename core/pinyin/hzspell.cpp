#include "core/pinyin/hzspell.h"

#include <iconv.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "core/pinyin/pinyin_table.h"

namespace jxc {

namespace {

// Every result points into static storage, so walking a text allocates nothing per character.
constexpr auto kAsciiChars = [] {
    std::array<char, 128> chars{};
    for (int i = 0; i < 128; ++i)
        chars[i] = char(i);
    return chars;
}();

std::string_view asciiChar(unsigned char c) {
    return {&kAsciiChars[c], 1};
}

constexpr const char* kNumbers[] = {"",   "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};

// Runs of numbered symbols in the 0xA2 row, each counting from 1: small Roman numerals,
// numbers with a full stop, parenthesised numbers, circled numbers, parenthesised Chinese
// numbers, capital Roman numerals.
struct NumberedRun {
    unsigned char first;
    unsigned char last;
};
constexpr NumberedRun kNumberedRuns[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                         {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};

// Alpha to omega, the same for capitals (0xA1..) and small letters (0xC1..) of the 0xA6 row.
constexpr const char* kGreek[] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                  "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

std::string_view numberedSymbol(unsigned char trail) {
    for (const auto& run : kNumberedRuns) {
        if (trail >= run.first && trail <= run.last) return kNumbers[trail - run.first + 1];
    }
    return {};
}

std::string_view fullWidthForm(unsigned char trail) {
    if (trail < 0x80) return {};
    const unsigned char c = trail - 0x80;
    const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == '(' || c == ')' || c == '[' || c == ']';
    return kept ? asciiChar(c) : std::string_view{};
}

std::string_view greekLetter(unsigned char trail) {
    if (trail >= 0xA1 && trail <= 0xB8) return kGreek[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8) return kGreek[trail - 0xC1];
    return {};
}

std::string_view doubleByte(unsigned char lead, unsigned char trail) {
    if (trail < 0x40) return {};
    switch (lead) {
        case 0xA2:
            return numberedSymbol(trail);
        case 0xA3:
            return fullWidthForm(trail);
        case 0xA6:
            return greekLetter(trail);
        default:
            return pinyin::kSyllables[pinyin::syllableNumber(lead, trail)];
    }
}

std::string_view singleByte(unsigned char c) {
    if (c < 0x21 || c > 0x7E) return {};
    // Punctuation that separates words in names rather than belonging to them.
    if (std::string_view("',/;=\\_`{|}~").find(char(c)) != std::string_view::npos) return {};
    return asciiChar(c);
}

// Calls visit with each non-empty character result of gbk, in order.
template <typename Visit>
void forEachResult(QByteArrayView gbk, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(gbk.data());
    const qsizetype size = gbk.size();
    for (qsizetype i = 0; i < size;) {
        std::string_view result;
        if (bytes[i] > 0x80 && i + 1 < size) {
            result = doubleByte(bytes[i], bytes[i + 1]);
            i += 2;
        } else {
            result = singleByte(bytes[i]);
            i += 1;
        }
        if (!result.empty()) visit(result);
    }
}

// One UTF-8 to GBK converter per thread, opened on first use; opening one per call would cost
// more than converting a name.
class GbkEncoder {
public:
    GbkEncoder() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~GbkEncoder() {
        if (valid()) iconv_close(cd_);
    }
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    bool valid() const { return cd_ != iconv_t(-1); }
    iconv_t reset() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

QLatin1String latin1(std::string_view s) {
    return QLatin1String(s.data(), qsizetype(s.size()));
}

// Length of the UTF-8 sequence that starts with byte c; stray continuation bytes count as one.
int utf8SequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

QByteArray toGbk(const QString& text) {
    if (text.isEmpty()) return {};
    thread_local GbkEncoder encoder;
    if (!encoder.valid()) return {};
    iconv_t cd = encoder.reset();
    QByteArray utf8 = text.toUtf8();
    // GBK never needs more bytes for a character than UTF-8 does.
    QByteArray out(utf8.size(), Qt::Uninitialized);
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)) break;
        if (errno == EILSEQ) {
            // Leave out the one character GBK cannot encode and go on with the rest.
            const size_t skip =
                std::min(size_t(utf8SequenceLength(static_cast<unsigned char>(*in))), inLeft);
            in += skip;
            inLeft -= skip;
        } else if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        } else {
            break;  // EINVAL: a truncated sequence at the end, which has nothing to give.
        }
    }
    out.truncate(outPtr - out.data());
    return out;
}

QStringList gbkSyllables(QByteArrayView gbk) {
    QStringList results;
    forEachResult(gbk, [&](std::string_view s) { results.append(latin1(s)); });
    return results;
}

QString pinyinSpellOfGbk(QByteArrayView gbk) {
    QString spell;
    forEachResult(gbk, [&](std::string_view s) {
        if (!spell.isEmpty()) spell.append(u' ');
        spell.append(latin1(s));
    });
    return spell;
}

QString pinyinInitialsOfGbk(QByteArrayView gbk) {
    QString head;
    forEachResult(gbk, [&](std::string_view s) { head.append(QLatin1Char(s.front())); });
    return head;
}

QString pinyinSpellOf(const QString& text) {
    return pinyinSpellOfGbk(toGbk(text));
}

QString pinyinInitialsOf(const QString& text) {
    return pinyinInitialsOfGbk(toGbk(text));
}

void THzSpell::setHzText(const QString& text) {
    hzText_ = text;
    hzSpell_.reset();
    pyHead_.reset();
}

QString THzSpell::hzSpell() const {
    if (!hzSpell_) hzSpell_ = pinyinSpellOf(hzText_);
    return *hzSpell_;
}

QString THzSpell::pyHead() const {
    if (!pyHead_) pyHead_ = pinyinInitialsOf(hzText_);
    return *pyHead_;
}

}  // namespace jxc
