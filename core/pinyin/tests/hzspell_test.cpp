/*
 * Checks the pinyin conversion at three levels: UTF-8 texts through pinyinInitialsOf and
 * pinyinSpellOf, raw GBK bytes through the byte functions, and the syllable table itself.
 * Table-driven cases carry a why string that is streamed into each failure message, so a failing
 * row names itself. The THzSpell test checks that cached results follow every change of text.
 * PrintTo lets gtest print QStrings as text.
 */
#include "core/pinyin/hzspell.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/pinyin/pinyin_table.h"

// Shows strings as text in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace jxc {
namespace {

// One row gives the expected initials and spell for one text, and both functions are checked
// against it.
struct TextCase {
    const char* text;  // UTF-8
    const char* initials;
    const char* spell;
    const char* why;
};

// A result that comes out empty is skipped by forEachResult before the separator is added. So the
// space in "中 国", which singleByte rejects as below 0x21, leaves "zhong guo" with a single space.
const TextCase kTextCases[] = {
    {"进销存", "jxc", "jin xiao cun", "plain Chinese"},
    {"张三", "zs", "zhang san", "a person's name"},
    {"中A国1", "zAg1", "zhong A guo 1", "ASCII letters and digits keep case and place"},
    {"中 国", "zg", "zhong guo", "a space gives nothing and no extra separator"},
    {"中,国_1", "zg1", "zhong guo 1", "comma and underscore vanish"},
    {"a'b/c;d=e\\f`g{h|i}j~k", "abcdefghijk", "a b c d e f g h i j k",
     "every excluded ASCII punctuation mark"},
    {"A-1.5(x)[y]!", "A-1.5(x)[y]!", "A - 1 . 5 ( x ) [ y ] !", "other printable ASCII is kept"},
    {"Ａ１", "A1", "A 1", "full-width letter and digit"},
    {"（ｂ）［］！，", "(b)[]", "( b ) [ ]", "full-width brackets kept, other punctuation not"},
    {"①", "1", "1", "circled number"},
    {"⑿ⅹ⒛㈢Ⅻ", "11231", "12 10 20 3 12", "numbered symbols give their whole number"},
    {"θΘω", "tto", "th th o", "Greek capitals and small letters alike"},
    {"、。あアㄅā", "", "", "punctuation, kana and pinyin rows give nothing"},
    {"中😀国𠀀한", "zg", "zhong guo", "characters outside GBK vanish, the rest converts"},
    {"瓸兛", "bq", "baiwa qianke", "unit characters read as their compound"},
    {"女绿略", "nll", "nv lv lve", "u-umlaut is written v"},
    {"丂齄", "yz", "yu zha", "first GBK extension cell and last GB2312 cell"},
    {"\uF92C", "l", "lang", "compatibility ideograph in row 0xFD"},
    {"\uFA0C", "", "", "row 0xFE stays empty"},
    {"", "", "", "empty text"},
};

TEST(PinyinOfText, CasesTable) {
    for (const auto& c : kTextCases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(pinyinInitialsOf(text), QString::fromUtf8(c.initials)) << c.why;
        EXPECT_EQ(pinyinSpellOf(text), QString::fromUtf8(c.spell)) << c.why;
    }
}

// The table holds one syllable per character, so these rows fix the reading it gives to characters
// that could be read more than one way.
TEST(PinyinOfText, CharacterReadings) {
    const std::pair<const char*, const char*> readings[] = {
        {"啊", "a"},     {"中", "zhong"}, {"国", "guo"}, {"长", "zhang"}, {"行", "hang"},
        {"重", "zhong"}, {"乐", "le"},    {"单", "dan"}, {"曾", "ceng"},  {"区", "qu"},
        {"朴", "pu"},    {"覃", "tan"},   {"丂", "yu"},  {"鑫", "xin"},
    };
    for (const auto& [character, syllable] : readings) {
        EXPECT_EQ(pinyinSpellOf(QString::fromUtf8(character)), QLatin1String(syllable))
            << character;
    }
}

// The EILSEQ branch skips one UTF-8 sequence and goes on. The two four-byte characters vanish
// while the "A" between them stays, and text with nothing encodable gives an empty array.
TEST(PinyinOfText, ToGbkDropsOnlyUnencodableCharacters) {
    EXPECT_EQ(toGbk(QString::fromUtf8("中😀A𠀀国")), QByteArray("\xD6\xD0"
                                                               "A"
                                                               "\xB9\xFA"));
    EXPECT_EQ(toGbk(QString::fromUtf8("😀")), QByteArray());
}

struct ByteCase {
    QByteArray gbk;
    const char* spell;
    const char* why;
};

// Worked example for the numbered row: trail 0xA0 lies before the first run and 0xE3 between runs,
// so both give nothing. Trail 0xD9 starts the run 0xD9..0xE2, giving kNumbers[1], "1". Trail 0xC4
// ends the run 0xB1..0xC4, giving kNumbers[0xC4 - 0xB1 + 1] = "20".
TEST(PinyinOfGbkBytes, ByteRulesTable) {
    const ByteCase cases[] = {
        {QByteArray("\xD6\xD0\xB9"), "zhong", "trailing lone lead byte gives nothing"},
        {QByteArray("\x81"), "", "a lone lead byte alone"},
        {QByteArray("\xD6"
                    "1"
                    "A"),
         "A", "lead before a trail below 0x40 swallows it"},
        {QByteArray("\x80"
                    "A"),
         "A", "0x80 is a one-byte character"},
        {QByteArray(" \x7F\x09"), "", "space, DEL and control bytes"},
        {QByteArray("\xB0\x7F"), "", "trail 0x7F is no character"},
        {QByteArray("\xA2\xA0\xA2\xD9\xA2\xE3\xA2\xC4"), "1 20", "numbered row, gaps give nothing"},
        {QByteArray("\xA3\xA1\xA3\xE1\xA3\xDF\xA3\x41"), "a", "full-width row"},
        {QByteArray("\xA6\xB9\xA6\xC8\xA6\xD8\xA6\xD9"), "th o", "Greek row, gaps give nothing"},
        {QByteArray("\xA1\xA2\xA4\xA2\xA5\xA2\xA8\xA2\xA9\x96"), "", "empty symbol rows"},
        {QByteArray("\xFF\x41"
                    "A"),
         "A", "lead 0xFF is outside the index"},
        {QByteArray("\xD6\xFF"
                    "A"),
         "A", "trail 0xFF is outside the index"},
    };
    // In the Greek row, trail 0xC8 gives kGreek[0xC8 - 0xC1] = kGreek[7], "th". In the full-width
    // row, 0xE1 - 0x80 is 'a' and is kept, while 0xA1 and 0xDF map to punctuation and give
    // nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(pinyinSpellOfGbk(c.gbk), QLatin1String(c.spell)) << c.why;
    }
    // The view ends inside the second character, so a walk past its end would read guo.
    const QByteArrayView truncated("\xD6\xD0\xB9\xFA", 3);
    // At the last byte i + 1 equals the size, so forEachResult hands that lead byte to singleByte,
    // which rejects anything above 0x7E.
    EXPECT_EQ(pinyinSpellOfGbk(truncated), QLatin1String("zhong"));
    EXPECT_EQ(pinyinInitialsOfGbk(truncated), QLatin1String("z"));
    // Each result stays a separate entry, and the comma is dropped by singleByte.
    EXPECT_EQ(gbkSyllables(QByteArray("\xD6\xD0"
                                      "a,\xA2\xC4")),
              QStringList({"zhong", "a", "20"}));
}

