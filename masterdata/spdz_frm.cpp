/*
 * Keeps the discount class table spdz, where each row pairs a class name (mc) and a member level
 * (hydj) with a rate (dzbl). Inserts and updates go through saveDiscountClass. The dialog passes
 * it the raw box texts and shows any refusal text it returns. A database error thrown during a
 * write is caught by the calling handler and shown as a warning. The grid and the edit boxes both
 * follow query_: moving in the grid refills the boxes through showCurrent, and after a successful
 * store the query is read again so the grid shows the stored row.
 */
#include "masterdata/spdz_frm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

// Texts are trimmed before any check or write, so "  金卡 " is checked and stored as "金卡".
QString saveDiscountClass(qint64 id, const QString& name, const QString& level,
                          const QString& rate) {
    const QString mcText = name.trimmed();
    const QString hydjText = level.trimmed();
    // Checks run in the order name, level, rate, and only the first failure is returned.
    if (mcText.isEmpty()) return QString::fromUtf8(kDiscountClassNameRequired);
    if (hydjText.isEmpty()) return QString::fromUtf8(kDiscountLevelRequired);
    bool ok = false;
    const double factor = rate.trimmed().toDouble(&ok);
    // The rate must parse as a number above 0 and at most 1. "0.85" passes; "0", "1.2" and "abc"
    // each give kDiscountRateInvalid.
    if (!ok || factor <= 0 || factor > 1) return QString::fromUtf8(kDiscountRateInvalid);
    db::Database& db = dm().db();
    // The duplicate check and the write share this transaction. Every early return leaves before
    // commit, so a refusal commits nothing.
    db::Transaction tx(db);
    // Checked inside the write transaction, so that two programs cannot both pass the check.
    if (!db.open("select id from spdz where mc=? and hydj=? and id<>?", {mcText, hydjText, id})
             .isEmpty())
        return QString::fromUtf8(kDiscountClassDuplicate);
    // Id 0 means a new row. For an update, the id<>? in the duplicate query leaves out the row
    // itself, so saving a class unchanged is not refused as its own duplicate.
    if (id == 0)
        db.exec("insert into spdz (mc, hydj, dzbl) values (?, ?, ?)", {mcText, hydjText, factor});
    else
        db.exec("update spdz set mc=?, hydj=?, dzbl=? where id=?", {mcText, hydjText, factor, id});
    tx.commit();
    return {};
}

// Reads the distinct hydj values of djjf in sorted order and skips empty ones. The combo box stays
// editable, so a level missing from this list can still be typed.
QStringList memberLevels() {
    QStringList levels;
    db::ResultSet rs = dm().db().open("select distinct hydj from djjf order by hydj");
    for (rs.first(); !rs.eof(); rs.next())
        if (!rs.asString("hydj").isEmpty()) levels << rs.asString("hydj");
    return levels;
}

Tspdz_frm::Tspdz_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("spdz_frm");
    setWindowTitle(QStringLiteral("商品折扣类别"));
    auto* layout = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    layout->addWidget(DBGridEh1, 1);
    auto* form = new QFormLayout;
    mc = new QLineEdit(this);
    mc->setObjectName("mc");
    mc->setMaxLength(50);
    hydj = new QComboBox(this);
    hydj->setObjectName("hydj");
    hydj->setEditable(true);
    hydj->addItems(memberLevels());
    dzbl = new QLineEdit(this);
    dzbl->setObjectName("dzbl");
    form->addRow(QStringLiteral("折扣类别："), mc);
    form->addRow(QStringLiteral("会员等级："), hydj);
    form->addRow(QStringLiteral("折扣比例："), dzbl);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [this, buttons](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    addButton = button("addButton", "添加");
    saveButton = button("saveButton", "修改");
    deleteButton = button("deleteButton", "删除");
    closeButton = button("closeButton", "退出");
    layout->addLayout(buttons);

    // query_ is shared by the grid and all handlers below. Its order by mc, hydj decides where a
    // stored row shows up after requery.
    query_ = dm().db().open("select * from spdz order by mc, hydj");
    DBGridEh1->setResultSet(query_, {GridColumnDef::data("mc", QStringLiteral("折扣类别")),
                                     GridColumnDef::data("hydj", QStringLiteral("会员等级")),
                                     GridColumnDef::data("dzbl", QStringLiteral("折扣比例"))});
    connect(DBGridEh1, &DataGrid::currentRowChanged, this, &Tspdz_frm::showCurrent);
    connect(addButton, &QPushButton::clicked, this, &Tspdz_frm::addClass);
    connect(saveButton, &QPushButton::clicked, this, &Tspdz_frm::saveCurrent);
    connect(deleteButton, &QPushButton::clicked, this, &Tspdz_frm::deleteCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the boxes for the current row, if there is one, before any row change has been
    // signalled.
    showCurrent();
    resize(460, 380);
}

// With no current row the boxes keep their text. The rate is printed with up to 15 significant
// digits, so 0.85 shows as 0.85 with no long binary tail.
void Tspdz_frm::showCurrent() {
    if (query_.isEmpty() || query_.eof()) return;
    mc->setText(query_.asString("mc"));
    hydj->setCurrentText(query_.asString("hydj"));
    dzbl->setText(QString::number(query_.asDouble("dzbl"), 'g', 15));
}

bool Tspdz_frm::addClass() {
    try {
        // Always inserts from what the boxes hold. After showCurrent that is a copy of the current
        // row, so adding without changing name or level is refused as a duplicate.
        const QString refusal = saveDiscountClass(0, mc->text(), hydj->currentText(), dzbl->text());
        if (!refusal.isEmpty()) {
            showWarning(refusal);
            return false;
        }
        query_.requery();
        return true;
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
}

bool Tspdz_frm::saveCurrent() {
    if (query_.isEmpty() || query_.eof()) return false;
    try {
        // The cursor is kept by ordinal position across the requery. Because rows are ordered by
        // mc, hydj, a rename that moves the row leaves the cursor on whichever row now holds that
        // position.
        const int row = query_.position();
        const QString refusal =
            saveDiscountClass(query_.asInt("id"), mc->text(), hydj->currentText(), dzbl->text());
        if (!refusal.isEmpty()) {
            showWarning(refusal);
            return false;
        }
        query_.requery();
        query_.setPosition(row);
        return true;
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
}

void Tspdz_frm::deleteCurrent() {
    if (query_.isEmpty() || query_.eof()) return;
    // Deletes through the result set after a yes/no question. A database error is shown as a
    // warning instead of propagating.
    if (!askYesNo(QString::fromUtf8(kDeleteQuestion), QString::fromUtf8(kDeleteCaption))) return;
    try {
        query_.remove();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

}  // namespace jxc
