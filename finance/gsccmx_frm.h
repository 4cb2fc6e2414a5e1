#pragma once
// The fund account movement list gsccmx_frm.

#include <QDialog>

#include "core/db/resultset.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;

// Account movements (公司财产明细): every movement of the fund accounts, narrowed by account,
// by handler and by a date range, with the sum of the amounts shown. A movement of a document
// opens that document's view.
class Tgsccmx_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tgsccmx_frm(QWidget* parent = nullptr);

    QLabel* banner;
    QComboBox* accountChoice;  // "公司账号："
    QLineEdit* ywy;            // "业务员：": the staff picker writes the name, the code as hint
    QToolButton* staffFindButton;
    QToolButton* staffClearButton;
    QPushButton* findButton;    // "查找"
    QPushButton* allButton;     // "全部"
    QDateEdit* fromDate;        // "从："
    QDateEdit* toDate;          // "到："
    QPushButton* filterButton;  // "过滤" / "不过滤"
    DataGrid* movementGrid;

    db::ResultSet& movements() { return movements_; }
    // The staff code the filter uses: the code the staff field keeps.
    QString staffCode() const;

    // "查找": the movements of the chosen account and handler; a date filter in force stays.
    void find();
    // "全部": every movement.
    void showAll();
    // "过滤" / "不过滤".
    void toggleDateFilter();
    bool isDateFilterOn() const { return dateFilterOn_; }
    // Double click: the view of the movement's document, when it has one and the views exist.
    void openDocument(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const QString& sql);
    void applyDateFilter();

    db::ResultSet movements_;
    bool dateFilterOn_ = false;
    bool placed_ = false;
};

}  // namespace jxc
