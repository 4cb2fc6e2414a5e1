/*
 * Builds the shared pieces of report option dialogs: a large bold centred heading, a titled group
 * of radio buttons tied to a QButtonGroup, and a right-aligned "确定"/"取消" row. The heading, group
 * box and buttons are parented to the owner dialog. The radio buttons are parented to the group
 * box, and the returned row layout has no parent until the caller adds it.
 */
#include "reports/optionform.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc::reports {

QLabel* makeHeading(const QString& text, const QString& objectName, QDialog* owner) {
    auto* heading = new QLabel(text, owner);
    heading->setObjectName(objectName);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    // Four points larger than the label's default font.
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// Returns the box and passes the button group back through choices. Each button's id is its item
// index and its object name is the prefix plus that index, so prefix "r" gives r0, r1, and so on.
// No button starts checked, and every group is named "RadioGroup1".
QGroupBox* makeChoiceGroup(const QString& title, const QStringList& items,
                           const QString& namePrefix, QDialog* owner, QButtonGroup** choices) {
    auto* group = new QGroupBox(title, owner);
    group->setObjectName("RadioGroup1");
    auto* groupLayout = new QVBoxLayout(group);
    *choices = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        radio->setObjectName(namePrefix + QString::number(i));
        (*choices)->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    return group;
}

// OK only calls confirm, so closing the dialog on success is up to confirm. Cancel rejects the
// dialog.
QBoxLayout* makeOkCancelRow(QDialog* owner, const std::function<void()>& confirm) {
    auto* ok = new QPushButton("确定", owner);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton("取消", owner);
    cancel->setObjectName("cancel");
    QObject::connect(ok, &QPushButton::clicked, owner, confirm);
    QObject::connect(cancel, &QPushButton::clicked, owner, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace jxc::reports
