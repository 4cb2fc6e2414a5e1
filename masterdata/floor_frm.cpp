/*
 * Handles special-model sizes. addGoodsSize stores a size "AxB" as a floor row with an empty
 * ckbianhao and zero quantity, and puts the parsed product in js. setConversionUnit stores the
 * divisor under floor/guige in the settings. Tfloor_frm lists every floor row with the goods name
 * looked up in sp. It deletes the current row, and it opens Tfloor_caozuo_frm on the same query so
 * that added sizes show up. Tfloor_set_frm shows the stored unit and saves a new one.
 */
#include "masterdata/floor_frm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/sizeparse.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

QString addGoodsSize(const QString& goodsCode, const QString& a, const QString& b) {
    // Both parts are trimmed and joined by a lowercase "x": " 2 " and "3" give "2x3".
    const QString size = a.trimmed() + "x" + b.trimmed();
    db::Database& db = dm().db();
    // Duplicates are sought only among this item's rows without a warehouse and with exactly this
    // text, so "2x3" and "3x2" count as different sizes.
    if (!db.open("select * from floor where ckbianhao=\"\" and spbianhao=" + db::quoted(goodsCode) +
                 " and guige=" + db::quoted(size))
             .isEmpty())
        return QString::fromUtf8(kSizeExists);
    const double product = parseSizeProduct(size);
    // Any text from sizeParseMessage refuses the size before anything is stored.
    const QString refusal = sizeParseMessage(product);
    if (!refusal.isEmpty()) return refusal;
    // ckbianhao '' marks a goods-level size, and sl starts at 0.
    db.exec("insert into floor (guige, js, spbianhao, ckbianhao, sl) values (?, ?, ?, '', 0)",
            {size, product, goodsCode});
    return {};
}

QString conversionUnitText() {
    // Returns an empty text when no unit is stored.
    return dm().settings().readString("floor", "guige", {});
}

QString setConversionUnit(const QString& text) {
    // A floor row of any goods item freezes the unit.
    if (!dm().db().open("select top 1 * from floor").isEmpty())
        return QString::fromUtf8(kUnitFrozen);
    bool ok = false;
    // "1000" gives 1000, while empty text or "abc" fails the conversion.
    const double unit = text.trimmed().toDouble(&ok);
    // Every size factor divides by the unit: zero or less would break every priced line.
    if (!ok || unit <= 0) return QString::fromUtf8(kUnitNotNumber);
    dm().settings().writeFloat("floor", "guige", unit);
    return {};
}

Tfloor_frm::Tfloor_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("floor_frm");
    setWindowTitle(QStringLiteral("特殊型号"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName("RzToolbar1");
    const auto tool = [bar](const char* name, const char* text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        bar->addWidget(b);
        return b;
    };
    addButton = tool("RzToolButton1", "新增");
    deleteButton = tool("RzToolButton2", "删除");
    closeButton = tool("RzToolButton3", "退出");
    layout->addWidget(bar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    layout->addWidget(DBGridEh1, 1);
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn1->setAutoDefault(false);
    layout->addWidget(RzBitBtn1, 0, Qt::AlignRight);

    // query_ and goods_ stay open for the life of the window; the lookup column takes the name
    // from the goods_ row whose bianhao equals the floor row's spbianhao.
    query_ = dm().db().open("select * from floor");
    goods_ = dm().db().open("select bianhao, mingcheng from sp");
    DBGridEh1->setResultSet(
        query_, {GridColumnDef::data("id", QStringLiteral("编号")),
                 GridColumnDef::lookup("spmc", QStringLiteral("商品名称"), "spbianhao", goods_,
                                       "bianhao", "mingcheng"),
                 GridColumnDef::data("guige", QStringLiteral("规格"))});
    DBGridEh1->fitColumnWidths();
    connect(addButton, &QToolButton::clicked, this, &Tfloor_frm::addSize);
    connect(deleteButton, &QToolButton::clicked, this, &Tfloor_frm::deleteSize);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    resize(480, 360);
}

void Tfloor_frm::addSize() {
    // The entry dialog shares query_, so that after each add it can requery the list the grid
    // shows.
    runModal(std::make_unique<Tfloor_caozuo_frm>(goodsCode_, query_, this));
}

void Tfloor_frm::deleteSize() {
    // An empty list has nothing to delete. Otherwise the current row is removed, and a database
    // error is shown as a warning.
    if (query_.isEmpty()) return;
    try {
        query_.remove();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

Tfloor_caozuo_frm::Tfloor_caozuo_frm(const QString& goodsCode, db::ResultSet list, QWidget* parent)
    : TTb_caozuo_frm(parent), goodsCode_(goodsCode), list_(list) {
    setObjectName("floor_caozuo_frm");
    setWindowTitle(QStringLiteral("特殊型号（参与价格计算）"));
    RzPanel1->setText(QStringLiteral("特殊型号（参与价格计算）"));
    auto* row = new QWidget(TabSheet1);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    Edit1 = new QLineEdit(row);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(row);
    Edit2->setObjectName("Edit2");
    h->addWidget(Edit1);
    h->addWidget(new QLabel(QStringLiteral("x"), row));
    h->addWidget(Edit2);
    // The size row is added only when TabSheet1 is laid out as a form.
    if (auto* form = qobject_cast<QFormLayout*>(TabSheet1->layout()))
        form->addRow(QStringLiteral("规格型号："), row);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfloor_caozuo_frm::save);
}

void Tfloor_caozuo_frm::save() {
    try {
        // On a refusal the message is shown and the typed boxes stay as they are, so the size can
        // be corrected and tried again.
        const QString refusal = addGoodsSize(goodsCode_, Edit1->text(), Edit2->text());
        if (!refusal.isEmpty()) {
            showWarning(refusal);
            return;
        }
        // After a stored size the shared list is requeried and put on its last row.
        list_.requery();
        list_.last();
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    // This is reached only after the size was stored and the list requeried. The dialog stays open
    // for the next size.
    showInfo(QStringLiteral("添加成功"));
}

Tfloor_set_frm::Tfloor_set_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("floor_set_frm");
    setWindowTitle(QStringLiteral("型号换算单位"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("型号单位换算："), this));
    // The box starts with the stored unit, or empty when none is stored.
    Edit1 = new QLineEdit(conversionUnitText(), this);
    Edit1->setObjectName("Edit1");
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
    auto* note = new QPlainTextEdit(this);
    note->setObjectName("Memo1");
    note->setReadOnly(true);
    note->setPlainText(
        QStringLiteral("商品里面的特殊型号的商品的价格，\n"
                       "按照价格乘以特殊型号除以型号单位换\n"
                       "算来计算。\n"
                       "修改前先确保无商品信息"));
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfloor_set_frm::save);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Whether the unit is stored or refused, the window stays open; only "取消" closes it.
void Tfloor_set_frm::save() {
    try {
        const QString refusal = setConversionUnit(Edit1->text());
        if (!refusal.isEmpty()) showWarning(refusal);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

}  // namespace jxc
