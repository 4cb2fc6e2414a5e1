/*
 * Collapsible panel of the records kept for one customer. The hot spot button opens and closes the
 * body. While the body is open, reload queries the table of the kind chosen in the left tree for
 * customer_, builds the grid columns from that kind's list, restores the saved layout and shows
 * the memo. setCustomer and selectKind reload only while the panel is open, and closing drops the
 * result set. New and edit run the kind's entry window by name, pass mode, customer code and
 * record id as properties, and reload afterwards. The reminders kind adds a filter on yiban and
 * menu actions to mark a row done or to show all or only open rows.
 */
#include "masterdata/kh_records_panel.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/gridlayout.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

namespace jxc {

namespace {

QString recordsLayoutPath() {
    // The layouts of all kinds share this file, one section per kind caption.
    return dm().programFolder() + "/code/sys1.ini";
}

bool isReminders(const CustomerRecordKind& kind) {
    // Reminders are recognised by table name, not by their position in the kinds list.
    return QLatin1String(kind.table) == QLatin1String("shiwutixing");
}

}  // namespace

CustomerRecordsPanel::CustomerRecordsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("recordsPanel");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    hotSpot = new QToolButton(this);
    hotSpot->setObjectName("recordsHotSpot");
    hotSpot->setText(QStringLiteral("客户记录"));
    hotSpot->setCheckable(true);
    hotSpot->setArrowType(Qt::UpArrow);
    hotSpot->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hotSpot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    outer->addWidget(hotSpot);

    body = new QWidget(this);
    auto* split = new QHBoxLayout(body);
    split->setContentsMargins(0, 0, 0, 0);
    kinds = new QTreeWidget(body);
    kinds->setObjectName("recordKinds");
    kinds->setHeaderHidden(true);
    kinds->setFixedWidth(120);
    // Tree rows are created in the order of customerRecordKinds, so a row's index is the kind's
    // index.
    for (const CustomerRecordKind& k : customerRecordKinds())
        new QTreeWidgetItem(kinds, {QString::fromUtf8(k.node)});
    split->addWidget(kinds);

    auto* right = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    kindCaption = new QLabel(body);
    kindCaption->setObjectName("recordKindCaption");
    bar->addWidget(kindCaption);
    bar->addStretch();
    const auto button = [this, bar](const char* name, const char* text) {
        auto* b = new QToolButton(body);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        bar->addWidget(b);
        return b;
    };
    newButton = button("recordNew", "新增");
    editButton = button("recordEdit", "修改");
    deleteButton = button("recordDelete", "删除");
    right->addLayout(bar);
    auto* splitter = new QSplitter(Qt::Horizontal, body);
    grid = new DataGrid(splitter);
    grid->setObjectName("recordGrid");
    memo = new QPlainTextEdit(splitter);
    memo->setObjectName("recordMemo");
    memo->setReadOnly(true);
    right->addWidget(splitter, 1);
    split->addLayout(right, 1);
    outer->addWidget(body, 1);
    // The panel starts closed with no query; the first open loads a kind.
    body->setVisible(false);

    // The records keep their layouts in a file of their own, one section per kind.
    QMenu* menu = grid->popupMenu();
    const QList<QAction*> own = menu->actions();
    // The third action the grid put in its own menu is hidden when there is one; the size check
    // leaves menus with fewer actions untouched.
    if (own.size() > 2) own[2]->setVisible(false);
    saveLayoutAction = menu->addAction(QStringLiteral("保存布局"));
    menu->addSeparator();
    markDoneAction = menu->addAction(QStringLiteral("改为已办"));
    showAllAction = menu->addAction(QStringLiteral("显示全部"));
    showOpenAction = menu->addAction(QStringLiteral("显示未办"));

