#pragma once
// The collapsible panel of the customer list that shows the records kept for the current
// customer.

#include <QWidget>

#include "core/db/resultset.h"
#include "masterdata/kh_data.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

namespace jxc {

class DataGrid;

// Records panel: closed at first; its hot spot opens and closes it. While open it follows the
// current customer: a tree of the record kinds, the kind's caption and toolbar, a read-only
// grid of the customer's records of that kind and, for kinds with one, the remark of the
// current record. The entry windows that add and edit records belong to the customer-relations
// windows; "新增" and "修改" open them when they exist, telling them through dynamic properties
// "mode" (0 add, 1 edit), "khbianhao" and "recordId"; a window closed with OK leaves the id of
// the record it wrote in "recordId", and the panel reads the rows again and shows that record.
class CustomerRecordsPanel : public QWidget {
    Q_OBJECT
public:
    explicit CustomerRecordsPanel(QWidget* parent = nullptr);

    QToolButton* hotSpot;
    QWidget* body;
    QTreeWidget* kinds;
    QLabel* kindCaption;
    QToolButton* newButton;     // "新增"
    QToolButton* editButton;    // "修改"
    QToolButton* deleteButton;  // "删除"
    DataGrid* grid;
    QPlainTextEdit* memo;
    QAction* saveLayoutAction;  // "保存布局"
    QAction* markDoneAction;    // "改为已办"
    QAction* showAllAction;     // "显示全部"
    QAction* showOpenAction;    // "显示未办"

    bool isOpen() const;
    void setOpen(bool open);
    // The customer the panel follows; reloads while open.
    void setCustomer(const QString& code);
    const QString& customer() const { return customer_; }
    // The kind shown (the first when none is selected).
    const CustomerRecordKind& currentKind() const;
    void selectKind(int index);
    db::ResultSet& records() { return records_; }

    void reload();
    void newRecord();
    void editRecord();
    void deleteRecord();
    void markDone();
    // Saves the grid's columns under the kind's caption in code/sys1.ini.
    void saveLayout();

private:
    void showMemo();
    void restoreLayout();
    int openEntryWindow(int mode);
    // Makes the record with that id current, when the list shows it.
    void showRecord(const QVariant& id);

    QString customer_;
    int kind_ = 0;
    db::ResultSet records_;
};

}  // namespace jxc
