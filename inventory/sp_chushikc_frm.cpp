/*
 * Builds the opening-stock window: one numeric box per ck row, each carrying its warehouse code,
 * inside a scroll area. The goods code is a dynamic property the caller sets before showing;
 * showEvent reads it to show the goods name, and confirm gathers the boxes with their codes and
 * names into OpeningEntry values, checks them with openingStockRefusal and passes them to
 * addOpeningStock. quantityEdits and warehouseNames_ are filled in the same loop, so index i of
 * each refers to the same warehouse.
 */
#include "inventory/sp_chushikc_frm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "inventory/stock.h"
#include "masterdata/partners_form.h"

namespace jxc::inventory {

Tsp_chushikc_frm::Tsp_chushikc_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("sp_chushikc_frm");
    setWindowTitle(QStringLiteral("设置期初库存"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    goodsLabel = new QLabel(this);
    goodsLabel->setObjectName("goodsLabel");
    goodsLabel->setWordWrap(true);
    layout->addWidget(goodsLabel);

    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* boxes = new QWidget(area);
    auto* form = new QFormLayout(boxes);
    try {
        db::ResultSet ck = dm().db().open(QStringLiteral("select * from ck"));
        for (ck.first(); !ck.eof(); ck.next()) {
            auto* edit = new QLineEdit(boxes);
            // Names run quantity0, quantity1 and so on in the order ck returns its rows.
            edit->setObjectName(QStringLiteral("quantity%1").arg(quantityEdits.size()));
            // The code is kept beside the box: warehouse codes are any text.
            edit->setProperty("warehouse", ck.asString("bianhao"));
            NumericKeyGuard::install(edit);
            const QString name = ck.asString("mingcheng");
            form->addRow(name + QStringLiteral("："), edit);
            quantityEdits << edit;
            warehouseNames_ << name;
        }
    } catch (const db::DbError& e) {
        // A read that fails partway keeps the boxes built so far and the window still opens.
        showWarning(QStringLiteral("读取仓库失败：") + e.message());
    }
    // With no boxes the hint takes their place, and confirm then has no entries to add.
    if (quantityEdits.isEmpty())
        form->addRow(new QLabel(QStringLiteral("还没有仓库，请先在仓库信息中添加仓库"), boxes));
    area->setWidget(boxes);
    // The boxes sit on the dialog itself, not on a panel of their own.
    area->viewport()->setAutoFillBackground(false);
    boxes->setAutoFillBackground(false);
    // As many boxes as fit on the screen without scrolling; more scroll.
    area->setMinimumHeight(qMin(40 + 34 * int(quantityEdits.size()), 480));
    layout->addWidget(area, 1);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tsp_chushikc_frm::goodsCode() const {
    return property("goodsCode").toString();
}

void Tsp_chushikc_frm::showEvent(QShowEvent* event) {
    QString name;
    try {
        // A missing goods row or a failed read leaves the name empty, and the label then shows the
        // code.
        name =
            dm().db()
                .scalar(QStringLiteral("select mingcheng from sp where bianhao=?"), {goodsCode()})
                .toString();
    } catch (const db::DbError&) {
        name.clear();
    }
    goodsLabel->setText(QStringLiteral("商品：") + (name.isEmpty() ? goodsCode() : name));
    // Focus goes to the first warehouse's box each time the window is shown.
    if (!quantityEdits.isEmpty()) quantityEdits.first()->setFocus();
    QDialog::showEvent(event);
}

bool Tsp_chushikc_frm::confirm() {
    QList<OpeningEntry> entries;
    // Entries keep the box order, and warehouseNames_[i] names the same warehouse as
    // quantityEdits[i].
    for (int i = 0; i < quantityEdits.size(); ++i)
        entries.push_back({quantityEdits[i]->property("warehouse").toString(), warehouseNames_[i],
                           quantityEdits[i]->text()});
    // The boxes are checked before the goods code, so a bad quantity is reported even when no
    // goods code was set.
    if (const QString refusal = openingStockRefusal(entries); !refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    if (goodsCode().isEmpty()) {
        showWarning(QStringLiteral("请先选择商品"));
        return false;
    }
    try {
        // A database error leaves the window open with the typed quantities.
        addOpeningStock(dm().db(), goodsCode(), entries);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("保存失败：") + e.message());
        return false;
    }
    accept();
    return true;
}

}  // namespace jxc::inventory
