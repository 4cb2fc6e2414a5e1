#include "masterdata/tb_jiben_frm.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/application.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "masterdata/gridsave.h"

namespace jxc {

int runModal(std::unique_ptr<QDialog> dialog) {
    if (!dialog) return -1;
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(dialog.get());
    return dialog->exec();
}

TTB_jiben_frm::TTB_jiben_frm(QWidget* parent) : QDialog(parent) {
    // Enter searches in the search box and chooses in the rows.
    setProperty(kEnterHasMeaning, true);
    setObjectName("TB_jiben_frm");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName("RzToolbar1");
    RzToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto addButton = [this](const char* name, const char* text) {
        auto* b = new QToolButton(RzToolbar1);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(60, 40);
        RzToolbar1->addWidget(b);
        return b;
    };
    RzToolButton1 = addButton("RzToolButton1", "添加");
    RzToolButton3 = addButton("RzToolButton3", "修改");
    RzToolButton2 = addButton("RzToolButton2", "删除");
    // The banner picture behind the toolbar, when the program folder has it.
    const QPixmap banner(dm().programFolder() + "/data/image/top.bmp");
    if (!banner.isNull()) {
        QPalette pal = RzToolbar1->palette();
        pal.setBrush(QPalette::Window, QBrush(banner));
        RzToolbar1->setPalette(pal);
        RzToolbar1->setAutoFillBackground(true);
    }
    layout->addWidget(RzToolbar1);

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName("RzPanel2");
    auto* search = new QHBoxLayout(RzPanel2);
    search->setContentsMargins(4, 2, 4, 2);
    RzEdit1 = new QLineEdit(RzPanel2);
    RzEdit1->setObjectName("RzEdit1");
    RzEdit1->setMaximumWidth(240);
    RzBitBtn1 = new QPushButton(QStringLiteral("查找"), RzPanel2);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("全部"), RzPanel2);
    RzBitBtn2->setObjectName("RzBitBtn2");
    search->addWidget(RzEdit1);
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        // No button of the list is a default button: Enter belongs to the search box.
        b->setAutoDefault(false);
        search->addWidget(b);
    }
    search->addStretch();
    layout->addWidget(RzPanel2);
    RzEdit1->installEventFilter(this);

    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName("RzPageControl1");
    RzPageControl1->setFixedWidth(143);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    RzTreeView1 = new QTreeWidget(TabSheet1);
    RzTreeView1->setObjectName("RzTreeView1");
    RzTreeView1->setHeaderHidden(true);
    page->addWidget(RzTreeView1);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("树1"));
    body->addWidget(RzPageControl1);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    body->addWidget(DBGridEh1, 1);
    layout->addLayout(body, 1);

    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName("RzStatusBar1");
    layout->addWidget(RzStatusBar1);

    // The grid brings "隐藏选中列", "显示全部列" and "保存布局"; the list adds "修改显示列".
    QMenu* menu = DBGridEh1->popupMenu();
    const QList<QAction*> items = menu->actions();
    hideColumnAction = items.value(0);
    showAllColumnsAction = items.value(1);
    saveLayoutAction = items.value(2);
    changeTitlesAction = menu->addAction(QStringLiteral("修改显示列"));
    changeTitlesAction->setObjectName("changeTitlesAction");
    menu->addSeparator();

    connect(RzBitBtn1, &QPushButton::clicked, this, &TTB_jiben_frm::search);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TTB_jiben_frm::showAll);
    connect(RzToolButton1, &QToolButton::clicked, this, [this] { addRecord(); });
    connect(RzToolButton3, &QToolButton::clicked, this, [this] { editRecord(); });
    connect(RzToolButton2, &QToolButton::clicked, this, [this] { deleteRecord(); });
    DBGridEh1->setDeleteKey([this] {
        if (RzToolButton2->isVisible() && RzToolButton2->isEnabled()) deleteRecord();
    });
    connect(changeTitlesAction, &QAction::triggered, this, [this] { changeTitles(); });

    hideTabs();
    // Tab walks the search box, its buttons, the tree and the rows; the hidden tabs take no
    // focus (they would hold Tab on "全部").
    RzPageControl1->setFocusPolicy(Qt::NoFocus);
    RzPageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabOrder({RzEdit1, RzBitBtn1, RzBitBtn2, RzTreeView1, DBGridEh1->view()});
}

TTB_jiben_frm::~TTB_jiben_frm() = default;

void TTB_jiben_frm::hideTabs() {
    // The pane shows only its active page; owners switch pages themselves.
    RzPageControl1->tabBar()->hide();
}

QWidget* TTB_jiben_frm::addTreePage(const QString& title) {
    auto* p = new QWidget;
    RzPageControl1->addTab(p, title);
    hideTabs();
    return p;
}

void TTB_jiben_frm::setToolButtonVisible(QToolButton* button, bool on) {
    for (QAction* a : RzToolbar1->actions())
        if (RzToolbar1->widgetForAction(a) == button) a->setVisible(on);
    button->setVisible(on);
}

void TTB_jiben_frm::setTreeVisible(bool on) {
    RzPageControl1->setVisible(on);
}

