#pragma once
// Payments between the company and its customers and suppliers outside trade documents: a
// settlement by partner, the repayment of one credit sale, the netting of a partner's two
// balances and the statements of the partner ledgers (khhk, gyhk). No widgets.

#include <QDate>
#include <QString>
#include <optional>

#include "core/db/database.h"
#include "crm/points.h"

namespace jxc::finance {

inline constexpr char kAmountMissing[] = "请填写本次打款金额";
inline constexpr char kHandlerMissing[] = "请填写经办人";
inline constexpr char kAccountMissing[] = "请填写往来帐户卡号";
inline constexpr char kAmountInvalid[] = "请输入正确的金额";
inline constexpr char kPaymentDone[] = "打款成功";
inline constexpr char kPaymentFailed[] = "打款失败";
inline constexpr char kNettingFailed[] = "抵冲失败";

// The ledger kinds (khhk.leixing, gyhk.leixing) written here.
inline constexpr char kReduceDebt[] = "减欠款";
inline constexpr char kReducePayable[] = "减应付";
inline constexpr char kRepaidByDocument[] = "客户按单据还款";

// Which partners a settlement window serves.
enum class PartnerSide { Customer, Supplier };

// The partner table (khinfo, gy) and ledger table (khhk, gyhk) of a side.
QString partnerTable(PartnerSide side);
QString ledgerTable(PartnerSide side);

// The amount typed into a payment field: a number greater than 0 with at most four decimals,
// or nothing.
std::optional<double> paymentAmount(const QString& typed);

// The refusal of a payment in the order the user is told: no amount, no handler, no account,
// then an amount that is not a number greater than 0. Empty when the payment may be booked.
QString paymentRefusal(const QString& amountText, const QString& staff, const QString& account);

// One settlement: the partner pays the company (减欠款, ReduceDebt) or the company pays the
// partner (ReducePayable).
struct PartnerPayment {
    enum Kind { ReduceDebt, ReducePayable };
    PartnerSide side = PartnerSide::Customer;
    Kind kind = ReduceDebt;
    QString partner;  // khinfo.bianhao / gy.bianhao
    double amount = 0;
    QString staff;    // yewuyuan.bianhao
    QString account;  // gscc.bianhao
    QString remark;
    QDate date;
};

// The points a customer's payment moves: the amount over the points unit, truncated as the
// documents truncate, under the rule "ze"; 0 under every other rule.
double paymentPoints(const crm::PointsRule& rule, double amount);

// Books a settlement in one transaction, in this order: the partner's balance (the company
// holds more for ReduceDebt, the partner owes more for ReducePayable, both relative to the
// stored value), the customer's points with their points movement, the fund account and its
// movement, the ledger row with the account, and the netting of the two balances. A partner or
// account that no longer exists and every database error are thrown; nothing is then written.
void payPartner(db::Database& db, const crm::PointsRule& rule, const PartnerPayment& payment);

// The repayment of one credit sale.
struct DocumentRepayment {
    QString number;  // yewuzhu.liushuihao
    double amount = 0;
    QString amountText;  // as typed, for the document's repayment note
    QString staff;
    QString account;
    QDate date;
};

// The outstanding amount of a sale (yewuzhu.djzhuangtai) and its customer; nothing when the
// sale does not exist.
struct SaleDebt {
    QString customer;
    QString customerName;
    double outstanding = 0;
};
std::optional<SaleDebt> saleDebt(db::Database& db, const QString& number);

// Books a repayment against a sale in one transaction: the customer's yucunje and points, the
// account and its movement, the ledger row (no account, no netting), then the sale's
// outstanding amount falls and its repayment note grows by "date还款amount". A sale or customer
// deleted meanwhile, an unknown account and database errors are thrown; nothing is written.
void repayDocument(db::Database& db, const crm::PointsRule& rule, const DocumentRepayment& r);

// Nets the partner's balances in a transaction of its own (the "抵冲" button).
void netPartner(db::Database& db, PartnerSide side, const QString& partner);

// The ledger of a partner, newest first: every row, or the rows dated from..to (both included).
QString ledgerQuery(PartnerSide side, const QString& partner);
QString ledgerQuery(PartnerSide side, const QString& partner, const QDate& from, const QDate& to);

}  // namespace jxc::finance
