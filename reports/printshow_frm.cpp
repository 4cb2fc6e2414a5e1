/*
 * Builds the print option dialog of one document window: a heading with the caller's title, three
 * choices (ask, print at once, do not print) and the OK/Cancel row. The key names an entry under
 * the printshow section; the constructor preselects its stored value and confirm writes the
 * selected index back. forWindow looks the window up in printOptions, and a window missing from
 * that list gets a dialog with an empty key, which shows an error heading and writes nothing.
 */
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
#include "reports/optionform.h"
#include "reports/printoptions.h"

namespace jxc {

Tprintshow_frm::Tprintshow_frm(const QString& key, const QString& title, QWidget* parent)
    : QDialog(parent), key_(key) {
    setObjectName("printshow_frm");
    setWindowTitle("打印选项");

    // With an empty key the title argument is ignored and the heading shows the parameter error
    // text.
    title_ = reports::makeHeading(key.isEmpty() ? QString("传入参数错误") : title, "title", this);
    QGroupBox* group = reports::makeChoiceGroup("打印选项", {"打印选择框", "直接打印", "不打印"},
                                                "printChoice", this, &choice_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(group);
    layout->addLayout(reports::makeOkCancelRow(this, [this] { confirm(); }));
    setMinimumWidth(reports::kOptionFormWidth);

    // A key never written reads as 0, so the ask choice is selected; a stored 7 selects nothing.
    if (!key_.isEmpty()) select(dm().settings().readInteger(reports::kPrintShowSection, key_, 0));
}

Tprintshow_frm* Tprintshow_frm::forWindow(const QString& window, QWidget* parent) {
    const auto option = reports::printOptionFor(window);
    // An unknown window still gets a dialog, built with an empty key and title, so callers need
    // not test for null.
    return option ? new Tprintshow_frm(option->key, option->title, parent)
                  : new Tprintshow_frm({}, {}, parent);
}

QString Tprintshow_frm::title() const {
    return title_->text();
}

int Tprintshow_frm::selected() const {
    // -1 when no button is checked, which happens when the stored value was outside 0..2 and the
    // user picked nothing.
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
    // Every branch ends in accept, including the error and write-failure ones, so the dialog's
    // result does not tell whether anything was stored.
    accept();
}

}  // namespace jxc
