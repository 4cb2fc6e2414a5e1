/*
 * Dialog that edits the label-scale barcode layout. The constructor fills the flag, length and
 * value controls from the stored layout. Every later edit re-reads the sample code through
 * readScaleCode and shows what the layout makes of it. On OK, confirm validates the flags, writes
 * the layout with writeScaleLayout and accepts the dialog.
 */
#include "documents/scale_set_frm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/money.h"
#include "core/util/scalecode.h"
#include "core/widgets/messageservice.h"
#include "reports/optionform.h"

namespace jxc::documents {

namespace {

// Builds a ScaleLayout from the dialog's values; weight false means the remaining digits are read
// as a price.
ScaleLayout layoutOf(const QStringList& flags, int plu, bool weight) {
    ScaleLayout l;
    l.flags = flags;
    l.pluLength = plu;
    l.value = weight ? ScaleLayout::Value::Weight : ScaleLayout::Value::Price;
    return l;
}

}  // namespace

Tscale_set_frm::Tscale_set_frm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("scale_set_frm"));
    setWindowTitle(QStringLiteral("条码秤设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reports::makeHeading(QStringLiteral("条码秤设置"), "header", this));
    layout->addWidget(new QLabel(
        QStringLiteral("条码秤打印的13位条码：标志位（2位）＋商品编号＋金额或重量＋校验位。\n"
                       "商品编号对应商品的编号或条形码。标志位留空表示不用条码秤。"),
        this));
    auto* form = new QFormLayout;
    flags = new QLineEdit(this);
    flags->setObjectName(QStringLiteral("flags"));
    flags->setPlaceholderText(QStringLiteral("例如 21,22,28"));
    form->addRow(QStringLiteral("标志位："), flags);
    pluLength = new QSpinBox(this);
    pluLength->setObjectName(QStringLiteral("pluLength"));
    // The product number length is kept to 4..6 digits; QSpinBox clamps a stored value outside
    // that range when it is set below.
    pluLength->setRange(4, 6);
    pluLength->setSuffix(QStringLiteral(" 位"));
    form->addRow(QStringLiteral("商品编号长度："), pluLength);
    auto* values = new QHBoxLayout;
    byPrice = new QRadioButton(QStringLiteral("金额（分）"), this);
    byPrice->setObjectName(QStringLiteral("byPrice"));
    byWeight = new QRadioButton(QStringLiteral("重量（克）"), this);
    byWeight->setObjectName(QStringLiteral("byWeight"));
    values->addWidget(byPrice);
    values->addWidget(byWeight);
    values->addStretch();
    form->addRow(QStringLiteral("其余数字为："), values);
    sample = new QLineEdit(this);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setPlaceholderText(QStringLiteral("扫描或输入一个秤码试读"));
    form->addRow(QStringLiteral("试读条码："), sample);
    sampleReading = new QLabel(this);
    sampleReading->setObjectName(QStringLiteral("sampleReading"));
    form->addRow(QString(), sampleReading);
    layout->addLayout(form);
    layout->addLayout(reports::makeOkCancelRow(this, [this] { confirm(); }));
    setMinimumWidth(reports::kOptionFormWidth);

    // The controls are filled before the change signals are connected, so loading the stored
    // layout does not run showSample; the reading label stays empty until the first edit.
    const ScaleLayout saved = readScaleLayout(dm().settings());
    flags->setText(saved.flags.join(QLatin1Char(',')));
    pluLength->setValue(saved.pluLength);
    (saved.value == ScaleLayout::Value::Weight ? byWeight : byPrice)->setChecked(true);
    for (QLineEdit* e : {flags, sample})
        connect(e, &QLineEdit::textChanged, this, &Tscale_set_frm::showSample);
    connect(pluLength, &QSpinBox::valueChanged, this, &Tscale_set_frm::showSample);
    // Only byWeight's toggled is connected: checking either button toggles byWeight, so this one
    // connection covers both.
    connect(byWeight, &QRadioButton::toggled, this, &Tscale_set_frm::showSample);
}

// Messages are ranked. Unparsable flags win even with an empty sample; then an empty sample clears
// the label; then a code that is not a scale code; then a wrong check digit; and last the decoded
// price or weight. The code is read before these checks even when its result goes unused.
void Tscale_set_frm::showSample() {
    bool ok = false;
    const QStringList parsed = parseScaleFlags(flags->text(), &ok);
    const ScaleCode code =
        readScaleCode(sample->text(), layoutOf(parsed, pluLength->value(), byWeight->isChecked()));
    QString text;
    if (!ok)
        text = QStringLiteral("标志位应为两位数字，用逗号分开");
    else if (sample->text().trimmed().isEmpty())
        text.clear();
    else if (code.kind == ScaleCode::Kind::NotScale)
        text = QStringLiteral("不是条码秤的条码（按普通条码查找）");
    else if (code.kind == ScaleCode::Kind::WrongCheckDigit)
        text = QStringLiteral("校验位不对");
    else if (code.value == ScaleLayout::Value::Price)
        text = QStringLiteral("商品编号 %1，金额 %2 元").arg(code.plu, moneyText(code.price));
    else
        text =
            QStringLiteral("商品编号 %1，重量 %2 千克").arg(code.plu, quantityText(code.kilograms));
    sampleReading->setText(text);
}

// Returns false and keeps the dialog open when the flags do not parse, putting focus back on them,
// or when writing the settings throws. Only a successful write accepts the dialog.
bool Tscale_set_frm::confirm() {
    bool ok = false;
    const QStringList parsed = parseScaleFlags(flags->text(), &ok);
    if (!ok) {
        showWarning(QStringLiteral("标志位应为两位数字，用逗号分开"));
        flags->setFocus();
        return false;
    }
    try {
        writeScaleLayout(dm().settings(),
                         layoutOf(parsed, pluLength->value(), byWeight->isChecked()));
    } catch (const std::exception& e) {
        // The exception text is taken as UTF-8 and shown as it is.
        showWarning(QString::fromUtf8(e.what()));
        return false;
    }
    accept();
    return true;
}

}  // namespace jxc::documents
