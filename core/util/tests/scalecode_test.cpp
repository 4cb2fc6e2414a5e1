/*
 * Checks how readScaleCode splits a thirteen-digit scale label according to a ScaleLayout, and how
 * a layout's flags are parsed and kept in the settings file. The first test runs a table of
 * labels, each through its own layout; the second parses flag text, then writes a layout with
 * writeScaleLayout and reads it back.
 */
#include "core/util/scalecode.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/util/inifile.h"

namespace jxc {
namespace {

// The twelve digits and their check digit.
QString ean(const QString& body) {
    return body + eanCheckDigit(body);
}

ScaleLayout layout(QStringList flags, int plu, ScaleLayout::Value value) {
    ScaleLayout l;
    l.flags = std::move(flags);
    l.pluLength = plu;
    l.value = value;
    return l;
}

TEST(ScaleCodes, EachLayoutReadsItsLabels) {
    using Kind = ScaleCode::Kind;
    using Value = ScaleLayout::Value;
    // One label and what it should read as; price is the fen of the value digits divided by 100,
    // kilograms the grams divided by 1000.
    struct Case {
        const char* why;
        ScaleLayout layout;
        QString code;
        Kind kind;
        const char* plu;
        double price, kilograms;
    };
    const ScaleLayout price5 = layout({"21", "22"}, 5, Value::Price);
    // After the two flag digits the PLU takes pluLength digits and the value the rest before the
    // check digit: 210001201234 with a five-digit PLU gives PLU 00012, read as "12", and 01234
    // fen, 12.34; with a four-digit PLU 210042123456 gives "42" and 123456 fen, 1234.56.
    const Case cases[] = {
        {"price in fen after a five-digit PLU", price5, ean("210001201234"), Kind::Weighed, "12",
         12.34, 0},
        {"the second flag", price5, ean("220000700050"), Kind::Weighed, "7", 0.5, 0},
        {"weight in grams", layout({"28"}, 5, Value::Weight), ean("280012301250"), Kind::Weighed,
         "123", 0, 1.25},
        {"a four-digit PLU leaves six digits of price", layout({"21"}, 4, Value::Price),
         ean("210042123456"), Kind::Weighed, "42", 1234.56, 0},
        {"a six-digit PLU leaves four digits of weight", layout({"21"}, 6, Value::Weight),
         ean("211234560750"), Kind::Weighed, "123456", 0, 0.75},
        {"a wrong check digit", price5, "2100012012340", Kind::WrongCheckDigit, "", 0, 0},
        {"another flag is an ordinary barcode", price5, ean("690001201234"), Kind::NotScale, "", 0,
         0},
        {"twelve digits are no label", price5, "210001201234", Kind::NotScale, "", 0, 0},
        {"letters are no label", price5, "21000120123A4", Kind::NotScale, "", 0, 0},
        {"no flags: no scale", layout({}, 5, Value::Price), ean("210001201234"), Kind::NotScale, "",
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ScaleCode read = readScaleCode(c.code, c.layout);
        EXPECT_EQ(read.kind, c.kind);
        // Labels of other kinds carry no reading, so only their kind is compared.
        if (c.kind != Kind::Weighed) continue;
        EXPECT_EQ(read.plu, c.plu);
        EXPECT_DOUBLE_EQ(read.price, c.price);
        EXPECT_DOUBLE_EQ(read.kilograms, c.kilograms);
        EXPECT_EQ(read.code, c.code);
    }
}

TEST(ScaleCodes, TheLayoutIsKeptInTheSettingsAndBadFlagsAreRefused) {
    bool ok = false;
    // Commas, the full-width comma and spaces all separate flags, and the repeated 21 is kept
    // once, in first-seen order.
    EXPECT_EQ(parseScaleFlags(QStringLiteral("21, 22，28 21"), &ok),
              (QStringList{"21", "22", "28"}));
    EXPECT_TRUE(ok);
    // A flag must be exactly two digits; one bad entry empties the whole result and clears ok.
    for (const char* bad : {"2", "213", "2a", "21,x"}) {
        EXPECT_TRUE(parseScaleFlags(QString::fromUtf8(bad), &ok).isEmpty()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
    QTemporaryDir dir;
    IniFile ini(dir.filePath("sys.ini"));
    EXPECT_FALSE(readScaleLayout(ini).enabled()) << "no scale until one is set";
    writeScaleLayout(ini, layout({"21", "28"}, 6, ScaleLayout::Value::Weight));
    // Read through a second IniFile object on the same path.
    const ScaleLayout back = readScaleLayout(IniFile(dir.filePath("sys.ini")));
    EXPECT_EQ(back.flags, (QStringList{"21", "28"}));
    EXPECT_EQ(back.pluLength, 6);
    EXPECT_EQ(back.value, ScaleLayout::Value::Weight);
}

}  // namespace
}  // namespace jxc
