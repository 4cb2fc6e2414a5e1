/*
 * Defines one list window and one add dialog that serve both goods colours (table spys) and goods
 * models (table spxh); a static AttributeListDefinition supplies the table, the column, the texts
 * and two behaviour flags. The window opens the whole table, shows its id and attribute columns in
 * a read-only grid, and keeps a side box of chosen values. "新增" hands the window's query to
 * AttributeValueDialog, which appends a row to it. "删除" first asks attributeInUse whether any sp
 * row still holds the value. The choose button and grid double-clicks copy the current row's value
 * into the box, and confirm accepts the dialog with at most one value chosen.
 */
#include "masterdata/spattr_frm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

// A function-local static is built once on first call, so the references kept in def_ by the
// window and the dialog stay valid for the whole run. Colour sets both flags: its box allows only
// one pick while the goods dialog edits, and it drops an entry on double-click.
const AttributeListDefinition& colourListDefinition() {
    static const AttributeListDefinition d{"spyanse_frm",
                                           "商品颜色管理",
                                           "spys",
                                           "yanse",
                                           "spyanse_caozuo_frm",
                                           "颜色",
                                           "增加颜色",
                                           "颜色名称：",
                                           "颜色不能为空",
                                           "这种颜色已经使用过了",
                                           "添加颜色>>",
                                           "不能添加重复的颜色选项",
                                           true,
                                           true};
    return d;
}

// Same layout as the colour definition, but both flags are false. The model list therefore neither
// limits picks during goods editing nor removes box entries on double-click.
const AttributeListDefinition& modelListDefinition() {
    static const AttributeListDefinition d{"spxinghao_frm",
                                           "商品型号管理",
                                           "spxh",
                                           "xinghao",
                                           "spxinghao_caozuo_frm",
                                           "型号",
                                           "增加型号",
                                           "型号名称：",
                                           "型号不能为空",
                                           "这种型号已经使用过了",
                                           "添加型号>>",
                                           "不能添加重复的型号选项",
                                           false,
                                           false};
    return d;
}

// Looks for a single sp row whose attribute column equals the value, which is quoted into the SQL;
// any row at all means the value is in use. A DbError from the query is not caught here;
// deleteValue catches it.
bool attributeInUse(const AttributeListDefinition& def, const QString& value) {
    return !dm().db()
                .open(QString("select top 1 * from sp where %1=").arg(def.column) +
                      db::quoted(value))
                .isEmpty();
}

// The field takes its caption from the definition and accepts at most 50 characters. Only save()
// is wired to RzBitBtn1, so that button closes the dialog only after a successful append.
AttributeValueDialog::AttributeValueDialog(const AttributeListDefinition& def, db::ResultSet list,
                                           QWidget* parent)
    : TTb_caozuo_frm(parent), def_(def), list_(list) {
    setObjectName(def.dialogName);
    setWindowTitle(QString::fromUtf8(def.dialogCaption));
    RzPanel1->setText(QString::fromUtf8(def.dialogHeader));
    addField(TabSheet1, def.column, QString::fromUtf8(def.fieldCaption))->setMaxLength(50);
    connect(RzBitBtn1, &QPushButton::clicked, this, &AttributeValueDialog::save);
}

void AttributeValueDialog::save() {
    const QString value = field(def_.column)->text();
    // The emptiness check uses the trimmed text, but the untrimmed text is what gets stored. For
    // example, "  x " passes and is saved with its spaces.
    if (value.trimmed().isEmpty()) {
        showWarning(QString::fromUtf8(def_.emptyRefusal));
        return;
    }
    try {
        list_.append();
        list_.setValue(def_.column, value);
        list_.post();
    } catch (const db::DbError& e) {
        // Cancelling drops the half-made append so list_ is not left in insert state; the dialog
        // stays open for another try.
        list_.cancel();
        showWarning(e.message());
        return;
    }
    accept();
}

