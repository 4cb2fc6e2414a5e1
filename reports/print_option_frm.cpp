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
#include "reports/printoptions.h"

namespace jxc {

Tprint_option_frm::Tprint_option_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("print_option_frm");
    setWindowTitle("报表打印设置");

    auto* header = new QLabel("报表打印设置", this);
    header->setObjectName("header");
    header->setAlignment(Qt::AlignCenter);
    QFont font = header->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    header->setFont(font);

    auto* group = new QGroupBox("打印样式", this);
    group->setObjectName("RadioGroup1");
    auto* groupLayout = new QVBoxLayout(group);
    style_ = new QButtonGroup(this);
    const QStringList items{"A4纸张报表", "连续纸报表", "单据样式打印"};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        radio->setObjectName(QString("style%1").arg(i));
        style_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    receipt_ = new QCheckBox("销售单据小票样式", this);
    receipt_->setObjectName("CheckBox1");

    auto* ok = new QPushButton("确定", this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton("取消", this);
    cancel->setObjectName("cancel");
    connect(ok, &QPushButton::clicked, this, &Tprint_option_frm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addWidget(receipt_);
    layout->addLayout(buttons);

    setStyle(dm().settings().readInteger(reports::kStyleSection, "myindex", 0));
    setReceipt(dm().settings().readBool(reports::kStyleSection, "myxs", false));
}

int Tprint_option_frm::style() const {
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
        dm().settings().writeInteger(reports::kStyleSection, "myindex", style());
        dm().settings().writeBool(reports::kStyleSection, "myxs", receipt());
    } catch (const std::exception& e) {
        showWarning(QString::fromUtf8(e.what()), "提示");
    }
    if (const QString failure =
            reports::applyTemplateStyle(dm().programFolder(), style(), receipt());
        !failure.isEmpty())
        showWarning(failure, "提示");
    accept();
}

}  // namespace jxc
