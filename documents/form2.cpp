/*
 * Lets the user pick retail or wholesale as the default sales mode. The constructor reads the
 * stored mode once, for the caption and the initial check. confirm writes the chosen mode to the
 * settings, then passes it by name to an open sales window before closing.
 */
#include "documents/form2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "documents/sales_data.h"
#include "masterdata/pickers.h"

namespace jxc::documents {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("修改默认销售方式"));
    // Read once: the caption keeps showing this value while the dialog is open.
    const QString stored = storedSalesMode(dm().settings());

    RadioGroup1 = new QGroupBox(QStringLiteral("当前的默认状态是") + stored, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setToolTip(QStringLiteral("销售方式"));
    retailButton = new QRadioButton(QStringLiteral("零售"), RadioGroup1);
    retailButton->setObjectName(QStringLiteral("retail"));
    wholesaleButton = new QRadioButton(QStringLiteral("批发"), RadioGroup1);
    wholesaleButton->setObjectName(QStringLiteral("wholesale"));
    auto* group = new QVBoxLayout(RadioGroup1);
    group->addWidget(retailButton);
    group->addWidget(wholesaleButton);
    (stored == QStringLiteral("批发") ? wholesaleButton : retailButton)->setChecked(true);

    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton, &QPushButton::clicked, this, &TForm2::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
}

QString TForm2::chosenMode() const {
    // Only two buttons share the group, so anything but wholesale counts as retail.
    return wholesaleButton->isChecked() ? QStringLiteral("批发") : QStringLiteral("零售");
}

void TForm2::confirm() {
    const QString mode = chosenMode();
    // The mode is stored first, so a sales window opened later reads the new default even if no
    // window is open now.
    storeSalesMode(dm().settings(), mode);
    // An open sales document follows the new default at once, as a double click on its mode
    // pane would switch it.
    if (QWidget* sales = findOpenWindow(QStringLiteral("xs_xs_frm")))
        QMetaObject::invokeMethod(sales, "setSalesMode", Q_ARG(QString, mode));
    // Cancel goes to reject and stores nothing.
    accept();
}

}  // namespace jxc::documents
