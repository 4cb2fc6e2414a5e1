#pragma once
// The list of stored documents of one kind, base of the document lists.

#include <QDialog>
#include <QHash>
#include <QPair>
#include <optional>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "documents/documentdata.h"
#include "documents/documentlists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::documents {

// Document list frame (TB_ck_frm): the stored documents of one kind between two dates,
// narrowed by partner and warehouse, with footer sums, the list's print, the document's view
// and its deletion with the reversal of every effect.
class TB_ck_frm : public QDialog {
    Q_OBJECT
public:
    // ownColumns: the columns a member shows after the shared ones.
    TB_ck_frm(DocumentKind kind, QWidget* parent = nullptr, QList<GridColumnDef> ownColumns = {});
    ~TB_ck_frm() override;

    // The trade kind listed; a list of another table (transfers) has none.
    std::optional<DocumentKind> tradeKind() const { return kind_; }
    DocumentKind kind() const { return kind_.value_or(DocumentKind::Purchase); }
    // The header table listed.
    const QString& table() const { return table_; }

    QLabel* bannerLabel = nullptr;
    QLabel* ghshangLabel = nullptr;
    QLineEdit* ghshang = nullptr;  // "客户：" / "供货商：": the pickers hand the partner over
    QToolButton* findPartnerButton = nullptr;   // "查找"
    QToolButton* clearPartnerButton = nullptr;  // "清除"
    QLabel* ckLabel = nullptr;
    QComboBox* ck = nullptr;             // "仓库：": "全部" and every warehouse
    QDateEdit* fromDate = nullptr;       // "从："
    QDateEdit* toDate = nullptr;         // "到："
    QPushButton* queryButton = nullptr;  // "查询"
    QPushButton* allButton = nullptr;    // "全部"
    QLineEdit* numberSearch = nullptr;   // "单号：": typed, or scanned from a receipt's barcode
    QPushButton* printButton = nullptr;  // "打印"
    // "显示已删除": the documents of the chosen days that were deleted, from the journal, greyed
    // and left out of the footer's figures (trade documents only).
    QCheckBox* showDeleted = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QLabel* emptyLabel = nullptr;      // "没有记录" over an empty grid
    QAction* viewAction = nullptr;     // "查看"
    QAction* deleteAction = nullptr;   // "删除"
    QAction* reprintAction = nullptr;  // "补打小票": sales and customer returns only
    QStatusBar* statusBar = nullptr;

    db::ResultSet& rows() { return rows_; }
    const db::ResultSet& rows() const { return rows_; }
    bool showsAllDates() const { return allDates_; }
    // The document number of the current row; empty when the list is empty.
    QString currentNumber() const;

    // "查询": the rows between the two dates, narrowed by partner and warehouse. A range that
    // ends before it starts is refused with a message and the rows stay as they were.
    void query();
    // "全部": every row of the table.
    void showAll();
    // "单号：" and Enter: the document with that number, whatever its date; says so when there
    // is none and leaves the list as it was.
    void findNumber();
    // Loads the list's print template over its rows with the list variables.
    virtual void fillReport(reports::ReportEngine& engine) const;
    // "打印": the preview of the list.
    void print();
    // "查看": the view of the current document; nothing when the list is empty.
    void viewCurrent();
    // "删除": after the member's checks and the confirmation, deletes the current document
    // with the reversal of its effects, then reads the list again.
    void deleteCurrent();
    // Reads the list again with the last statement (a window that changed a listed document
    // asks for it).
    Q_INVOKABLE void reread();

protected:
    // A list of a header table that is no trade document: names from info, no rows until the
    // member calls reload(); the member supplies columns(), filterQuery(), fillReport(),
    // openView() and deleteDocument().
    TB_ck_frm(const ListInfo& info, const QString& table, QWidget* parent = nullptr);

    // The member's refusals before the confirmation; false stops the deletion.
    virtual bool mayDelete(const QString& number);
    // The grid's columns.
    virtual QList<GridColumnDef> columns() const;
    // The statement of "查询" for the filters as they are set.
    virtual QString filterQuery() const;
    // The statement of "全部".
    virtual QString allQuery() const;
    // The condition that narrows the rows read, as ResultSet::setFilter takes it; empty shows
    // every row.
    virtual QString rowFilter() const { return {}; }
    // "删除" on an empty list; the base asks for a document to be chosen.
    virtual void nothingToDelete();
    // Opens the view of the document with this number.
    virtual void openView(const QString& number);
    // Deletes the document with this number and reverses its effects; throws db::DbError.
    virtual void deleteDocument(const QString& number);
    // The document number, first column of every list, with the footer "合计：".
    static GridColumnDef numberColumn();
    // A column with its sum in the footer.
    static GridColumnDef summedColumn(const char* field, const QString& title);
    // Reads the rows of the statement and shows them.
    void load(const QString& sql);
    // The number of documents in the status bar, once the list has read them all.
    void showCount();
    // The rows of the current dates again ("查询" without its checks).
    void reload() { load(filterQuery()); }
    // A member's button in the filter row, before "打印".
    void addFilterButton(QPushButton* button);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(const ListInfo& info);
    // Adds the deleted documents of the list's days and filters to its rows, as they were.
    void addDeletedRows();
    bool isDeletedRow(int shownRow) const;
    // The partner's name gives way when the columns do not fit the grid: the other columns
    // keep the width of their content, the name takes the room they leave (a cut name shows
    // in full as the cell's tooltip), never less than a short name's width. A layout the user
    // saved is left as it is.
    void fitNameToRoom();
    void openPartnerList();

    std::optional<DocumentKind> kind_;
    QString table_;
    const ListInfo* info_ = nullptr;
    QHBoxLayout* filters_ = nullptr;
    QList<GridColumnDef> ownColumns_;
    db::ResultSet rows_;
    QString lastSql_;
    bool allDates_ = false;
    bool placed_ = false;
    bool savedLayout_ = false;
    // The deleted documents shown: number -> the journal's detail and who deleted it when.
    QHash<QString, QPair<QString, QString>> deleted_;
};

}  // namespace jxc::documents