void TTB_jiben_frm::openList(const QString& sql, const QList<GridColumnDef>& columns,
                             const QString& titleSection) {
    titleSection_ = titleSection;
    // Large lists show their first page at once and fill the rest while the window is in use.
    ADOQuery = dm().db().openFirstRows(sql, kListFirstRows);
    DBGridEh1->setResultSet(ADOQuery, columns);
    DBGridEh1->setTitlesFromSection(titleSection);
    DBGridEh1->setFooterVisible(true);
    // TColor 0xCAFFF4 is blue-green-red: a pale yellow green.
    DBGridEh1->setFooterColor(QColor(0xF4, 0xFF, 0xCA));
    DBGridEh1->setFooter("bianhao", FooterKind::Text, QStringLiteral("合计："));
    DBGridEh1->setFooter("mingcheng", FooterKind::Count);
}

void TTB_jiben_frm::openList(const QString& sql, const QStringList& fields,
                             const QString& titleSection) {
    QList<GridColumnDef> columns;
    for (const QString& f : fields)
        columns << GridColumnDef::data(f);
    openList(sql, columns, titleSection);
}

void TTB_jiben_frm::fitToScreen() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const int w = int(0.9 * area.width());
    const int h = int(0.85 * area.height());
    resize(w, h);
    // Centred on the work area, which need not start at the screen's corner.
    move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2);
}

void TTB_jiben_frm::restoreLayout() {
    DBGridEh1->restoreLayout(objectName());
    afterLayoutRestored();
}

void TTB_jiben_frm::search() {
    applyKeywordFilter(ADOQuery, RzEdit1->text());
}

void TTB_jiben_frm::showAll() {
    if (!ADOQuery.isOpen()) return;
    ADOQuery.setFilter({});
    ADOQuery.setFiltered(false);
}

void TTB_jiben_frm::exportList() {
    if (!ADOQuery.isOpen()) return;
    saveGridWithDialog(DBGridEh1, this);
}

QString TTB_jiben_frm::exportListTo(const QString& baseName, ExportFormat format) {
    if (!ADOQuery.isOpen()) return {};
    // A spreadsheet is written as .xlsx: an .xls name on .xlsx content makes spreadsheet
    // programs warn about the file.
    const char* ext = format == ExportFormat::Xlsx   ? "xlsx"
                      : format == ExportFormat::Html ? "htm"
                                                     : "txt";
    const QString path = baseName + "." + QLatin1String(ext);
    QString error;
    if (!DBGridEh1->exportTo(path, format, &error)) {
        showWarning(error);
        return {};
    }
    return path;
}

std::unique_ptr<QDialog> TTB_jiben_frm::createRecordDialog(int) {
    return nullptr;
}

std::unique_ptr<QDialog> TTB_jiben_frm::createTitleDialog() {
    return nullptr;
}

bool TTB_jiben_frm::hasCurrentRecord() {
    // The grid keeps the cursor on a row it shows; its filter row may show none.
    return ADOQuery.isOpen() && !ADOQuery.isEmpty() && DBGridEh1->model()->rowCount() > 0;
}

bool TTB_jiben_frm::canDeleteRecord(const QString&) {
    return true;
}

QString TTB_jiben_frm::deleteRefusal() const {
    return QStringLiteral("此商品有相关连接，不能删除");
}

void TTB_jiben_frm::addRecord() {
    if (runModal(createRecordDialog(0)) >= 0) restoreLayout();
}

void TTB_jiben_frm::editRecord() {
    if (!hasCurrentRecord()) return;
    if (runModal(createRecordDialog(1)) >= 0) restoreLayout();
}

void TTB_jiben_frm::deleteRecord() {
    if (!hasCurrentRecord()) return;
    const QString code = ADOQuery.asString("bianhao");
    try {
        if (!canDeleteRecord(code)) {
            showWarning(deleteRefusal());
            return;
        }
        if (!askYesNo(QString::fromUtf8(kDeleteQuestion), QString::fromUtf8(kDeleteCaption)))
            return;
        ADOQuery.remove();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void TTB_jiben_frm::changeTitles() {
    if (runModal(createTitleDialog()) >= 0) restoreLayout();
}

bool TTB_jiben_frm::event(QEvent* e) {
    // Every activation, the return from a dialog opened here included, brings the saved
    // layout back.
    if (e->type() == QEvent::WindowActivate) restoreLayout();
    return QDialog::event(e);
}

void TTB_jiben_frm::showEvent(QShowEvent* e) {
    if (!fitted_) {
        fitted_ = true;
        fitToScreen();
        // A list opens in its search box: type, Down into the rows, Enter chooses.
        if (RzPanel2->isVisibleTo(this)) RzEdit1->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

bool TTB_jiben_frm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == RzEdit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            return true;  // consumed: the window must not take it as its default button
        }
        if (key == Qt::Key_Down) {
            // Into the rows found, on the first one unless one is chosen already.
            QTableView* rows = DBGridEh1->view();
            rows->setFocus(Qt::OtherFocusReason);
            if (!rows->currentIndex().isValid() && rows->model() && rows->model()->rowCount() > 0)
                DBGridEh1->setCurrentRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace jxc
