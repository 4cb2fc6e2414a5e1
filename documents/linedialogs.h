#pragma once
// The line-entry dialogs of the trade documents: the dialog that adds a line for a goods item
// chosen in the goods picker, the dialog that changes one field of the current line, and the
// line remark dialog. They change only the document window's line set and sized stock; nothing
// reaches the database before the document is saved.

#include <QString>

#include "core/db/resultset.h"
#include "documents/documentdata.h"

class QWidget;

namespace jxc::documents {

// What a line dialog works on: the open document window's caches and the header values that
// new lines take. The window fills it when it opens a dialog.
struct LineContext {
    DocumentKind kind = DocumentKind::Sale;
    db::ResultSet lines;          // the window's line set (batch cached; current row = the line)
    SizedStock* sizes = nullptr;  // the window's sized-stock changes
    QString number;               // the document number
    QString warehouse;            // ckbianhao of the header
    QString warehouseName;        // for messages
    QString partner;              // supplier or customer code, may be empty
    QString staff;                // ywybianhao of the header
    int priceLevel = 0;           // customer's wholesale class: 0 lsjia, 1..4 pfjia..pfjia4
    QString memberLevel;          // member level of a member customer, else empty
    QString salesWay;             // sfpf of sales lines
};

// Opens the line-entry dialog of the kind (jinhuo_xz_frm, xs_xz_frm, khth_xz_frm, gsth_xz_frm)
// for the goods row (a row of sp, the goods picker's current row) and, on "确定", appends one
// line and records its sized-stock change. True when a line was added. A database error while
// the dialog reads its data is shown and gives false.
bool addLineByDialog(LineContext& context, const db::ResultSet& goods, QWidget* parent);

// The field that "修改单价", "修改数量" and "修改折扣" change.
enum class LineField { Price, Quantity, Discount };

// Opens the kind's line edit dialog (jinhuoxg_frm, xiaoshouxg_frm, khthxg_frm, gsthxg_frm) for
// the current line of context.lines with only that field shown; on "确定" writes it back,
// recomputes the line amount and moves the sized stock by the change of quantity. True when the
// line changed. Does nothing (false) when there are no lines.
bool editLineField(LineContext& context, LineField field, QWidget* parent);

// "修改备注" of sales and customer returns (xs_mxbz_frm, khth_mxbz_frm): the current line's zdyms.
bool editLineRemark(LineContext& context, QWidget* parent);

// The line amount: price × quantity × discount, times the size factor for a line with a size,
// rounded to money (four decimals).
double lineAmount(double price, double quantity, double discount, double sizeFactor = 1);

// The further unit the current line of a line set was entered in (dw): its name, how many base
// units one holds, how many of it and its price. A line in the base unit has an empty name.
struct LineUnit {
    QString name;
    double factor = 1;
    double count = 0;
    double price = 0;
};
LineUnit lineUnitOf(const db::ResultSet& line);
// Writes a line in a further unit into the current (appended or edited) row: how many of it
// (dwsl) at its price (dwjia), the quantity and the price per base unit, and the amount, which
// is the unit's price times the count and the discount, never a rounded base price times the
// base quantity.
void setLineInUnit(db::ResultSet& line, const QString& priceColumn, const LineUnit& unit,
                   double discount);

// The size factor of a size text: its area (parseSizeProduct) divided by the area unit
// (data/sys.ini floor/guige, default 10000; a unit of 0 or less counts as the default). An
// empty text (no size) gives 1, a text that is no size ("60", "6x0x1") gives 0.
double sizeFactorOf(const QString& sizeText);

}  // namespace jxc::documents
