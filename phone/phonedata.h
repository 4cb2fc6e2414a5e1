#pragma once
// What the pages read from a phone show, read through one connection with the statements of
// the windows that show the same figures. No HTTP and no widgets here: plain values.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "documents/documentdata.h"

namespace jxc::db {
class Database;
}

namespace jxc::phone {

// What a user may see: each figure only where the same user sees it in the windows that show
// it, by those windows' own keys.
struct Access {
    bool sales = false;     // 销售统计 tj_fl_frm: sales, returns, profit, documents a day
    bool accounts = false;  // 财务统计 tj_cwtj_frm: the money of each fund account
    bool stock = false;     // 库存 kc_frm: goods with their stock per warehouse
    // The goods list shows every price of the goods: as 产品信息 (sp_jiben_frm), and as the
    // goods picker of the windows in kGoodsPickerWindows, which hides its purchase price unless
    // the user has xs_xs_frm_price. 库存 shows the average cost only with kcjine.
    bool salePrices = false;     // retail and wholesale prices: the goods list
    bool purchasePrice = false;  // the goods window, or the picker with xs_xs_frm_price
    bool averageCost = false;    // the goods list, or 库存 with kcjine
    bool alarm = false;          // 库存报警 warning_frm
    bool customers = false;      // 客户往来打款 khwldk_frm: customers' balances
    bool suppliers = false;      // 供应商往来打款 ghswldk_frm: suppliers' balances
    bool journal = false;        // 操作日志 czrz_frm: the day's unusual entries
    // The kinds whose list the user may open; a list shows its documents' lines with their
    // prices, whatever other keys the user has.
    QList<documents::DocumentKind> documents;

    bool today() const { return sales || accounts || journal; }
    bool goods() const { return stock || salePrices || purchasePrice || averageCost; }
    bool partners() const { return customers || suppliers; }
};
// The windows that open the goods picker to add lines.
inline constexpr const char* kGoodsPickerWindows[] = {
    "xs_xs_frm",     "khth_xs_frm",   "jinhuo_xs_frm", "gsth_xs_frm",  "diaoboz_frm",
    "kh_yuding_frm", "gs_yuding_frm", "kbzengjia_frm", "kbcaifen_frm", "cfsp_pt_frm"};
Access readAccess(db::Database& db, int userId);

// The sales of some days, net of nothing: sales and returns side by side.
struct SalesFigures {
    double sales = 0;    // amount of the sales lines
    double returns = 0;  // amount of the customer-return lines, positive
    double profit = 0;   // gross profit of the sales less that of the returns
    int saleDocuments = 0;
    int returnDocuments = 0;
    double net() const { return sales - returns; }
};

// The money of one fund account.
struct AccountFigures {
    QString account;  // gscc code
    QString name;     // type and card number
    double in = 0;    // today's incoming movements
    double out = 0;   // today's outgoing movements, positive
    double net = 0;   // today
    double yesterday = 0;
    double month = 0;  // from the first of the month to today
};

struct TodayFigures {
    QDate day;
    SalesFigures today, yesterday, month;
    QList<AccountFigures> accounts;  // every account that moved this month or yesterday
};
// The day against the day before and the month so far, from one snapshot.
TodayFigures readToday(db::Database& db, const QDate& day);

// One goods item found by the search.
struct GoodsHit {
    QString code, name, barcode, size, model, colour, unit;
    double retail = 0, wholesale = 0, purchase = 0, averageCost = 0;
    struct Stock {
        QString warehouse;
        double quantity = 0;
    };
    QList<Stock> stock;  // by warehouse name
    double total = 0;
    // Further units (a carton of 24): name, barcode, base units in one, prices of one.
    struct Unit {
        QString name, barcode;
        double factor = 1, retail = 0, wholesale = 0, purchase = 0;
    };
    QList<Unit> units;
};
inline constexpr int kMaxGoodsHits = 50;
// Goods whose code, barcode or a further unit's barcode is the text, or whose name, barcode or
// pinyin initials contain it (letters in any case); at most kMaxGoodsHits, by name. An empty text
// finds nothing.
QList<GoodsHit> searchGoods(db::Database& db, const QString& text);

// One line of the stock alarm.
struct AlarmLine {
    QString name, model, size, colour;
    double stock = 0, upper = 0, lower = 0;
    bool above = false;  // over the upper limit (else under the lower)
    QString supplier;    // of the latest purchase
};
QList<AlarmLine> readAlarm(db::Database& db);

// A customer or supplier with a balance.
struct PartnerBalance {
    QString name;
    double owesUs = 0;  // qiankuanje: 应收欠款
    double weOwe = 0;   // yucunje: 应付金额
};
QList<PartnerBalance> readBalances(db::Database& db, bool customers);

// A stored document with its lines.
struct DocumentSummary {
    documents::DocumentKind kind;
    QString number;
    QDate date;
    QString partner, warehouse, staff;
    double amount = 0, paid = 0, owed = 0;
    QString remark;
    struct Line {
        QString goods;
        double price = 0, quantity = 0, amount = 0;
    };
    QList<Line> lines;
};
inline constexpr int kLastDocuments = 20;
// The last documents of the kinds, newest first (by date, then by number as drawn).
QList<DocumentSummary> readLastDocuments(db::Database& db,
                                         const QList<documents::DocumentKind>& kinds,
                                         int count = kLastDocuments);

// One unusual entry of the journal: a deletion, a drawer opened without a sale, a sale below
// the average cost or a failed login, with who, where and when.
struct UnusualEntry {
    QDateTime time;
    QString kind;      // as the journal names it ("删除单据", ...)
    QString document;  // the document's kind, or empty
    QString number;
    QString partner;
    double amount = 0;
    QString user, workstation;
    QString detail;  // a sentence (never a deleted document's rows)
};
// The day's unusual entries, oldest first.
QList<UnusualEntry> readUnusual(db::Database& db, const QDate& day);

// The caption of a kind as its list names its documents ("销售单", ...).
QString kindName(documents::DocumentKind kind);

}  // namespace jxc::phone
