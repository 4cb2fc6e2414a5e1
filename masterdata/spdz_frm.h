#pragma once
// Goods discount classes: a discount rate per class name and member level.

#include <QDialog>

#include "core/db/resultset.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;

inline constexpr char kDiscountClassDuplicate[] = "该折扣类别和会员等级已经存在";
inline constexpr char kDiscountClassNameRequired[] = "折扣类别名称为必填项";
inline constexpr char kDiscountLevelRequired[] = "会员等级为必填项";
inline constexpr char kDiscountRateInvalid[] = "折扣比例应是大于0且不大于1的数字";

// Stores a discount class (id 0: a new one; else replaces the row with that id). The pair of
// class name and member level stays unique; the rate is a factor above 0 and at most 1.
// Returns the refusal, or an empty text when stored.
QString saveDiscountClass(qint64 id, const QString& name, const QString& level,
                          const QString& rate);
// The member levels offered (djjf.hydj).
QStringList memberLevels();

// Discount class window (spdz_frm): the classes with their levels and rates.
class Tspdz_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tspdz_frm(QWidget* parent = nullptr);

    DataGrid* DBGridEh1;
    QLineEdit* mc;
    QComboBox* hydj;
    QLineEdit* dzbl;
    QPushButton *addButton, *saveButton, *deleteButton, *closeButton;

    db::ResultSet& query() { return query_; }
    // "添加": a new class from the boxes; "修改": the current class from the boxes.
    bool addClass();
    bool saveCurrent();
    void deleteCurrent();

private:
    void showCurrent();
    db::ResultSet query_;
};

}  // namespace jxc
