/*
 * Builds a read-only dialog for one stored transfer, with a header of line edits, a DataGrid of
 * its lines, and print, print-design and back buttons. The constructor lays everything out and
 * binds the grid to an empty line query, so the columns and footer exist before any transfer is
 * chosen. showDocument then reads the header and lines by their liushuihao, rebinds the grid, and
 * fills the edits, turning warehouse and salesperson codes into names through nameIn. print and
 * design each fill a fresh ReportEngine from the stored number, so they only name a transfer after
 * showDocument has run.
 */
#include "documents/diaoboz_xx_frm.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/windowopener.h"
#include "documents/goodscolumns.h"
#include "documents/transferreports.h"
#include "reports/reportengine.h"

namespace jxc::documents {

namespace {

// The table name is written into the statement text, while the code goes in as a bound parameter;
// an empty code skips the query and gives an empty string.
QString nameIn(const char* table, const QString& code) {
    if (code.isEmpty()) return {};
    const QVariant name = dm().db().scalar(
        QStringLiteral("select mingcheng from %1 where bianhao = ?").arg(QLatin1String(table)),
        {code});
    return name.toString();
}

}  // namespace

Tdiaoboz_xx_frm::Tdiaoboz_xx_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("diaoboz_xx_frm");
    setWindowTitle(QStringLiteral("调拨单查看"));
    // QDialog shows no minimize or maximize buttons by default, so they are added to the existing
    // flags.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    bannerLabel = new QLabel(QStringLiteral("-----调拨单查看-----"), this);
    bannerLabel->setObjectName("bannerLabel");
    bannerLabel->setAlignment(Qt::AlignCenter);
    QFont bannerFont = bannerLabel->font();
    // The banner is 1.6 times the default size, so a 9 pt font becomes 14.4 pt.
    bannerFont.setPointSizeF(bannerFont.pointSizeF() * 1.6);
    bannerFont.setBold(true);
    bannerLabel->setFont(bannerFont);
    layout->addWidget(bannerLabel);

