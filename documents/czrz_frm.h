#pragma once
// The journal window (操作日志): the entries of chosen days, filtered by user, kind and document
// number; a deleted document shown as it was; export; the check of the chain.

#include <QDialog>

#include "core/db/resultset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::documents {

// Operation journal window.
class Tczrz_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tczrz_frm(QWidget* parent = nullptr);

    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QComboBox* czy = nullptr;      // "操作员：" (empty: everyone)
    QComboBox* lx = nullptr;       // "类别：" (全部)
    QLineEdit* djh = nullptr;      // "单据号："
    QCheckBox* unusual = nullptr;  // "只看异常"
    QPushButton* queryButton = nullptr;
    QPushButton* viewButton = nullptr;    // "查看"
    QPushButton* exportButton = nullptr;  // "导出"
    QPushButton* checkButton = nullptr;   // "核对日志"
    DataGrid* DBGridEh1 = nullptr;
    QLabel* checkResult = nullptr;

    // "查询": the entries for the filters.
    void query();
    // "查看": the selected entry; a deleted document opens read-only in its view.
    void viewSelected();
    // "核对日志": walks the chain and shows where it breaks, or that it is whole.
    QString checkChain();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::ResultSet rows_;
    bool placed_ = false;
};

// The statement of the window's list: entries from..to (whole days), of a user, of a kind and
// with a document number containing the text; empty texts do not filter. Bound values in order.
struct JournalFilter {
    QDate from;
    QDate to;
    QString user;
    QString kind;
    QString number;
    bool unusualOnly = false;
};
QString journalListSql(const JournalFilter& filter, QVariantList& values);

// Opens a deleted document's entry in the document's view, read-only; documents without a view
// show their rows as kept. False when the entry holds no document.
bool showDeletedDocument(QWidget* parent, const QString& detail, const QString& note);

}  // namespace jxc::documents
