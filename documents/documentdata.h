#pragma once
// The values of a trade document as its window holds them until the save, and the postings that
// write a whole document in one transaction. No widgets: the windows gather these values, the
// postings run the statements, and both are tested apart.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "core/db/resultset.h"

namespace jxc {
class Tdm;
}

namespace jxc::documents {

// The four kinds of trade document.
enum class DocumentKind {
    Purchase,        // jh / jhc, prefix "JH"
    Sale,            // yewuzhu / yewuc, prefix "XS"
    CustomerReturn,  // th / thc, prefix "KHTH"
    SupplierReturn,  // gsth / gsthc, prefix "GSTH"
};

// Table names, number prefix, price column and date column of a kind's lines.
struct KindInfo {
    const char* headerTable;  // jh, yewuzhu, th, gsth
    const char* lineTable;    // jhc, yewuc, thc, gsthc
    const char* prefix;       // JH, XS, KHTH, GSTH
    const char* priceColumn;  // jinjia for purchases, danjia otherwise
    const char* dateColumn;   // jhrq, xsrq, thrq, rq
    const char* window;       // jinhuo_xs_frm, xs_xs_frm, khth_xs_frm, gsth_xs_frm
    const char* name;  // 进货单, 销售单, 客户退货单, 公司退货单: as the journal names it
};
const KindInfo& kindInfo(DocumentKind kind);

// One line of a document.
struct DocumentLine {
    QString goods;          // spbianhao
    QString warehouse;      // ckbianhao: the warehouse when the line was entered
    double price = 0;       // jinjia or danjia
    double discount = 1;    // zhekou
    double quantity = 0;    // shuliang
    double amount = 0;      // xjjine
    QString size;           // xh: empty for goods without sizes
    double sizeFactor = 1;  // xhsl
    double avgPrice = 0;    // avgprice (sales and returns)
    double commission = 0;  // tcds (sales and customer returns)
    QString remark;         // zdyms (sales and customer returns)
    QString salesWay;       // sfpf (sales)
    // A line entered in a further unit of its goods: the unit (dw, empty for the base unit), how
    // many of it (dwsl) and its price (dwjia); quantity and price stay per base unit.
    QString unit;
    double unitCount = 0;
    double unitPrice = 0;
};

// The lines held in a window's line set (a ResultSet over the kind's line table).
QList<DocumentLine> linesFrom(DocumentKind kind, const db::ResultSet& lines);

// The header values as the window shows them.
// One part of what a document paid, into one fund account (a sale paid partly in cash and partly
// by WeChat has two).
struct Tender {
    QString account;      // gscc code
    QString accountText;  // the account as shown ("微信001")
    double amount = 0;    // the part of paid
};

struct DocumentHeader {
    QString number;        // liushuihao, drawn when the window was shown
    QString store;         // fdbianhao
    QString ownNumber;     // zddanjuhao ("自编号：")
    QDate date;            // riqi
    QString partner;       // khbianhao: supplier or customer code
    QString partnerName;   // the name as shown; khmc of the fund movement
    QString warehouse;     // ckbianhao
    QString staff;         // jbywybianhao
    QString account;       // gscc code
    QString accountText;   // the account as shown, for the status text
    double due = 0;        // yfjine: amount due (payable or receivable)
    QString discountText;  // zk as typed: empty or unreadable counts as 1 in amounts, 0 stored
    double paid = 0;       // sfjine: amount paid (or refunded, or received)
    double owed = 0;       // the owed label: due − paid, 0 when owedIsDiscount
    double other = 0;      // qita: other charges of the company
    bool owedIsDiscount = false;  // "欠款为优惠" / "差额为优惠"
    QString remark;               // beizhu
    QString salesWay;             // sfpf of a sale: "零售" or "批发"
    // Two or more: the parts of paid, the first into account (it also bears the other charges);
    // none: all of paid went into account, and the document is stored exactly as one paid so.
    QList<Tender> tenders;
};

// Changes of the sized stock (floor rows with a warehouse) made while lines were entered. The
// window records changes, not whole rows: at the save each change is added to the row's current
// count, so a count changed meanwhile by another program is never overwritten.
class SizedStock {
public:
    struct Change {
        QString goods;      // spbianhao
        QString size;       // guige
        QString warehouse;  // ckbianhao
        double pieces = 0;  // js of the size definition, for a row created at the save
        double delta = 0;   // added to sl
    };

    // Adds delta to the row (goods, size, warehouse); sizes compare as typed, goods and
    // warehouses without regard to letter case.
    void add(const QString& goods, const QString& size, const QString& warehouse, double pieces,
             double delta);
    // The pending change of one row, 0 when none.
    double delta(const QString& goods, const QString& size, const QString& warehouse) const;
    // The pending changes in the order they were first made; rows whose changes cancel out
    // are left out.
    QList<Change> changes() const;
    bool isEmpty() const { return changes().isEmpty(); }
    void clear();

private:
    QList<Change> changes_;
};

// Writes the changes into floor inside the caller's transaction: sl = sl + delta on the row of
// (goods, size, warehouse), or a new row with sl = delta when there is none.
void applySizedStock(db::Database& db, const QList<SizedStock::Change>& changes);

// What a save did, for the window's status pane.
struct PostingResult {
    double accountChange = 0;   // signed change of the fund account
    QString statusText;         // "账号" + account + "加上了"/"减去了" + amount
    double points = 0;          // points written (sales, customer returns)
    bool pointsStored = false;  // whether the header's jifen was written
};

// Each posting writes the whole document — header, money statements, balances and their
// netting, fund and partner movements, points, sized stock, lines and their stock effects — in
// one transaction. On any error everything is rolled back and the error is thrown
// (jxc::db::DbError); the caller shows "保存失败" with its text and keeps what was entered.
// A second attempt posts the whole document anew.
PostingResult postPurchase(Tdm& dm, const DocumentHeader& header, const QList<DocumentLine>& lines,
                           const SizedStock& sizes);
PostingResult postSale(Tdm& dm, const DocumentHeader& header, const QList<DocumentLine>& lines,
                       const SizedStock& sizes);
PostingResult postCustomerReturn(Tdm& dm, const DocumentHeader& header,
                                 const QList<DocumentLine>& lines, const SizedStock& sizes);
PostingResult postSupplierReturn(Tdm& dm, const DocumentHeader& header,
                                 const QList<DocumentLine>& lines, const SizedStock& sizes);
PostingResult post(DocumentKind kind, Tdm& dm, const DocumentHeader& header,
                   const QList<DocumentLine>& lines, const SizedStock& sizes);

}  // namespace jxc::documents
