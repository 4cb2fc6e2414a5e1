/*
 * Shows the operation journal in a dialog. The filter widgets fill a JournalFilter, journalListSql
 * turns it into a statement with bound values over czrz, and query binds the result to the grid
 * under fixed column titles. Viewing a deletion entry reads the snapshot kept in its nr text and
 * opens it read-only in the document's own view window, or in a plain table dialog when the header
 * table maps to no document kind. The chain check runs journal::verify and puts its message both
 * in a label and in a message box.
 */
#include "documents/czrz_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/documentlists.h"
#include "documents/tb_xx_frm.h"
#include "masterdata/gridsave.h"

namespace jxc::documents {

namespace {

// The journal kind constants are char strings decoded as UTF-8 into QString for the combo box and
// the bound values.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// This list is built once, and its order is the order of the 类别 combo after 全部.
const QStringList& kinds() {
    namespace k = journal::kind;
    static const QStringList all{
        u(k::Posting), u(k::Deletion),    u(k::Settlement), u(k::OtherMoney), u(k::Transfer),
        u(k::Count),   u(k::Conversion),  u(k::Price),      u(k::BelowCost),  u(k::Drawer),
        u(k::Login),   u(k::LoginFailed), u(k::Users),      u(k::Rights),     u(k::Clearing),
        u(k::Restore), u(k::Upgrade)};
    return all;
}

// The rows of a document without a view of its own (transfers, orders, other income and
// expenses), table by table, read-only.
void showKeptRows(QWidget* parent, const journal::Snapshot& s, const QString& note) {
    QDialog dialog(parent);
    dialog.setObjectName("deletedRows");
    dialog.setWindowTitle(QStringLiteral("已删除的单据"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(note, &dialog));
    // Columns come from the first row's keys. A QVariantMap keeps its keys sorted, so the columns
    // are alphabetical, and a later row that lacks a key shows an empty cell. A table with no rows
    // gets neither a label nor a grid.
    const auto table = [&](const QString& name, const QList<QVariantMap>& rows) {
        if (rows.isEmpty()) return;
        QStringList columns = rows.first().keys();
        auto* grid = new QTableWidget(int(rows.size()), int(columns.size()), &dialog);
        grid->setHorizontalHeaderLabels(columns);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setTabKeyNavigation(false);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant v = rows[r].value(columns[c]);
                // Dates print as yyyy-MM-dd; every other value takes QVariant's own text form.
                const QString text = v.typeId() == QMetaType::QDate
                                         ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                         : v.toString();
                grid->setItem(r, c, new QTableWidgetItem(text));
            }
        grid->resizeColumnsToContents();
        layout->addWidget(new QLabel(name + QStringLiteral("："), &dialog));
        layout->addWidget(grid, 1);
    };
    table(s.headerTable, s.header);
    table(s.lineTable, s.lines);
    auto* close = new QPushButton(QStringLiteral("返回"), &dialog);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog.resize(900, 480);
    // The dialog is modal, so the function returns only after 返回 is pressed or the dialog is
    // closed.
    dialog.exec();
}

}  // namespace

QString journalListSql(const JournalFilter& f, QVariantList& values) {
    QString sql = QStringLiteral(
        "select id,sj,lx,dj,djh,dw,je,czy,gzz,nr from czrz where sj >= ? and sj < ?");
    // The end is exclusive at midnight after the to day, so every time of day on the last day is
    // included.
    values = {QVariant(f.from.startOfDay()), QVariant(f.to.addDays(1).startOfDay())};
    if (!f.user.isEmpty()) {
        sql += QStringLiteral(" and czy = ?");
        values << f.user;
    }
    if (!f.kind.isEmpty()) {
        sql += QStringLiteral(" and lx = ?");
        values << f.kind;
    }
    if (!f.number.isEmpty()) {
        sql += QStringLiteral(" and djh like ?");
        // This is a contains match: the text 123 becomes %123%. The wildcards go into the bound
        // value, not into the statement.
        values << QStringLiteral("%") + f.number + QStringLiteral("%");
    }
    if (f.unusualOnly) {
        namespace k = journal::kind;
        // Unusual entries are those of the Deletion, BelowCost and LoginFailed kinds, plus Drawer
        // entries whose djh is null or empty. This adds four bound values, in that order.
        sql += QStringLiteral(" and (lx in (?,?,?) or (lx = ? and (djh is null or djh = '')))");
        values << u(k::Deletion) << u(k::BelowCost) << u(k::LoginFailed) << u(k::Drawer);
    }
    return sql + QStringLiteral(" order by xh");
}

bool showDeletedDocument(QWidget* parent, const QString& detail, const QString& note) {
    const journal::Snapshot s = journal::readSnapshot(detail);
    // An unreadable snapshot, or one with no header rows, returns false, and viewSelected then
    // falls back to the text summary.
    if (!s.isValid() || s.header.isEmpty()) return false;
    // Only header tables that kindOfTable maps to a document kind have a view window to open.
    if (const std::optional<DocumentKind> kind = kindOfTable(s.headerTable)) {
        // The view window is opened by its name, and only a TB_xx_frm passed to the callback
        // receives the snapshot. Any result of run that is not negative counts as shown.
        return WindowOpener::instance().run(QString::fromUtf8(listInfo(*kind).viewWindow), parent,
                                            [&](QDialog* d) {
                                                if (auto* view = qobject_cast<TB_xx_frm*>(d))
                                                    view->showDeleted(s, note);
                                            }) >= 0;
    }
    // Tables with no document kind are shown as plain rows and still count as shown.
    showKeptRows(parent, s, note);
    return true;
}

Tczrz_frm::Tczrz_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("czrz_frm");
    setWindowTitle(QStringLiteral("操作日志"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    fromDate = makeDateEdit("fromDate", this);
    toDate = makeDateEdit("toDate", this);
    czy = new QComboBox(this);
    czy->setObjectName("czy");
    // The combo is editable so that a user missing from the journal can be typed in; query trims
    // the text.
    czy->setEditable(true);
    czy->setMinimumContentsLength(8);
    lx = new QComboBox(this);
    lx->setObjectName("lx");
    // Index 0 stands for all kinds and is never used as a filter value.
    lx->addItem(QStringLiteral("全部"));
    lx->addItems(kinds());
    djh = new QLineEdit(this);
    djh->setObjectName("djh");
    unusual = new QCheckBox(QStringLiteral("只看异常"), this);
    unusual->setObjectName("unusual");
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName("queryButton");
    queryButton->setDefault(true);
    const auto label = [this](const char* text) { return new QLabel(u(text), this); };
    filters->addWidget(label("从："));
    filters->addWidget(fromDate);
    filters->addWidget(label("到："));
    filters->addWidget(toDate);
    filters->addWidget(label("操作员："));
    filters->addWidget(czy);
    filters->addWidget(label("类别："));
    filters->addWidget(lx);
    filters->addWidget(label("单据号："));
    filters->addWidget(djh, 1);
    filters->addWidget(unusual);
    filters->addWidget(queryButton);
    layout->addLayout(filters);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("nr");
    layout->addWidget(DBGridEh1, 1);

    auto* buttons = new QHBoxLayout;
    checkResult = new QLabel(this);
    checkResult->setObjectName("checkResult");
    checkResult->setWordWrap(true);
    buttons->addWidget(checkResult, 1);
    viewButton = new QPushButton(QStringLiteral("查看"), this);
    viewButton->setObjectName("viewButton");
    exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName("exportButton");
    checkButton = new QPushButton(QStringLiteral("核对日志"), this);
    checkButton->setObjectName("checkButton");
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName("backButton");
    for (QPushButton* b : {viewButton, exportButton, checkButton, back})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(queryButton, &QPushButton::clicked, this, &Tczrz_frm::query);
    connect(viewButton, &QPushButton::clicked, this, &Tczrz_frm::viewSelected);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { saveGridWithDialog(DBGridEh1, this); });
    connect(checkButton, &QPushButton::clicked, this, &Tczrz_frm::checkChain);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &Tczrz_frm::viewSelected);