    connect(hotSpot, &QToolButton::toggled, this, [this](bool on) { setOpen(on); });
    connect(kinds, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) selectKind(kinds->indexOfTopLevelItem(item));
    });
    connect(newButton, &QToolButton::clicked, this, [this] { newRecord(); });
    connect(editButton, &QToolButton::clicked, this, [this] { editRecord(); });
    connect(deleteButton, &QToolButton::clicked, this, [this] { deleteRecord(); });
    connect(saveLayoutAction, &QAction::triggered, this, [this] { saveLayout(); });
    connect(markDoneAction, &QAction::triggered, this, [this] { markDone(); });
    // These two only switch the reminders filter set by reload off or on; they are visible only
    // for reminders.
    connect(showAllAction, &QAction::triggered, this, [this] { records_.setFiltered(false); });
    connect(showOpenAction, &QAction::triggered, this, [this] { records_.setFiltered(true); });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { showMemo(); });
}

bool CustomerRecordsPanel::isOpen() const {
    // isHidden reads the body's own flag, so the panel counts as open even while the window
    // holding it is not shown.
    return !body->isHidden();
}

void CustomerRecordsPanel::setOpen(bool open) {
    // Keeps the button in step when setOpen is called directly; the toggled signal then re-enters
    // setOpen with the same value, and the check stops it there.
    if (hotSpot->isChecked() != open) hotSpot->setChecked(open);
    body->setVisible(open);
    hotSpot->setArrowType(open ? Qt::DownArrow : Qt::UpArrow);
    if (open) {
        // Opening with no kind selected picks the first row, whose change signal selects kind 0.
        if (!kinds->currentItem()) kinds->setCurrentItem(kinds->topLevelItem(0));
        reload();
    } else {
        // Closing releases the records and clears the memo, so a closed panel holds no open query.
        records_.close();
        memo->clear();
    }
}

void CustomerRecordsPanel::setCustomer(const QString& code) {
    customer_ = code;
    // While the panel is closed only the code is kept; the next open loads that customer.
    if (isOpen()) reload();
}

const CustomerRecordKind& CustomerRecordsPanel::currentKind() const {
    return customerRecordKinds().at(kind_);
}

void CustomerRecordsPanel::selectKind(int index) {
    // Indexes out of range are ignored and kind_ stays unchanged.
    if (index < 0 || index >= customerRecordKinds().size()) return;
    kind_ = index;
    // The tree is moved only when it differs, so the currentItemChanged it raises calls selectKind
    // once more and then stops.
    if (kinds->currentItem() != kinds->topLevelItem(index))
        kinds->setCurrentItem(kinds->topLevelItem(index));
    if (isOpen()) reload();
}

