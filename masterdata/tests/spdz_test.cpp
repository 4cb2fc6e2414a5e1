// Discount classes: one rate per class name and member level.

#include "masterdata/spdz_frm.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;

namespace {

using DiscountClasses = test::GoodsFixture;

// An id of 0 asks for a new row, and an empty string back means the save was accepted.
TEST_F(DiscountClasses, ClassAndLevelStayUnique) {
    EXPECT_EQ(saveDiscountClass(0, "饮料", "VIP", "0.9"), "");
    EXPECT_EQ(saveDiscountClass(0, "饮料", "普通", "0.95"), "");
    // The padded name is refused as a duplicate of 饮料/VIP, so spaces around the class name do not
    // make a new pair.
    EXPECT_EQ(saveDiscountClass(0, " 饮料 ", "VIP", "0.8"),
              QString::fromUtf8(kDiscountClassDuplicate));
    // The refused save left nothing behind: only the two distinct pairs are stored.
    EXPECT_EQ(scalar("select count(*) from spdz").toInt(), 2);
    // The VIP row's id is kept so the next saves edit that row instead of adding one.
    const qint64 vip = scalar("select id from spdz where hydj='VIP'").toLongLong();
    // A row may be saved over itself; moved onto another row's pair it is refused.
    EXPECT_EQ(saveDiscountClass(vip, "饮料", "VIP", "0.85"), "");
    EXPECT_DOUBLE_EQ(scalar("select dzbl from spdz where id=" + QString::number(vip)).toDouble(),
                     0.85);
    // Moving the VIP row onto 饮料/普通, which the other row already holds, is refused with the
    // duplicate message.
    EXPECT_EQ(saveDiscountClass(vip, "饮料", "普通", "0.85"),
              QString::fromUtf8(kDiscountClassDuplicate));
}

// Rate "1" is accepted while "0", "1.2" and non-numeric text are refused, so an accepted rate lies
// above 0 and at most 1.
TEST_F(DiscountClasses, RefusesMissingFieldsAndRatesOutsideZeroToOne) {
    struct Case {
        const char* mc;
        const char* hydj;
        const char* rate;
        const char* refusal;
    } cases[] = {
        {"", "VIP", "0.9", kDiscountClassNameRequired}, {"饮料", "", "0.9", kDiscountLevelRequired},
        {"饮料", "VIP", "abc", kDiscountRateInvalid},   {"饮料", "VIP", "0", kDiscountRateInvalid},
        {"饮料", "VIP", "1.2", kDiscountRateInvalid},   {"饮料", "VIP", "1", ""},
    };
    // Each case's name, level and rate are printed on failure to show which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(saveDiscountClass(0, c.mc, c.hydj, c.rate), QString::fromUtf8(c.refusal))
            << c.mc << "/" << c.hydj << "/" << c.rate;
}

}  // namespace
