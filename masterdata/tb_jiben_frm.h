#pragma once
// Base of the master-data list windows.

#include <QDialog>
#include <memory>

#include "core/db/resultset.h"
#include "core/widgets/grid/datagrid.h"

class QAction;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace jxc {

inline constexpr char kDeleteQuestion[] = "确实要删除所选中的数据么?";
inline constexpr char kDeleteCaption[] = "提示框";

// Runs a dialog opened from a window modally and destroys it; the hook of the window opener
// sees it first, so that tests and scripts can drive it.
int runModal(std::unique_ptr<QDialog> dialog);

// Master-data list window base (TB_jiben_frm): toolbar, search bar, a left pane of tree pages
// without tabs, the grid over the window's one query with its popup menu, and a status bar.
// The owner opens the query (openList) and supplies its record and column-title dialogs and
// its reference check; adding, editing, deleting and renaming titles then work alike in
// every list.
class TTB_jiben_frm : public QDialog {
    Q_OBJECT
public:
    explicit TTB_jiben_frm(QWidget* parent = nullptr);
    ~TTB_jiben_frm() override;

    QToolBar* RzToolbar1;
    QToolButton* RzToolButton1;  // "添加"
    QToolButton* RzToolButton3;  // "修改"
    QToolButton* RzToolButton2;  // "删除"
    QWidget* RzPanel2;
    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn1;  // "查找"
    QPushButton* RzBitBtn2;  // "全部"
    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;  // "树1"
    QTreeWidget* RzTreeView1;
    DataGrid* DBGridEh1;
    QStatusBar* RzStatusBar1;
    QAction* hideColumnAction;
    QAction* showAllColumnsAction;
    QAction* saveLayoutAction;
    QAction* changeTitlesAction;  // "修改显示列"

    // The window's query; the grid shows it and the record dialogs edit it.
    db::ResultSet& query() { return ADOQuery; }
    const QString& titleSection() const { return titleSection_; }

    // The owner's creation step: opens the query, shows the columns in the given order with
    // their titles from the title section (the column name where none is stored), and a
    // footer with "合计：" under bianhao and the row count under mingcheng.
    void openList(const QString& sql, const QList<GridColumnDef>& columns,
                  const QString& titleSection);
    void openList(const QString& sql, const QStringList& fields, const QString& titleSection);

    // Size and place: 90 % × 85 % of the screen's work area, centred on it.
    void fitToScreen();
    // The grid's saved layout (or fitted widths), then the owner's own touches.
    void restoreLayout();

    // Keyword filter with the search text; a word that matches nothing shows every row.
    void search();
    // Filter off.
    void showAll();

    // The owner steps of "添加", "修改", "删除" and "修改显示列".
    virtual void addRecord();
    virtual void editRecord();
    virtual void deleteRecord();
    virtual void changeTitles();

    // "导出": every row of the list to a file the user names; the extension of the chosen
    // format is added to the name. Nothing when the list is not open.
    void exportList();
    // The same without the file dialog: writes baseName + "." + the format's extension
    // ("xlsx", "txt", "htm") and returns that path, or an empty text after a failure (which
    // has been shown).
    QString exportListTo(const QString& baseName, ExportFormat format);

    // A further page of the left pane; its tab stays hidden like the others.
    QWidget* addTreePage(const QString& title);
    // Hides the left pane (lists without a tree).
    void setTreeVisible(bool on);
    // Shows or hides a button of the toolbar; the toolbar owns its buttons' visibility, so a
    // hidden button stays hidden when the window is shown.
    void setToolButtonVisible(QToolButton* button, bool on);

protected:
    // The owner's record dialog in mode 0 (add) or 1 (edit); nothing when it has none.
    virtual std::unique_ptr<QDialog> createRecordDialog(int mode);
    // The owner's column-title dialog; nothing when it has none.
    virtual std::unique_ptr<QDialog> createTitleDialog();
    // Whether there is a record to edit or delete.
    virtual bool hasCurrentRecord();
    // The owner's reference check of the record with this code.
    virtual bool canDeleteRecord(const QString& code);
    // The refusal shown when the reference check fails.
    virtual QString deleteRefusal() const;
    // After every layout restore (owners hide columns here).
    virtual void afterLayoutRestored() {}

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    db::ResultSet ADOQuery;

private:
    void hideTabs();

    QString titleSection_;
    bool fitted_ = false;
};

}  // namespace jxc
