/*
 * Builds the report print settings dialog: a heading, three paper-style radio buttons, a receipt
 * checkbox, two buttons that open the receipt printer and barcode scale windows by name, and the
 * OK/Cancel row. The constructor reads the stored style and receipt flag from the kStyleSection
 * settings to preselect them. confirm writes both back under the same keys ("myindex", "myxs"),
 * unpacks the chosen template archives into the program's report folder and closes the dialog with
 * accept. Write errors and unpack failures each show a warning, but the dialog closes either way.
 */
#include "reports/print_option_frm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "reports/optionform.h"
#include "reports/printoptions.h"

namespace jxc {

Tprint_option_frm::Tprint_option_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("print_option_frm");
    setWindowTitle("报表打印设置");

    QLabel* header = reports::makeHeading("报表打印设置", "header", this);
    // makeChoiceGroup stores its button group in style_ and gives the buttons ids 0, 1 and 2 in
    // list order, which style() and setStyle rely on.
    QGroupBox* group = reports::makeChoiceGroup(
        "打印样式", {"A4纸张报表", "连续纸报表", "单据样式打印"}, "style", this, &style_);
    receipt_ = new QCheckBox("销售单据小票样式", this);
    receipt_->setObjectName("CheckBox1");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addWidget(receipt_);
    // The counter's thermal printer has settings of its own.
    auto* receiptPrinter = new QPushButton("小票打印机设置…", this);
    receiptPrinter->setObjectName("receiptPrinterButton");
    // With auto-default off, the button does not become the dialog's default when it has focus, so
    // Enter does not open the device window.
    receiptPrinter->setAutoDefault(false);
    connect(receiptPrinter, &QPushButton::clicked, this,
            [this] { WindowOpener::instance().run("xiaopiao_set_frm", this); });
    // So has the label scale of a fresh-food counter.
    auto* scale = new QPushButton("条码秤设置…", this);
    scale->setObjectName("scaleButton");
    scale->setAutoDefault(false);
    connect(scale, &QPushButton::clicked, this,
            [this] { WindowOpener::instance().run("scale_set_frm", this); });
    auto* devices = new QHBoxLayout;
    devices->addWidget(receiptPrinter);
    devices->addWidget(scale);
    devices->addStretch();
    layout->addLayout(devices);
    layout->addLayout(reports::makeOkCancelRow(this, [this] { confirm(); }));
    setMinimumWidth(reports::kOptionFormWidth);

    // The stored index goes through setStyle, which falls back to 0 for anything outside 0..2; a
    // stored 5 checks the A4 button.
    setStyle(dm().settings().readInteger(reports::kStyleSection, "myindex", 0));
    setReceipt(dm().settings().readBool(reports::kStyleSection, "myxs", false));
}

int Tprint_option_frm::style() const {
    // checkedId is -1 when no button is checked; max turns that into 0, so the result is always an
    // index setStyle and styleArchiveName accept.
    return std::max(0, style_->checkedId());
}

void Tprint_option_frm::setStyle(int style) {
    if (auto* button = style_->button(style >= 0 && style <= 2 ? style : 0))
        button->setChecked(true);
}

bool Tprint_option_frm::receipt() const {
    return receipt_->isChecked();
}
void Tprint_option_frm::setReceipt(bool on) {
    receipt_->setChecked(on);
}

void Tprint_option_frm::confirm() {
    try {
        // Both writes share one try: if the first throws, the second is skipped and the
        // exception's text is shown.
        dm().settings().writeInteger(reports::kStyleSection, "myindex", style());
        dm().settings().writeBool(reports::kStyleSection, "myxs", receipt());
    } catch (const std::exception& e) {
        showWarning(QString::fromUtf8(e.what()), "提示");
    }
    // The archives are unpacked from the dialog's current choices even when saving them failed; an
    // empty string from applyTemplateStyle means success.
    if (const QString failure =
            reports::applyTemplateStyle(dm().programFolder(), style(), receipt());
        !failure.isEmpty())
        showWarning(failure, "提示");
    accept();
}

}  // namespace jxc