AttributeListWindow::AttributeListWindow(const AttributeListDefinition& def, QWidget* parent)
    : QDialog(parent), def_(def) {
    setObjectName(def.windowName);
    setWindowTitle(QString::fromUtf8(def.caption));
    // Builds the toolbar, then the grid and the chosen box side by side at a 2:1 stretch, then the
    // two bottom buttons and a status hint. Finally it opens the full table named by the
    // definition.
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName("RzToolbar1");
    const auto tool = [bar](const char* name, const char* text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        bar->addWidget(b);
        return b;
    };
    addButton = tool("RzToolButton1", "新增");
    deleteButton = tool("RzToolButton2", "删除");
    closeButton = tool("RzToolButton3", "退出");
    layout->addWidget(bar);

    auto* body = new QHBoxLayout;
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    body->addWidget(DBGridEh1, 2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    body->addWidget(ListBox1, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    chooseButton = new QPushButton(QString::fromUtf8(def.addButton), this);
    chooseButton->setObjectName("RzBitBtn2");
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    // Auto-default is turned off so that neither button becomes the default button that Enter
    // would press.
    for (QPushButton* b : {chooseButton, RzBitBtn1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->setObjectName("RzStatusBar1");
    status->showMessage(QStringLiteral("双击选择框删除"));
    layout->addWidget(status);

    query_ = dm().db().open(QString("select * from %1").arg(def.table));
    DBGridEh1->setResultSet(query_, {GridColumnDef::data("id", QStringLiteral("编号")),
                                     GridColumnDef::data(def.column, QStringLiteral("名称"))});
    DBGridEh1->fitColumnWidths();

    connect(addButton, &QToolButton::clicked, this, &AttributeListWindow::addValue);
    connect(deleteButton, &QToolButton::clicked, this, &AttributeListWindow::deleteValue);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(chooseButton, &QPushButton::clicked, this, &AttributeListWindow::chooseCurrent);
    connect(RzBitBtn1, &QPushButton::clicked, this, &AttributeListWindow::confirm);
    // Double-clicking a grid row copies its value straight into the box; an empty table adds
    // nothing.
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
        const QString v = currentValue();
        if (!query_.isEmpty()) ListBox1->addItem(v);
    });
    // What a box double-click does depends on the definition: the colour box deletes the item and
    // the model box ignores it.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (def_.listRemovesOnDoubleClick) delete item;
    });
    resize(520, 380);
}

// Returns an empty string rather than reading a closed query or a position past the last row.
QString AttributeListWindow::currentValue() const {
    if (!query_.isOpen() || query_.isEmpty() || query_.eof()) return {};
    return query_.asString(def_.column);
}

// The add dialog receives the window's query and appends to it; runModal takes ownership of the
// dialog.
void AttributeListWindow::addValue() {
    runModal(std::make_unique<AttributeValueDialog>(def_, query_, this));
}

// The in-use check against sp runs before removal. A DbError from either the check or the remove
// is shown as a warning instead of escaping the slot.
void AttributeListWindow::deleteValue() {
    if (query_.isEmpty()) return;
    try {
        if (attributeInUse(def_, currentValue())) {
            showWarning(QString::fromUtf8(def_.inUse));
            return;
        }
        query_.remove();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void AttributeListWindow::chooseCurrent() {
    if (query_.isEmpty()) return;
    // While the goods dialog edits an item, a colour list accepts only one chosen value, so a
    // second pick is refused once the box holds one.
    if (def_.editLimit && goodsEditing && ListBox1->count() > 0) {
        showWarning(QStringLiteral("修改只能选填一种颜色"));
        return;
    }
    const QString v = currentValue();
    // Uses an exact, case-sensitive match; a value already in the box is refused.
    if (!ListBox1->findItems(v, Qt::MatchExactly).isEmpty()) {
        showWarning(QString::fromUtf8(def_.duplicate));
        return;
    }
    ListBox1->addItem(v);
}

void AttributeListWindow::confirm() {
    // Two or more chosen values are refused. Zero or one closes the dialog as accepted.
    if (ListBox1->count() >= 2) {
        showWarning(QStringLiteral("只能选填一种颜色"));
        return;
    }
    accept();
}

}  // namespace jxc