void CustomerRecordsPanel::reload() {
    const CustomerRecordKind& kind = currentKind();
    kindCaption->setText(QString::fromUtf8(kind.node));
    memo->setVisible(kind.hasMemo);
    const bool reminders = isReminders(kind);
    // The reminder-only actions are shown or hidden for each kind.
    for (QAction* a : {markDoneAction, showAllAction, showOpenAction})
        a->setVisible(reminders);
    try {
        // When the open fails, the warning is shown and records_ and the grid keep their previous
        // rows.
        records_ = dm().db().open(customerRecordsSql(kind, customer_));
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    if (reminders) {
        // Reminders open showing only rows whose yiban is kOpenReminder; "显示全部" lifts the filter.
        records_.setFilter("yiban = " + QStringLiteral("'%1'").arg(kOpenReminder));
        records_.setFiltered(true);
    }
    QList<GridColumnDef> columns;
    for (const RecordColumn& c : kind.columns) {
        const QString field = QString::fromUtf8(c.column);
        const QString title = QString::fromUtf8(c.title);
        // txshijian is shown as time of day only, so a stored date-time at 14:05:09 displays
        // "14:05:09"; a null value stays empty.
        if (field == QLatin1String("txshijian")) {
            columns << GridColumnDef::computed(field, title, [](const GridSource& s, int row) {
                const QVariant v = s.value(row, s.columnIndex("txshijian"));
                return v.isValid() ? QVariant(v.toDateTime().time().toString("hh:mm:ss"))
                                   : QVariant();
            });
        } else {
            columns << GridColumnDef::data(field, title);
        }
    }
    grid->setResultSet(records_, columns);
    grid->setReadOnly(true);
    restoreLayout();
    showMemo();
}

void CustomerRecordsPanel::restoreLayout() {
    const QString section = QString::fromUtf8(currentKind().node);
    if (QFile::exists(recordsLayoutPath())) {
        // Falls back to fitting column widths when the file is missing, the section is absent, or
        // the grid rejects the saved layout.
        if (const auto layout = GridLayoutStore(recordsLayoutPath()).restore(section))
            if (grid->applyLayout(*layout)) return;
    }
    grid->fitColumnWidths();
}

void CustomerRecordsPanel::saveLayout() {
    const bool saved = GridLayoutStore(recordsLayoutPath())
                           .save(QString::fromUtf8(currentKind().node), grid->columnLayout());
    // Reports whether the store wrote the section.
    showInfo(QString::fromUtf8(saved ? kLayoutSavedMessage : kLayoutSaveFailedMessage));
}

void CustomerRecordsPanel::showMemo() {
    // The memo is emptied for kinds without beizhu and when there is no current row.
    if (!currentKind().hasMemo || !records_.isOpen() || records_.isEmpty()) {
        memo->clear();
        return;
    }
    memo->setPlainText(records_.asString("beizhu"));
}

int CustomerRecordsPanel::openEntryWindow(int mode) {
    // Mode 1 edits the current record and passes its id; mode 0 passes an invalid id for a new
    // record.
    const QVariant id = mode == 1 ? records_.value("id") : QVariant();
    const QString code = customer_;
    // The entry window leaves the id of the record it wrote in its "recordId" when it closes
    // with OK, so that the list can show that record after reading the rows again.
    QVariant written;
    const int result = WindowOpener::instance().run(
        QString::fromUtf8(currentKind().entryWindow), window(),
        [mode, code, id, &written](QDialog* w) {
            w->setProperty("mode", mode);
            w->setProperty("khbianhao", code);
            w->setProperty("recordId", id);
            // The id is read into written at the moment of accept, and the code after run reads it
            // from there.
            QObject::connect(w, &QDialog::accepted, w,
                             [w, &written] { written = w->property("recordId"); });
        });
    // Only a non-negative result reloads. After an accept that left an id, the cursor moves to
    // that record.
    if (result >= 0) {
        reload();
        if (result == QDialog::Accepted && written.isValid()) showRecord(written);
    }
    return result;
}

void CustomerRecordsPanel::showRecord(const QVariant& id) {
    if (!records_.isOpen()) return;
    const int idColumn = records_.columnIndex("id");
    if (idColumn < 0) return;
    // Linear search by id. Ids are compared as 64-bit integers, so numeric variants of different
    // types still match. When no row matches, the current row stays where reload left it.
    for (int row = 0; row < records_.recordCount(); ++row) {
        if (records_.valueAt(row, idColumn).toLongLong() == id.toLongLong()) {
            grid->setCurrentRow(row);
            records_.setPosition(row);
            showMemo();
            return;
        }
    }
}

void CustomerRecordsPanel::newRecord() {
    if (!isOpen()) return;
    openEntryWindow(0);
}

void CustomerRecordsPanel::editRecord() {
    // A row with a null id is not opened for editing.
    if (!records_.isOpen() || records_.isEmpty() || records_.isNull("id")) return;
    openEntryWindow(1);
}

void CustomerRecordsPanel::deleteRecord() {
    if (!records_.isOpen() || records_.isEmpty()) return;
    // Asks before removing. A database error is shown, and the memo is refreshed either way.
    if (!askYesNo(QStringLiteral("确定要删除选中记录么？"), QStringLiteral("提示"))) return;
    try {
        records_.remove();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    showMemo();
}

void CustomerRecordsPanel::markDone() {
    // Acts only on reminders with a current row. The row is set to kDoneReminder and posted at
    // once, and a failed post is cancelled so the row leaves edit state.
    if (!isReminders(currentKind()) || !records_.isOpen() || records_.isEmpty()) return;
    try {
        records_.setValue("yiban", QString::fromUtf8(kDoneReminder));
        records_.post();
    } catch (const db::DbError& e) {
        records_.cancel();
        showWarning(e.message());
    }
}

}  // namespace jxc