    try {
        // The leading empty item means everyone. A missing czrz table or a database error leaves
        // only that item, and the window still opens.
        czy->addItem(QString());
        if (dm().db().tableExists(QStringLiteral("czrz"))) {
            db::ResultSet users =
                dm().db().open(QStringLiteral("select distinct czy from czrz order by czy"));
            for (int r = 0; r < users.recordCount(); ++r)
                if (!users.valueAt(r, 0).toString().isEmpty())
                    czy->addItem(users.valueAt(r, 0).toString());
        }
    } catch (const db::DbError&) {
    }
    setMinimumSize(1000, 600);
    // The window queries once on construction, using whatever dates the date edits start with.
    query();
}

void Tczrz_frm::query() {
    JournalFilter f;
    f.from = fromDate->date();
    f.to = toDate->date();
    // An empty trimmed user, kind index 0 or an empty number adds no condition to the statement.
    f.user = czy->currentText().trimmed();
    f.kind = lx->currentIndex() > 0 ? lx->currentText() : QString();
    f.number = djh->text().trimmed();
    f.unusualOnly = unusual->isChecked();
    try {
        // journal::ensureTables runs before every query, ahead of building the statement.
        journal::ensureTables(dm().db());
        QVariantList values;
        const QString sql = journalListSql(f, values);
        rows_ = dm().db().open(sql, values);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("查询失败：") + e.message());
        // On failure rows_ is not reassigned and the grid is not rebound, so it keeps its previous
        // rows.
        return;
    }
    // Only the amount column gets two decimals; the other columns use the grid's defaults.
    GridColumnDef amount = GridColumnDef::data("je", QStringLiteral("金额"));
    amount.decimals = 2;
    DBGridEh1->setResultSet(rows_, {GridColumnDef::data("id", QStringLiteral("序号")),
                                    GridColumnDef::data("sj", QStringLiteral("时间")),
                                    GridColumnDef::data("lx", QStringLiteral("类别")),
                                    GridColumnDef::data("dj", QStringLiteral("单据")),
                                    GridColumnDef::data("djh", QStringLiteral("单据号")),
                                    GridColumnDef::data("dw", QStringLiteral("往来单位")), amount,
                                    GridColumnDef::data("czy", QStringLiteral("操作员")),
                                    GridColumnDef::data("gzz", QStringLiteral("工作站")),
                                    GridColumnDef::data("nr", QStringLiteral("内容"))});
}

