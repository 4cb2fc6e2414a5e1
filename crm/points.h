#pragma once
// Customer points: the one rule of the settings file by which documents earn and give back
// points, and the movements of points (jfmx) with the customer's total (khinfo.jifen).

#include <QDate>
#include <QString>
#include <optional>

#include "core/db/database.h"
#include "core/util/inifile.h"

namespace jxc::crm {

// The rule of xtbl/khjf and xtbl/dh.
struct PointsRule {
    enum Kind { PerGoods, PerAmount, NoPoints, Unknown };
    Kind kind = PerGoods;  // "sp" (default), "ze", "bj", anything else
    int yuanPerPoint = 100;
};
PointsRule readPointsRule(const IniFile& settings);

// Points a document earns (a sale) or gives back (a return): under "sp" the sum over its lines
// of sp.jifen × quantity (goodsPoints), under "ze" the amount paid divided by yuanPerPoint and
// truncated toward zero, under "bj" 0. Nothing under an unknown rule: the document stores no
// points and nothing is written. A rule "ze" with yuanPerPoint 0 or less earns 0 points, so that
// a settings mistake never blocks a sale.
std::optional<double> documentPoints(const PointsRule& rule, double goodsPoints, double paid);
// Whether a document's points are posted to the customer and recorded (rules "sp" and "ze").
bool postsPoints(const PointsRule& rule);

// One points movement.
struct PointsMovement {
    QString customer;  // khbianhao
    QString staff;     // ywybianhao
    QDate date;
    double points = 0;  // added to the customer's total; negative takes points away
    QString reason;     // shiyou: "销售", "退货" or the text typed by hand
    QString remark;     // bz: the document number for documents
    QString document;   // djh: empty for a movement by hand
    QString direction;  // zj: "增加" or "减少"; empty: by the sign of points
};
// Writes the movement row and changes the customer's total. Runs inside the caller's
// transaction when there is one (a document save), else in its own: either both are written
// or neither.
void postPointsMovement(db::Database& db, const PointsMovement& movement);

// A movement by hand: decrease negates the amount; zj is "增加" or "减少".
PointsMovement manualMovement(const QString& customer, const QString& staff, const QDate& date,
                              double amount, bool decrease, const QString& reason,
                              const QString& remark);

// The customer's current points, 0 when unknown.
double customerPoints(db::Database& db, const QString& customer);

}  // namespace jxc::crm
