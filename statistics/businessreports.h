#pragma once
// The financial statistics (fund movements of a period) and the business report (per goods
// item: purchases, returns, sales and stock). Both are single set-based statements.

#include <QDate>
#include <QString>

namespace jxc::statistics {

// ---- the financial statistics ----

// The tab a movement query narrows by.
enum class MovementFilter { Account, Counterpart, Handler };

// The side of a counterpart node: customers and suppliers are listed in one tree.
enum class Counterpart { Customer, Supplier };

// Movements of the period (both days included), oldest first. With a code: the account's or
// the handler's movements.
QString movementsSql(const QDate& from, const QDate& to);
QString accountMovementsSql(const QDate& from, const QDate& to, const QString& account);
QString handlerMovementsSql(const QDate& from, const QDate& to, const QString& staff);
// A counterpart's movements. The movements name their counterpart only by name; a customer
// and a supplier of the same name are told apart by the kind of movement (a customer never
// has a purchase or a supplier payment, a supplier never a sale). Other income and expenses
// of that name belong to neither side and are listed for both.
QString counterpartMovementsSql(const QDate& from, const QDate& to, Counterpart side,
                                const QString& code, const QString& name);

// Per fund account (kahao) and day (rq) of the period: 收入, the incoming movements; 支出, the
// outgoing ones as a positive amount; 净额, their sum, which is what the financial statistics
// add up for that account and those days.
QString accountTotalsSql(const QDate& from, const QDate& to);

// Whether a tree node's code is a supplier's (its code holds "GHS", in any letter case).
bool isSupplierCode(const QString& code);

// ---- the business report ----

// The value of the warehouse choice that stands for every warehouse.
inline constexpr char kAllWarehouses[] = "quanbu";

// Per goods item (cpbh): 进货, 进货金额, 公司退货, 退货金额, 销售, 销售金额, 客户退货,
// 客户退货金额 of the period and 库存, today's stock; narrowed to one warehouse unless
// warehouse is empty or kAllWarehouses. A goods item with stock or any movement has a row.
QString businessReportSql(const QDate& from, const QDate& to, const QString& warehouse);

}  // namespace jxc::statistics
