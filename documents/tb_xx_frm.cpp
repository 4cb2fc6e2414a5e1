/*
 * A read-only dialog that shows one stored trade document: warehouse, partner, number and date
 * above a grid of lines, with amounts, discount and the saved "差额为优惠" choice below. The
 * constructor builds the widgets from the kind's ListInfo. showDocument reads the document from
 * the main database. showDeleted first rebuilds a journal snapshot in an in-memory database held
 * by kept_, then reads it the same way. Both go through showFrom, which sets number_, header_ and
 * lines_. print, design and the receipt reprint all use number_, so a document has to be shown
 * before they do anything useful.
 */
#include "documents/tb_xx_frm.h"

#include <QCheckBox>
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
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/windowopener.h"
#include "documents/documentlists.h"
#include "documents/goodscolumns.h"
#include "documents/jinhuo_xs_frm.h"
#include "documents/sales_data.h"
#include "documents/tb_xs_frm.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

#include "documents/receiptkinds.h"
#include "receipts/receiptprinter.h"

namespace jxc::documents {

namespace {

// A name of a master record by its code, empty when there is none.
QString nameIn(const char* table, const QString& code) {
    // An empty code skips the query entirely; when the table has no row with that code, the name
    // is empty too.
    if (code.isEmpty()) return {};
    db::ResultSet rs = dm().db().open(
        QStringLiteral("select mingcheng from %1 where bianhao=").arg(QLatin1String(table)) +
        db::quoted(code));
    if (rs.isEmpty()) return {};
    // Only the first matching row's mingcheng is used.
    rs.first();
    return rs.asString(QStringLiteral("mingcheng"));
}

}  // namespace

TB_xx_frm::TB_xx_frm(DocumentKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const ListInfo& info = listInfo(kind);
    // The objectName comes from the kind's viewWindow, and it later names the grid's saved layout.
    setObjectName(QString::fromUtf8(info.viewWindow));
    setWindowTitle(QString::fromUtf8(info.viewCaption));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    bannerLabel = new QLabel(QString::fromUtf8(info.viewBanner), this);
    bannerLabel->setObjectName("bannerLabel");
    bannerLabel->setAlignment(Qt::AlignCenter);
    styleAsBanner(bannerLabel);
    layout->addWidget(bannerLabel);

    // Every field is read-only and takes focus only by a click, so its text can still be selected
    // but Tab does not stop on it.
    const auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    // Two rows of label and field pairs; only the field columns 1, 3 and 5 stretch, so the labels
    // keep their natural width.
    auto* head = new QGridLayout;
    ck = field("ck");
    ghshangLabel = label(QString::fromUtf8(info.partnerLabel));
    ghshang = field("ghshang");
    bianhao = field("bianhao");
    zbianhao = field("zbianhao");
    riqi = field("riqi");
    head->addWidget(label(QStringLiteral("仓库：")), 0, 0);
    head->addWidget(ck, 0, 1);
    head->addWidget(ghshangLabel, 0, 2);
    head->addWidget(ghshang, 0, 3);
    head->addWidget(label(QStringLiteral("编号：")), 0, 4);
    head->addWidget(bianhao, 0, 5);
    head->addWidget(label(QStringLiteral("自编号：")), 1, 0);
    head->addWidget(zbianhao, 1, 1);
    head->addWidget(label(QStringLiteral("日期：")), 1, 2);
    head->addWidget(riqi, 1, 3);
    for (int c : {1, 3, 5})
        head->setColumnStretch(c, 1);
    layout->addLayout(head);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    // The view offers only "保存布局" of the grid's own items.
    QMenu* menu = DBGridEh1->popupMenu();
    // actions() returns a list by value, so removing actions inside the loop does not disturb it.
    for (QAction* a : menu->actions())
        if (a->text() != QStringLiteral("保存布局")) menu->removeAction(a);
    // Stretch factor 1 gives the lines grid all the spare height.
    layout->addWidget(DBGridEh1, 1);

    auto* foot = new QGridLayout;
    ywy = field("ywy");
    bz = field("bz");
    gscc = field("gscc");
    // The due and paid captions come from ListInfo, so purchase-side and sale-side kinds label
    // these amounts differently.
    yfjineLabel = label(QString::fromUtf8(info.dueTitle) + QStringLiteral("："));
    yfjine = field("yfjine");
    zk = field("zk");
    sfjineLabel = label(QString::fromUtf8(info.paidTitle) + QStringLiteral("："));
    sfjine = field("sfjine");
    qkjineLabel = label(QStringLiteral("欠款金额："));
    qkjine = field("qkjine");
    qita = field("qita");
    // The money fields and the discount are right-aligned, as numbers are in the grid.
    for (QLineEdit* e : {yfjine, zk, sfjine, qkjine, qita})
        e->setAlignment(Qt::AlignRight);
    RzCheckBox1 = new QCheckBox(QStringLiteral("差额为优惠"), this);
    RzCheckBox1->setObjectName("RzCheckBox1");
    // Read-only: the box shows how the document was saved.
    RzCheckBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With no focus and no mouse events, neither the keyboard nor a click can toggle the box; only
    // showFrom sets it.
    RzCheckBox1->setFocusPolicy(Qt::NoFocus);
    foot->addWidget(label(QStringLiteral("经办人：")), 0, 0);
    foot->addWidget(ywy, 0, 1);
    foot->addWidget(label(QStringLiteral("操作账号：")), 0, 2);
    foot->addWidget(gscc, 0, 3);
    foot->addWidget(label(QStringLiteral("备注：")), 0, 4);
    // The remark spans columns 5 to 7 so that a long note has room.
    foot->addWidget(bz, 0, 5, 1, 3);
    foot->addWidget(yfjineLabel, 1, 0);
    foot->addWidget(yfjine, 1, 1);
    foot->addWidget(label(QStringLiteral("折扣：")), 1, 2);
    foot->addWidget(zk, 1, 3);
    foot->addWidget(sfjineLabel, 1, 4);
    foot->addWidget(sfjine, 1, 5);
    foot->addWidget(qkjineLabel, 1, 6);
    foot->addWidget(qkjine, 1, 7);
    foot->addWidget(label(QStringLiteral("其它费用：")), 2, 0);
    foot->addWidget(qita, 2, 1);
    foot->addWidget(RzCheckBox1, 2, 3);
    for (int c : {1, 3, 5, 7})
        foot->setColumnStretch(c, 1);
    layout->addLayout(foot);

    auto* buttons = new QHBoxLayout;
    // The row is kept so that views derived from this one can add their own buttons through
    // buttonRow().
    buttons_ = buttons;
    printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName("printButton");
    designButton = new QPushButton(QStringLiteral("打印设置"), this);
    designButton->setObjectName("designButton");
    backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName("backButton");
    buttons->addStretch();
    // The reprint button exists only for kinds that receiptKindOf maps to a receipt kind, so
    // reprintButton stays null for the other kinds.
    if (const auto receipt = receiptKindOf(kind)) {
        reprintButton = new QPushButton(QStringLiteral("补打小票"), this);
        reprintButton->setObjectName("reprintButton");
        reprintButton->setAutoDefault(false);
        buttons->addWidget(reprintButton);
        connect(reprintButton, &QPushButton::clicked, this, [this, receipt] {
            // number_ is read at click time, so the button reprints whichever document is
            // currently shown.
            receipts::ReceiptPrinter::instance().reprint(*receipt, number_);
        });
    }
    for (QPushButton* b : {printButton, designButton, backButton}) {
        // Without autoDefault, Enter in the dialog does not press Print or Back.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    hideColumnPane = new QLabel(QStringLiteral("隐藏列"), this);
    hideColumnPane->setObjectName("hideColumnPane");
    hideColumnPane->setToolTip(QStringLiteral("双击隐藏表格中选中的列"));
    // The dialog filters the pane's events so that a double click can reach eventFilter.
    hideColumnPane->installEventFilter(this);
    statusBar->addWidget(hideColumnPane);
    layout->addWidget(statusBar);

    connect(printButton, &QPushButton::clicked, this, &TB_xx_frm::print);
    connect(designButton, &QPushButton::clicked, this, &TB_xx_frm::design);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);

    // An empty line set until a document is shown, so the grid has its columns from the start.
    lines_ = dm().db().open(
        QStringLiteral("select * from %1 where 1=2").arg(QLatin1String(kindInfo(kind).lineTable)));
    // Each kind has its own view window name, so each kind keeps its own saved grid layout.
    DBGridEh1->setLayoutName(objectName());
}

TB_xx_frm::~TB_xx_frm() = default;

// Column order is fixed: goods name, goods details, the kind's price column, discount, quantity,
// subtotal and computed size, then whatever ownColumns adds.
QList<GridColumnDef> TB_xx_frm::lineColumns() const {
    db::ResultSet& goods = dm().goodsLookup();
    QList<GridColumnDef> cols;
    cols << goodsNameColumn(goods);
    cols << goodsDetailColumns(goods);
    cols << GridColumnDef::data(QString::fromUtf8(kindInfo(kind_).priceColumn),
                                QStringLiteral("单价"));
    cols << GridColumnDef::data("zhekou", QStringLiteral("折扣"));
    GridColumnDef quantity = GridColumnDef::data("shuliang", QStringLiteral("数量"));
    // Quantity and subtotal are the two columns that show a sum in the footer.
    quantity.footer = FooterKind::Sum;
    cols << quantity;
    GridColumnDef amount = GridColumnDef::data("xjjine", QStringLiteral("小计金额"));
    amount.footer = FooterKind::Sum;
    cols << amount;
    cols << GridColumnDef::data("xh", QStringLiteral("计算规格"));
    cols << ownColumns();
    return cols;
}

bool TB_xx_frm::showDocument(const QString& number) {
    return showFrom(dm().db(), number);
}

bool TB_xx_frm::showDeleted(const journal::Snapshot& snapshot, const QString& note) {
    const KindInfo& info = kindInfo(kind_);
    // A snapshot taken from another kind's header table, or one with no header row, is refused
    // before anything in the view changes.
    if (snapshot.headerTable != QLatin1String(info.headerTable) || snapshot.header.isEmpty())
        return false;
    // The rows go into a database of their own in memory, so that the view reads them as it reads
    // a stored document.
    kept_ = std::make_unique<db::Database>();
    // Assigning a new database drops the one kept from an earlier deleted document.
    kept_->openFile(QStringLiteral(":memory:"), true);
    // For each row, only the columns the schema defines and the row actually holds are inserted.
    // Keys are looked up lowercased. Tables unknown to the schema are skipped.
    const auto put = [this](const QString& table, const QList<QVariantMap>& rows) {
        const db::schema::Table* t = db::schema::findTable(table);
        if (!t) return;
        kept_->exec(db::schema::createTableSql(*t));
        for (const QVariantMap& row : rows) {
            QStringList names;
            QVariantList values;
            for (const db::schema::Column& c : t->columns) {
                const auto it = row.constFind(c.name.toLower());
                if (it == row.constEnd()) continue;
                names << c.name;
                values << it.value();
            }
            // One placeholder per column: for 3 names, "?" followed by ",?" repeated twice gives
            // three.
            kept_->exec(
                QStringLiteral("insert into %1(%2) values(?%3)")
                    .arg(table, names.join(','), QStringLiteral(",?").repeated(names.size() - 1)),
                values);
        }
    };
    put(snapshot.headerTable, snapshot.header);
    put(QString::fromLatin1(info.lineTable), snapshot.lines);
    // The document number is taken from the first header row's liushuihao.
    const bool shown = showFrom(*kept_, snapshot.header.first().value("liushuihao").toString());
    setWindowTitle(windowTitle() + QStringLiteral("（已删除）"));
    statusBar->showMessage(note);
    // reprintButton is null for kinds without receipts, which is why each button is checked.
    for (QPushButton* b : {printButton, designButton, reprintButton})
        if (b) b->setEnabled(false);
    return shown;
}

bool TB_xx_frm::showFrom(db::Database& db, const QString& number) {
    const KindInfo& info = kindInfo(kind_);
    // number_ is set even when the number turns out not to be stored, and printing later uses it.
    number_ = number;
    header_ = db.open(
        QStringLiteral("select * from %1 where liushuihao=").arg(QLatin1String(info.headerTable)) +
        db::quoted(number));
    lines_ = db.open(
        QStringLiteral("select * from %1 where liushuihao=").arg(QLatin1String(info.lineTable)) +
        db::quoted(number));
    // The grid is given the line set before the header is checked, so an unknown number shows an
    // empty grid with its columns.
    DBGridEh1->setResultSet(lines_, lineColumns());
    DBGridEh1->setFooterVisible(true);
    if (header_.isEmpty()) {
        // With no header row, every field is cleared so nothing from a previous document stays
        // visible.
        for (QLineEdit* e : {ck, ghshang, bianhao, zbianhao, riqi, ywy, bz, gscc, yfjine, zk,
                             sfjine, qkjine, qita})
            e->clear();
        RzCheckBox1->setChecked(false);
        return false;
    }
    header_.first();
    const bool customers = listInfo(kind_).customers;
    ck->setText(nameIn("ck", header_.asString("ckbianhao")));
    // Customer-side kinds look the partner up in khinfo, the others in gy.
    ghshang->setText(nameIn(customers ? "khinfo" : "gy", header_.asString("khbianhao")));
    bianhao->setText(header_.asString("liushuihao"));
    zbianhao->setText(header_.asString("zddanjuhao"));
    riqi->setText(header_.asDate("riqi").toString(QStringLiteral("yyyy-MM-dd")));
    ywy->setText(nameIn("yewuyuan", header_.asString("jbywybianhao")));
    bz->setText(header_.asString("beizhu"));
    gscc->setText(accountText(header_.asString("gscc")));
    yfjine->setText(moneyText(header_.asDouble("yfjine")));
    // A null discount shows as empty rather than as 0.
    zk->setText(header_.isNull("zhekou") ? QString() : QString::number(header_.asDouble("zhekou")));
    sfjine->setText(moneyText(header_.asDouble("sfjine")));
    qkjine->setText(moneyText(header_.asDouble("qkjine")));
    qita->setText(moneyText(header_.asDouble("qita")));
    RzCheckBox1->setChecked(header_.asString("chae") == QStringLiteral("优惠"));
    return true;
}

// Purchases print through their own template and fillPurchaseReport, keyed only by number_.
void TB_xx_frm::fillReport(reports::ReportEngine& engine) const {
    if (kind_ == DocumentKind::Purchase) {
        engine.load(reports::reportPath(dm().programFolder(),
                                        documentPrint(DocumentKind::Purchase).templateName));
        fillPurchaseReport(engine, number_);
        return;
    }
    double due = 0, paid = 0;
    if (!header_.isEmpty()) {
        // header_ is copied because this method is const and first() moves the cursor. With no
        // header, due and paid stay 0.
        db::ResultSet h = header_;
        h.first();
        due = h.asDouble("yfjine");
        paid = h.asDouble("sfjine");
    }
    // The header and line datasets are read again from the main database by number_.
    prepareDocumentReport(engine, dm(), kind_, savedHeaderDataset(dm(), kind_, number_),
                          savedLinesDataset(dm(), kind_, number_), due, paid);
}

void TB_xx_frm::print() {
    // Each press builds a fresh engine, so print and design never share loaded state.
    reports::ReportEngine engine;
    fillReport(engine);
    engine.show(this);
}

void TB_xx_frm::design() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.design(this);
}

void TB_xx_frm::showEvent(QShowEvent* event) {
    // placeAsList runs only at the first show; placed_ keeps later shows from moving a window the
    // user has placed.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

bool TB_xx_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hideColumnPane && event->type() == QEvent::MouseButtonDblClick) {
        DBGridEh1->hideSelectedColumn();
        // Returning true consumes the double click, so the pane does nothing else with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc::documents