// An empty kSyllables[0] lets a code with no syllable give nothing. Strictly rising strcmp rules
// out duplicates, and every index cell within kSyllableCount keeps doubleByte's lookup inside
// kSyllables.
TEST(PinyinTable, SyllablesAreAlphabeticalAndIndexInRange) {
    ASSERT_GT(pinyin::kSyllableCount, 400);
    EXPECT_STREQ(pinyin::kSyllables[0], "");
    EXPECT_STREQ(pinyin::kSyllables[1], "a");
    EXPECT_STREQ(pinyin::kSyllables[pinyin::kSyllableCount], "zuo");
    for (int n = 2; n <= pinyin::kSyllableCount; ++n) {
        const char* s = pinyin::kSyllables[n];
        EXPECT_LT(std::strcmp(pinyin::kSyllables[n - 1], s), 0) << s;
        EXPECT_TRUE(std::strlen(s) >= 1 && std::strlen(s) <= 6) << s;
    }
    for (int cell = 0; cell < pinyin::kIndexRows * pinyin::kIndexCols; ++cell) {
        ASSERT_LE(int(pinyin::kCharIndex[cell]), pinyin::kSyllableCount) << cell;
    }
}

TEST(PinyinTable, EveryGb2312CharacterHasASyllable) {
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA) continue;  // unassigned end of row 0xD7
            EXPECT_NE(pinyin::syllableNumber(lead, trail), 0) << std::hex << lead << trail;
        }
    }
}

// These rows are not handled as symbol rows, so they reach the index lookup in doubleByte. They
// must therefore give syllable 0.
TEST(PinyinTable, SymbolRowsAreEmpty) {
    for (int lead : {0xA1, 0xA4, 0xA5, 0xA8, 0xA9, 0xFE}) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            EXPECT_EQ(pinyin::syllableNumber(lead, trail), 0) << std::hex << lead << trail;
        }
    }
}

// Before any text, hzText_ is empty, so both results are empty. The second pyHead read is served
// from the cache.
TEST(THzSpell, ResultsFollowTheText) {
    THzSpell spell;
    EXPECT_EQ(spell.pyHead(), QString());
    EXPECT_EQ(spell.hzSpell(), QString());

    spell.setHzText(QString::fromUtf8("中国"));
    EXPECT_EQ(spell.pyHead(), QLatin1String("zg"));
    EXPECT_EQ(spell.hzSpell(), QLatin1String("zhong guo"));
    EXPECT_EQ(spell.pyHead(), QLatin1String("zg"));

    // Read in the other order after a change so that neither result survives from before.
    spell.setHzText(QString::fromUtf8("张三"));
    EXPECT_EQ(spell.hzText(), QString::fromUtf8("张三"));
    EXPECT_EQ(spell.hzSpell(), QLatin1String("zhang san"));
    EXPECT_EQ(spell.pyHead(), QLatin1String("zs"));

    // Empty text returns early from toGbk, so both results are empty strings.
    spell.setHzText(QString());
    EXPECT_EQ(spell.pyHead(), QString());
    EXPECT_EQ(spell.hzSpell(), QString());

    // The constructor sets the text directly, and both caches start empty.
    const THzSpell constructed(QString::fromUtf8("进销存"));
    EXPECT_EQ(constructed.pyHead(), QLatin1String("jxc"));
}

}  // namespace
}  // namespace jxc
