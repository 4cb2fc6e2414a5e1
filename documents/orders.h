#pragma once
// Customer reservations (khyd / khydc) and supplier orders (gsydjh / gsydc): records of goods
// ordered for later, which change no stock, balance or fund account, and their conversion into a
// sale or a purchase receipt. No widgets: the windows gather these values and the functions run
// the statements, each save or deletion in one transaction.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "documents/documentdata.h"

namespace jxc {
class Tdm;
namespace db {
class Database;
}
}  // namespace jxc

namespace jxc::documents {

enum class OrderKind {
    Reservation,    // a customer's reservation: khyd / khydc, prefix "KHYD"
    SupplierOrder,  // an order placed with a supplier: gsydjh / gsydc, prefix "GSYD"
};

// The tables, names and texts of a kind.
struct OrderInfo {
    const char* headerTable;    // khyd, gsydjh
    const char* lineTable;      // khydc, gsydc
    const char* prefix;         // KHYD, GSYD
    const char* entryWindow;    // kh_yuding_frm, gs_yuding_frm
    const char* entryCaption;   // "客户预定", "公司预定"
    const char* entryBanner;    // "-----客户预定-----", "-----公司预定货物-----"
    const char* partnerLabel;   // "客户：", "供货商："
    const char* partnerTable;   // khinfo, gy
    const char* noPartner;      // "请选择客户的名称", "请选择供货商名称"
    const char* pickerLayout;   // kh_yuding_frm_sp, gs_yuding_frm_sp
    const char* printKey;       // kh_yuding_pas, gs_yuding_pas
    const char* entryTemplate;  // 客户预定.fr3, 预定进货单.fr3
    const char* addDialog;      // khyd_xz_frm, gsyd_xz_frm
    const char* addCaption;     // "客户预定选择", "公司预定选择"
    const char* addBanner;      // "-----客户预定选择-----", ...
    const char* editDialog;     // khyd_xg_frm, gsyd_xg_frm
    const char* editCaption;    // "客户预定修改", "公司预定修改"
    const char* editBanner;     // "-----客户预定修改-----", ...
    const char* priceLabel;     // "单价：", "进价："
    const char* listWindow;     // khyd_ck_frm, gsyd_ck_frm
    const char* listCaption;    // "客户预定列表", "公司预定列表"
    const char* listTemplate;   // 客户预定列表.fr3, 公司预定列表.fr3
    const char* dateTitle;      // "发货日期", "到货日期"
    const char* partnerTitle;   // "客户", "供应商"
    const char* filterDone;     // "过滤已发", "过滤已到"
    const char* markDone;       // "设置为已发", "设置为已到"
    const char* convert;  // "转成销售单（首先选择出货仓库）", "转为进货单(先选择入货的仓库)"
    const char* targetWindow;  // xs_xs_frm, jinhuo_xs_frm
};
const OrderInfo& orderInfo(OrderKind kind);

// The header as the entry window holds it.
struct OrderHeader {
    QString number;        // liushuihao
    QString store;         // fdbianhao
    QString ownNumber;     // zddanjuhao
    QDate date;            // riqi
    QString partner;       // khbianhao: the customer or the supplier
    QString discountText;  // zhekou as typed: empty or unreadable counts as 1
    double total = 0;      // yfjine: the reservation or order total
    double deposit = 0;    // sfjine: the deposit or prepayment, shown only
    QDate pickupDate;      // qhriqi
    QString remark;        // beizhu
};

// One line.
struct OrderLine {
    QString goods;         // spbianhao
    double price = 0;      // danjia
    double discount = 1;   // zhekou
    double quantity = 0;   // shuliang
    double amount = 0;     // xjjine
    double delivered = 0;  // sdsl: delivered or arrived so far
};

// Whether every line has its quantity delivered (whole numbers compared); true without lines.
bool allDelivered(const QList<OrderLine>& lines);

// Saves a new (stored = false) or an opened (stored = true) reservation or order in one
// transaction: the header with sfdh "是" when every line is delivered, else "否", and its lines
// rewritten with the number and the partner. Throws db::DbError (everything rolled back) on an
// engine error, a partner or goods item deleted meanwhile, or a new number already stored.
// Returns the sfdh written.
QString saveOrder(Tdm& dm, OrderKind kind, const OrderHeader& header, const QList<OrderLine>& lines,
                  bool stored);
// Deletes the lines and the header in one transaction; throws db::DbError on failure.
void deleteOrder(Tdm& dm, OrderKind kind, const QString& number);
// "设置为已发" / "设置为已到", and the mark of a saved conversion: sfdh = "是".
void markOrderDone(Tdm& dm, OrderKind kind, const QString& number);
// Whether the stored reservation or order is marked delivered (arrived); false when missing.
bool isOrderDone(Tdm& dm, OrderKind kind, const QString& number);

// A stored reservation or order, read back by its number; nothing when it is gone.
std::optional<OrderHeader> readOrderHeader(Tdm& dm, OrderKind kind, const QString& number);
QList<OrderLine> readOrderLines(Tdm& dm, OrderKind kind, const QString& number);

// The reservation or order a sale or purchase receipt is made from.
struct ConversionSource {
    OrderKind kind = OrderKind::Reservation;
    QString number;
    // A supplier order that had arrived when its conversion began, received again after the
    // window asked: it stays arrived and is not refused.
    bool againAllowed = false;
};

// What a sales or purchase window is filled with after its reset.
struct DocumentPrefill {
    QString warehouse, warehouseName;
    QString partner, partnerName;
    QList<QHash<QString, QVariant>> lines;   // rows of the target's line table, column → value
    QString note;                            // "预付款：" and the deposit
    std::optional<ConversionSource> source;  // the record converted
};

inline constexpr char kReservationDelivered[] = "这张单据已经到货,不能再次转销售";
inline constexpr char kOrderArrivedQuestion[] = "该预定单已到货，是否再次进货？";
inline constexpr char kNoLinesToConvert[] = "这张单据没有商品，不能转换";
inline constexpr char kAlreadyConverted[] = "该预定单已处理";

// Why the stored reservation or order cannot be converted, empty when it can: a delivered
// reservation, no lines, a goods item or the partner deleted meanwhile, the warehouse gone.
// An arrived supplier order is not refused here: the window asks kOrderArrivedQuestion.
QString conversionRefusal(Tdm& dm, OrderKind kind, const QString& number, const QString& warehouse);
// The sales (reservation) or purchase (order) document a conversion opens: the chosen
// warehouse, the header's partner, one line per order line at the ordered price, and the
// deposit as a note. The reservation lines are sold as "客户预定".
DocumentPrefill conversionPrefill(Tdm& dm, OrderKind kind, const QString& number,
                                  const QString& warehouse);

// Saves the document made from a reservation or order (post, which writes it) and marks the
// source delivered in one transaction, so that a record is never converted twice nor marked
// without its document. The source is claimed first: when another workstation converted it
// since this conversion began, db::DbError with kAlreadyConverted is thrown and nothing is
// written; "单据已不存在：" when it was deleted.
PostingResult postConverted(Tdm& dm, const ConversionSource& source,
                            const std::function<PostingResult()>& post);

}  // namespace jxc::documents
