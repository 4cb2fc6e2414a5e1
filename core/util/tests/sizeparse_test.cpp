/*
 * Tests parseSizeProduct, which reads text such as "3x4" as the product of its two numbers and
 * returns a kSize error code in place of the product when the text has no x, more than one, or a
 * part that is no non-negative finite number. sizeParseMessage turns each code into the message a
 * user sees.
 */
#include "core/util/sizeparse.h"

#include <gtest/gtest.h>

namespace jxc {
namespace {

struct SizeCase {
    const char* text;
    double result;
    const char* why;
};

// Each row gives the text, the product or error code expected, and why; "x3x" counts as two x
// before its empty parts are read.
const SizeCase kCases[] = {
    {"3x4", 12, "two whole numbers"},
    {"2.5x4", 10, "reals"},
    {"0.5x0.25", 0.125, "both below one"},
    {" 3 x 4 ", 12, "spaces around the parts"},
    {"1200x2400", 2880000, "large sizes"},
    {"3x4x5", kSizeManyX, "two x"},
    {"x3x", kSizeManyX, "two x, empty parts"},
    {"3*4", kSizeNoX, "another sign than x"},
    {"3X4", kSizeNoX, "only the lower-case x counts"},
    {"", kSizeNoX, "empty text"},
    {"ax4", kSizeNotNumber, "first part unreadable"},
    {"3xb", kSizeNotNumber, "second part unreadable"},
    {"3x", kSizeNotNumber, "missing second part"},
    {"x4", kSizeNotNumber, "missing first part"},
    {"3,5x4", kSizeNotNumber, "a comma is no decimal point"},
    {"-1x1", kSizeNotNumber, "negative sizes would read as an error code"},
    {"infx2", kSizeNotNumber, "no infinite sizes"},
};

TEST(ParseSizeProduct, Table) {
    for (const SizeCase& c : kCases)
        EXPECT_DOUBLE_EQ(parseSizeProduct(QString::fromUtf8(c.text)), c.result)
            << c.why << " [" << c.text << "]";
}

TEST(ParseSizeProduct, MessagesBelongToTheErrorCodes) {
    EXPECT_EQ(sizeParseMessage(parseSizeProduct("3*4")),
              QStringLiteral("字符里边没有x号，不能保存"));
    EXPECT_EQ(sizeParseMessage(parseSizeProduct("3x4x5")),
              QStringLiteral("字符里边大于1个x号，不能保存"));
    EXPECT_EQ(sizeParseMessage(parseSizeProduct("ax4")), QStringLiteral("输入内容不能转化为数字"));
    EXPECT_TRUE(sizeParseMessage(parseSizeProduct("3x4")).isEmpty());
    // A zero product is an ordinary result, not an error code, so it has no message.
    EXPECT_TRUE(sizeParseMessage(parseSizeProduct("0x4")).isEmpty());
}

}  // namespace
}  // namespace jxc