    // Each header field is read-only and takes focus only by mouse, so Tab never stops on it, but
    // its text can still be selected.
    const auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    const auto label = [this](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    ck0 = field("ck0");
    ck1 = field("ck1");
    bianhao = field("bianhao");
    zddanjuhao = field("zddanjuhao");
    riqi = field("riqi");
    ywy = field("ywy");
    bz = field("bz");
    auto* head = new QGridLayout;
    head->addWidget(label("调出仓库："), 0, 0);
    head->addWidget(ck0, 0, 1);
    head->addWidget(label("调入仓库："), 0, 2);
    head->addWidget(ck1, 0, 3);
    head->addWidget(label("编号："), 0, 4);
    head->addWidget(bianhao, 0, 5);
    head->addWidget(label("自定义编号："), 1, 0);
    head->addWidget(zddanjuhao, 1, 1);
    head->addWidget(label("日期："), 1, 2);
    head->addWidget(riqi, 1, 3);
    // Only the edit columns stretch, so the labels keep their natural width and the three edits
    // share any extra space equally.
    for (int c : {1, 3, 5})
        head->setColumnStretch(c, 1);
    layout->addLayout(head);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("spmingcheng");
    // The grid is read-only here, so its popup menu keeps only the action titled "保存布局" and drops
    // every other one.
    QMenu* menu = DBGridEh1->popupMenu();
    for (QAction* a : menu->actions())
        if (a->text() != QStringLiteral("保存布局")) menu->removeAction(a);
    layout->addWidget(DBGridEh1, 1);

    auto* foot = new QGridLayout;
    foot->addWidget(label("经办业务员："), 0, 0);
    foot->addWidget(ywy, 0, 1);
    foot->addWidget(label("备注："), 0, 2);
    foot->addWidget(bz, 0, 3);
    // The remark edit gets three times the stretch of the salesperson edit.
    foot->setColumnStretch(1, 1);
    foot->setColumnStretch(3, 3);
    layout->addLayout(foot);

    auto* buttons = new QHBoxLayout;
    printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName("printButton");
    designButton = new QPushButton(QStringLiteral("打印设置"), this);
    designButton->setObjectName("designButton");
    backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName("backButton");
    buttons->addStretch();
    for (QPushButton* b : {printButton, designButton, backButton}) {
        // Without this, QDialog would treat these buttons as auto-default, and Enter in the dialog
        // could press "打印".
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    hideColumnPane = new QLabel(QStringLiteral("隐藏列"), this);
    hideColumnPane->setObjectName("hideColumnPane");
    hideColumnPane->setToolTip(QStringLiteral("双击隐藏表格中选中的列"));
    // Double clicks on this pane are caught in eventFilter below.
    hideColumnPane->installEventFilter(this);
    statusBar->addWidget(hideColumnPane);
    layout->addWidget(statusBar);

    connect(printButton, &QPushButton::clicked, this, &Tdiaoboz_xx_frm::print);
    connect(designButton, &QPushButton::clicked, this, &Tdiaoboz_xx_frm::design);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);

    // "1=2" matches no row but still gives the diaoboc columns, so the grid can build its columns
    // before a transfer is shown; lines() returns this empty set until then.
    lines_ = dm().db().open(QStringLiteral("select * from diaoboc where 1=2"));
    DBGridEh1->setResultSet(lines_, lineColumns());
    DBGridEh1->setFooterVisible(true);
    // The saved grid layout is stored under the dialog's object name, and showDocument restores it
    // under the same name.
    DBGridEh1->setLayoutName(objectName());
}

Tdiaoboz_xx_frm::~Tdiaoboz_xx_frm() = default;

// The goods columns are built against dm().goodsLookup() on every call; only the quantity column
// sums in the footer.
QList<GridColumnDef> Tdiaoboz_xx_frm::lineColumns() const {
    db::ResultSet& goods = dm().goodsLookup();
    QList<GridColumnDef> cols;
    cols << goodsNameColumn(goods);
    GridColumnDef quantity = GridColumnDef::data("shuliang", QStringLiteral("调拨数量"));
    quantity.footer = FooterKind::Sum;
    cols << quantity;
    cols << goodsDetailColumns(goods);
    cols << GridColumnDef::data("xh", QStringLiteral("计算规格"));
    return cols;
}

// number_ is set even when no header is found, and the lines are read before the header is
// checked, so print and design still use this number and the grid shows any lines stored under it.
bool Tdiaoboz_xx_frm::showDocument(const QString& number) {
    number_ = number;
    db::Database& db = dm().db();
    db::ResultSet header =
        db.open(QStringLiteral("select * from diaoboz where liushuihao = ?"), {number});
    lines_ = db.open(QStringLiteral("select * from diaoboc where liushuihao = ?"), {number});
    DBGridEh1->setResultSet(lines_, lineColumns());
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->restoreLayout(objectName());
    if (header.isEmpty()) {
        for (QLineEdit* e : {ck0, ck1, bianhao, zddanjuhao, riqi, ywy, bz})
            e->clear();
        return false;
    }
    // Only the first header row is used.
    header.first();
    ck0->setText(nameIn("ck", header.asString("ckbianhao0")));
    ck1->setText(nameIn("ck", header.asString("ckbianhao1")));
    bianhao->setText(header.asString("liushuihao"));
    zddanjuhao->setText(header.asString("zddanjuhao"));
    // The date is shown as year-month-day with zero padding.
    riqi->setText(header.asDate("riqi").toString(QStringLiteral("yyyy-MM-dd")));
    ywy->setText(nameIn("yewuyuan", header.asString("jbywybianhao")));
    bz->setText(header.asString("beizhu"));
    return true;
}

// The report content comes entirely from prepareTransferReport for the stored number, not from the
// widgets on screen.
void Tdiaoboz_xx_frm::fillReport(reports::ReportEngine& engine) const {
    prepareTransferReport(engine, dm(), number_);
}

// Each press builds a new engine, so nothing carries over between previews.
void Tdiaoboz_xx_frm::print() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.show(this);
}

void Tdiaoboz_xx_frm::design() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.design(this);
}

// placeAsList runs on the first show only, so a window the user has moved or resized keeps its
// geometry when shown again.
void Tdiaoboz_xx_frm::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

bool Tdiaoboz_xx_frm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the double click, so the label does no further handling of it.
    if (watched == hideColumnPane && event->type() == QEvent::MouseButtonDblClick) {
        DBGridEh1->hideSelectedColumn();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc::documents
