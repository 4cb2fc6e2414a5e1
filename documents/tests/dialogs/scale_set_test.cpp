// The label scale's settings window: the layout as the program reads it, tried on a code before
// it is kept.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "core/util/inifile.h"
#include "core/util/scalecode.h"
#include "documents/scale_set_frm.h"
#include "documents/tests/dialogs/dialogs_fixture.h"

namespace jxc::documents {
namespace {

// The settings window runs on the shared dialog fixture, with its settings and scripted messages.
class ScaleSettings : public test::DialogsFixture {};

// The flags must be two-digit numbers separated by commas. Each change of the fields updates the
// sample reading at once, and a rejected layout is not saved. Once the layout is valid, the sample
// code is read through it, and changing only the last digit makes the check digit fail.
TEST_F(ScaleSettings, TheLayoutIsTriedOnACodeAndKeptOnlyWhenItsFlagsAreDigits) {
    Tscale_set_frm w;
    // A fresh window defaults to no flags, a PLU length of 5 and reading by price.
    EXPECT_EQ(w.flags->text(), "") << "no scale until one is set";
    EXPECT_EQ(w.pluLength->value(), 5);
    EXPECT_TRUE(w.byPrice->isChecked());
    w.flags->setText(QStringLiteral("21，x"));
    EXPECT_EQ(w.sampleReading->text(), QStringLiteral("标志位应为两位数字，用逗号分开"));
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), QStringLiteral("标志位应为两位数字，用逗号分开"));
    // After the refusal, the stored layout is still disabled.
    EXPECT_FALSE(readScaleLayout(m.settings()).enabled());

    w.flags->setText(QStringLiteral("21, 28"));
    w.pluLength->setValue(4);
    w.byWeight->setChecked(true);
    w.sample->setText(QStringLiteral("2800420012502"));
    EXPECT_EQ(w.sampleReading->text(), QStringLiteral("商品编号 42，重量 1.25 千克"));
    w.sample->setText(QStringLiteral("2800420012503"));
    EXPECT_EQ(w.sampleReading->text(), QStringLiteral("校验位不对"));
    ASSERT_TRUE(w.confirm());
    // The layout read back from the settings has the flags split into a list, along with the PLU
    // length and the weight mode.
    const ScaleLayout kept = readScaleLayout(m.settings());
    EXPECT_EQ(kept.flags, (QStringList{"21", "28"}));
    EXPECT_EQ(kept.pluLength, 4);
    EXPECT_EQ(kept.value, ScaleLayout::Value::Weight);
}

}  // namespace
}  // namespace jxc::documents
