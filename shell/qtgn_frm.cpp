#include "shell/qtgn_frm.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/util/resourceloader.h"
#include "core/widgets/windowopener.h"
#include "shell/mainjc_frm.h"

namespace jxc {

Tqtgn_frm::Tqtgn_frm(QWidget* parent) : QDialog(parent) {
    ResourceLoader::load(dm().programFolder());
    setObjectName("qtgn_frm");
    setWindowTitle(QStringLiteral("其它功能"));
    // Opens centred over the main window like every dialog, not at the screen's corner, and as
    // wide as a record dialog, so that it reads as a window of its own rather than a strip over
    // the page buttons behind it.
    setMinimumSize(420, 160);
    // The buttons sit in the middle of the window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* layout = new QHBoxLayout;
    outer->addStretch(1);
    outer->addLayout(layout);
    outer->addStretch(1);
    layout->addStretch(1);
    auto* floorSet = new QToolButton(this);
    floorSet->setObjectName("btnFloorSet");
    floorSet->setText(QStringLiteral("计算规格"));
    floorSet->setMinimumSize(120, 56);
    // A text button like the function buttons of the main window's pages.
    // The settings window of special-model goods arrives with the goods attributes; until then
    // the button says why it is greyed.
    const bool available = WindowOpener::instance().isRegistered("floor_set_frm");
    floorSet->setEnabled(available);
    if (!available) floorSet->setToolTip(kNotProvidedText);
    connect(floorSet, &QToolButton::clicked, this, [this] {
        WindowOpener::instance().open("floor_set_frm", this, QStringLiteral("没有权限"));
    });
    layout->addWidget(floorSet);
    // The receipt printer and cash drawer of this workstation.
    auto* receiptPrinter = new QToolButton(this);
    receiptPrinter->setObjectName("btnReceiptPrinter");
    receiptPrinter->setText(QStringLiteral("小票打印机"));
    receiptPrinter->setMinimumSize(120, 56);
    connect(receiptPrinter, &QToolButton::clicked, this,
            [this] { WindowOpener::instance().run("xiaopiao_set_frm", this); });
    layout->addWidget(receiptPrinter);
    // The read-only page for the owner's phone: who manages the users decides whether the
    // books may be read over the shop's network.
    auto* phone = new QToolButton(this);
    phone->setObjectName("btnPhone");
    phone->setText(QStringLiteral("手机查看"));
    phone->setMinimumSize(120, 56);
    connect(phone, &QToolButton::clicked, this, [this] {
        WindowOpener::instance().open("shouji_set_frm", this, QStringLiteral("没有权限"), {},
                                      QStringLiteral("logpass_frm"));
    });
    layout->addWidget(phone);
    layout->addStretch(1);
}

}  // namespace jxc