void Tczrz_frm::viewSelected() {
    const int row = DBGridEh1->currentRow();
    // The grid's current row indexes rows_ directly. When no row is selected, or the row is past
    // the end, a hint is shown instead.
    if (row < 0 || row >= rows_.recordCount()) {
        showInfo(QStringLiteral("请先选择一条记录"));
        return;
    }
    // This reads a column by its name in the chosen row.
    const auto at = [&](const char* c) {
        return rows_.valueAt(row, rows_.columnIndex(QString::fromLatin1(c)));
    };
    const QString kind = at("lx").toString();
    const QString when = at("sj").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Only deletion entries try the document view. If their nr holds no usable snapshot, they fall
    // through to the text summary below.
    if (kind == u(journal::kind::Deletion)) {
        const QString note = QStringLiteral("此单据已于 %1 由 %2 在 %3 删除")
                                 .arg(when, at("czy").toString(), at("gzz").toString());
        if (showDeletedDocument(this, at("nr").toString(), note)) return;
    }
    // The summary shows time, kind and user on one line, the document and its number on the next,
    // then the nr text.
    showInfo(QStringLiteral("%1  %2  %3\n%4 %5\n%6")
                 .arg(when, kind, at("czy").toString(), at("dj").toString(), at("djh").toString(),
                      at("nr").toString()),
             QStringLiteral("操作日志"));
}

QString Tczrz_frm::checkChain() {
    QString text;
    try {
        // A database error becomes the message text, so the label and the box are filled either
        // way and the same text is returned.
        text = journal::checkMessage(journal::verify(dm().db()));
    } catch (const db::DbError& e) {
        text = QStringLiteral("核对失败：") + e.message();
    }
    checkResult->setText(text);
    showInfo(text, QStringLiteral("核对日志"));
    return text;
}

void Tczrz_frm::showEvent(QShowEvent* event) {
    // The window is placed only on its first show, so a position the user gives it survives hiding
    // and showing again.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

}  // namespace jxc::documents
