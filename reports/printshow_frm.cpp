#include "reports/printshow_frm.h"

#include <QAbstractButton>
#include <QButtonGroup>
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

Tprintshow_frm::Tprintshow_frm(const QString& key, const QString& title, QWidget* parent)
    : QDialog(parent), key_(key) {
    setObjectName("printshow_frm");
    setWindowTitle("打印选项");

    title_ = new QLabel(key.isEmpty() ? QString("传入参数错误") : title, this);
    title_->setObjectName("title");
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title_->setFont(font);

    auto* group = new QGroupBox("打印选项", this);
    group->setObjectName("RadioGroup1");
    auto* groupLayout = new QVBoxLayout(group);
    choice_ = new QButtonGroup(this);
    const QStringList items{"打印选择框", "直接打印", "不打印"};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        radio->setObjectName(QString("printChoice%1").arg(i));
        choice_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }

    auto* ok = new QPushButton("确定", this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton("取消", this);
    cancel->setObjectName("cancel");
    connect(ok, &QPushButton::clicked, this, &Tprintshow_frm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(group);
    layout->addLayout(buttons);

    if (!key_.isEmpty()) select(dm().settings().readInteger(reports::kPrintShowSection, key_, 0));
}

Tprintshow_frm* Tprintshow_frm::forWindow(const QString& window, QWidget* parent) {
    const auto option = reports::printOptionFor(window);
    return option ? new Tprintshow_frm(option->key, option->title, parent)
                  : new Tprintshow_frm({}, {}, parent);
}

QString Tprintshow_frm::title() const {
    return title_->text();
}

int Tprintshow_frm::selected() const {
    return choice_->checkedId();
}

void Tprintshow_frm::select(int index) {
    // A stored value outside the three items selects nothing, as no item describes it.
    if (QAbstractButton* button = choice_->button(index)) button->setChecked(true);
}

void Tprintshow_frm::confirm() {
    if (key_.isEmpty()) {
        showWarning("传入参数错误，无改动", "提示");
    } else if (selected() >= 0) {
        try {
            dm().settings().writeInteger(reports::kPrintShowSection, key_, selected());
        } catch (const std::exception& e) {
            showWarning(QString::fromUtf8(e.what()), "提示");
        }
    }
    accept();
}

}  // namespace jxc
