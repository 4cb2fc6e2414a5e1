/*
 * Builds two dialogs over the points tables: Tjf_ck_frm lists points movements from jfmx, either
 * for one customer or for all, and Tjf_xs_frm records a movement by hand. The list keeps the
 * listed customer code in customer_ and its rows in list_. Each refresh() reopens list_ and
 * rebinds the grid columns to it. The list's "增减积分" opens the movement dialog modally and reloads
 * after it is accepted. "客户信息" reaches into an already open customers window to edit the relevant
 * customer. The movement dialog stores the chosen customer and staff in read-only fields with
 * handOver and reads the codes back with handedCode before posting through
 * crm::postPointsMovement.
 */
#include "crm/jf_ck_frm.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "crm/points.h"
#include "masterdata/pickers.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

namespace {

// Every Chinese literal in this file goes through this so it is read as UTF-8.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Uses 'g' with 12 significant digits, so 150 prints as "150" and 12.5 as "12.5", with no trailing
// zeros.
QString number(double v) {
    return QString::number(v, 'g', 12);
}

}  // namespace

// Loads the list before the window is shown, so the grid already has rows. A customer named later
// through the "khbianhao" property replaces this one on first show.
Tjf_ck_frm::Tjf_ck_frm(QWidget* parent, const QString& customer)
    : QDialog(parent), customer_(customer) {
    setObjectName(QStringLiteral("jf_ck_frm"));
    setWindowTitle(u8("积分查看"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    customerLabel = new QLabel(this);
    customerLabel->setObjectName(QStringLiteral("customerLabel"));
    bar->addWidget(customerLabel);
    bar->addStretch();
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    bar->addWidget(RzEdit1);
    // Every toolbar button has autoDefault off, so Enter in RzEdit1 runs search through
    // returnPressed and does not click a button.
    const auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(u8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    RzBitBtn1 = button("RzBitBtn1", "查找");
    RzBitBtn2 = button("RzBitBtn2", "全部");
    addPointsButton = button("addPointsButton", "增减积分");
    customerButton = button("customerButton", "客户信息");
    layout->addLayout(bar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    // The customer's name takes the room the other columns leave.
    DBGridEh1->setStretchField(QStringLiteral("khmc"));
    layout->addWidget(DBGridEh1, 1);
    // The toggle only shows or hides the grid's filter row; it leaves list_ untouched.
    showFilterAction = DBGridEh1->popupMenu()->addAction(u8("显示过滤"));
    showFilterAction->setObjectName(QStringLiteral("showFilterAction"));
    showFilterAction->setCheckable(true);
    connect(showFilterAction, &QAction::toggled, DBGridEh1, &DataGrid::setFilterRowVisible);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tjf_ck_frm::search);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &Tjf_ck_frm::search);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tjf_ck_frm::showAll);
    connect(addPointsButton, &QPushButton::clicked, this, &Tjf_ck_frm::addPoints);
    connect(customerButton, &QPushButton::clicked, this, &Tjf_ck_frm::openCustomerRecord);
    refresh();
}

Tjf_ck_frm::~Tjf_ck_frm() = default;

// The placement and the "khbianhao" property are handled on the first show only, because an opener
// can set the property after construction. The list is reloaded only when that code differs from
// the one already loaded, which avoids a second query for the same customer.
void Tjf_ck_frm::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
        const QString named = property("khbianhao").toString();
        if (!named.isEmpty() && named != customer_) setCustomer(named);
    }
    updateCustomerButton();
    QDialog::showEvent(event);
}

// Activation rechecks the button, so it follows the customers window's state without a signal from
// it.
bool Tjf_ck_frm::event(QEvent* event) {
    // The customers window may have been opened or closed since this list was shown.
    if (event->type() == QEvent::WindowActivate) updateCustomerButton();
    return QDialog::event(event);
}

// The button is enabled only while a window named kh_jiben_frm can be found; otherwise a tooltip
// tells the user to open it first.
void Tjf_ck_frm::updateCustomerButton() {
    const bool open = findOpenWindow(QStringLiteral("kh_jiben_frm")) != nullptr;
    customerButton->setEnabled(open);
    customerButton->setToolTip(open ? QString() : u8("请先打开客户信息窗口"));
}

// A listed customer always wins over the current row. The row check also requires the grid to show
// at least one row, so a filter that hides everything yields an empty code rather than the
// cursor's stale record.
QString Tjf_ck_frm::customerForRecord() const {
    if (!customer_.isEmpty()) return customer_;
    // The grid keeps the cursor on a row it shows; its filter row may show none.
    if (!list_.isOpen() || list_.isEmpty() || list_.eof() || DBGridEh1->model()->rowCount() == 0)
        return {};
    return list_.asString(QStringLiteral("khbianhao"));
}

// The window is looked up again because it may have closed after the button was enabled; in that
// case only the button is updated.
void Tjf_ck_frm::openCustomerRecord() {
    auto* customers = qobject_cast<TTB_jiben_frm*>(findOpenWindow(QStringLiteral("kh_jiben_frm")));
    if (!customers) {
        updateCustomerButton();
        return;
    }
    const QString code = customerForRecord();
    if (code.isEmpty()) return;
    db::ResultSet& rows = customers->query();
    // A customer hidden by the customers window's own filter is looked for among all rows.
    const auto findRow = [&rows, &code] {
        const int column = rows.columnIndex(QStringLiteral("bianhao"));
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, column).toString().compare(code, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    };
    int row = findRow();
    // The search is repeated only after turning the filter off. The filter then stays off in the
    // customers window, so the found row is visible there.
    if (row < 0 && rows.isFiltered()) {
        rows.setFiltered(false);
        row = findRow();
    }
    if (row < 0) return;
    // Both the result set cursor and the grid's current row are moved before editRecord, so the
    // edit opens on this customer.
    rows.setPosition(row);
    customers->DBGridEh1->setCurrentRow(row);
    customers->editRecord();
    // Name and points may have changed there.
    refresh();
}

// Changing the customer always reloads, even when the code is the same.
void Tjf_ck_frm::setCustomer(const QString& code) {
    customer_ = code;
    refresh();
}

// An empty customer_ loads all movements and labels them "全部". Otherwise only that customer's rows
// are loaded, and the label shows the name and current jifen read from khinfo. The columns are
// defined on every load, and restoreLayout runs after setResultSet so the saved layout applies to
// the new columns. If a query throws, only a warning is shown.
void Tjf_ck_frm::refresh() {
    db::Database& db = dm().db();
    try {
        if (customer_.isEmpty()) {
            list_ = db.open(QStringLiteral("select * from jfmx"));
            customerLabel->setText(u8("全部"));
        } else {
            list_ = db.open(QStringLiteral("select * from jfmx where khbianhao =") +
                            db::quoted(customer_));
            const db::ResultSet who =
                db.open(QStringLiteral("select mingcheng, jifen from khinfo where bianhao = ") +
                        db::quoted(customer_));
            customerLabel->setText(u8("客户：") + who.asString(QStringLiteral("mingcheng")) +
                                   u8(" 积分是") + number(who.asDouble(QStringLiteral("jifen"))));
        }
        // Shows the customer's name by looking up khbianhao in khinfo; its footer holds the "合计："
        // caption beside the jf sum.
        GridColumnDef name = GridColumnDef::lookup(
            QStringLiteral("khmc"), u8("客户姓名"), QStringLiteral("khbianhao"),
            db.open(QStringLiteral("select bianhao, mingcheng from khinfo")),
            QStringLiteral("bianhao"), QStringLiteral("mingcheng"));
        name.footer = FooterKind::Text;
        name.footerText = u8("合计：");
        GridColumnDef points = GridColumnDef::data(QStringLiteral("jf"), u8("积分"));
        points.footer = FooterKind::Sum;
        DBGridEh1->setResultSet(
            list_, {name, points, GridColumnDef::data(QStringLiteral("shiyou"), u8("事由")),
                    GridColumnDef::data(QStringLiteral("bz"), u8("备注")),
                    GridColumnDef::data(QStringLiteral("rq"), u8("日期")),
                    GridColumnDef::lookup(
                        QStringLiteral("ywymc"), u8("经办人"), QStringLiteral("ywybianhao"),
                        db.open(QStringLiteral("select bianhao, mingcheng from yewuyuan")),
                        QStringLiteral("bianhao"), QStringLiteral("mingcheng"))});
        DBGridEh1->restoreLayout(objectName());
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

// Filters only the rows already loaded, so with a listed customer the search never reaches other
// customers.
void Tjf_ck_frm::search() {
    applyKeywordFilter(list_, RzEdit1->text().trimmed());
}

// Clearing the filter does not widen the list to other customers, because the customer restriction
// is in the SQL and not in the filter.
void Tjf_ck_frm::showAll() {
    list_.setFiltered(false);
}

// The dialog is preselected with the listed customer. The list is reloaded only on Accepted, which
// save reaches only after a successful post.
void Tjf_ck_frm::addPoints() {
    auto dialog = std::make_unique<Tjf_xs_frm>(this);
    if (!customer_.isEmpty()) dialog->setCustomer(customer_);
    if (runModal(std::move(dialog)) == QDialog::Accepted) refresh();
}

// All buttons have autoDefault off, so Enter in cardEdit runs findByCard instead of pressing 确定.
Tjf_xs_frm::Tjf_xs_frm(QWidget* parent) : QDialog(parent) {
    // Enter belongs to its fields; 确定 is pressed when focused.
    setProperty(kEnterHasMeaning, true);
    setObjectName(QStringLiteral("jf_xs_frm"));
    setWindowTitle(u8("积分单据"));
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(u8("-----积分单据-----"), this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setAlignment(Qt::AlignCenter);
    styleAsBanner(banner);
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cardEdit = new QLineEdit(this);
    cardEdit->setObjectName(QStringLiteral("cardEdit"));
    // The card caption comes from settings section sjk, key zbianhao, and falls back to "自编号",
    // giving "按自编号查找客户：" when it is unset.
    const QString card =
        dm().settings().readString(QStringLiteral("sjk"), QStringLiteral("zbianhao"), u8("自编号"));
    form->addRow(u8("按") + card + u8("查找客户："), cardEdit);

    // Builds a read-only field with a "..." button beside it. The button comes back through the
    // pointer argument, and the field and its row layout come back as a pair.
    const auto picked = [this](const char* name, QPushButton** button) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setReadOnly(true);
        *button = new QPushButton(QStringLiteral("..."), this);
        (*button)->setAutoDefault(false);
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(*button);
        return std::pair{field, row};
    };
    auto [customerField, customerRow] = picked("ghshang", &customerButton);
    ghshang = customerField;
    customerButton->setObjectName(QStringLiteral("customerButton"));
    auto [staffField, staffRow] = picked("ywybh", &staffButton);
    ywybh = staffField;
    staffButton->setObjectName(QStringLiteral("staffButton"));
    form->addRow(u8("客户："), customerRow);
    form->addRow(u8("业务员："), staffRow);
    dateEdit = new QDateEdit(QDate::currentDate(), this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(u8("日期："), dateEdit);
    pointsEdit = new QLineEdit(this);
    pointsEdit->setObjectName(QStringLiteral("pointsEdit"));
    // Only digits and at most one dot are accepted, with no sign, because the direction comes from
    // the increase and decrease radios.
    pointsEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), pointsEdit));
    form->addRow(u8("积分："), pointsEdit);
    auto* radios = new QHBoxLayout;
    increaseRadio = new QRadioButton(u8("增加"), this);
    increaseRadio->setObjectName(QStringLiteral("increaseRadio"));
    // Increase is preselected, so a movement adds points unless 减少 is chosen.
    increaseRadio->setChecked(true);
    decreaseRadio = new QRadioButton(u8("减少"), this);
    decreaseRadio->setObjectName(QStringLiteral("decreaseRadio"));
    radios->addWidget(increaseRadio);
    radios->addWidget(decreaseRadio);
    radios->addStretch();
    form->addRow(QString(), radios);
    reasonEdit = new QLineEdit(this);
    reasonEdit->setObjectName(QStringLiteral("reasonEdit"));
    form->addRow(u8("事由："), reasonEdit);
    remarkEdit = new QLineEdit(this);
    remarkEdit->setObjectName(QStringLiteral("remarkEdit"));
    form->addRow(u8("备注："), remarkEdit);
    layout->addLayout(form);
    remainingLabel = new QLabel(this);
    remainingLabel->setObjectName(QStringLiteral("remainingLabel"));
    layout->addWidget(remainingLabel);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    okButton = new QPushButton(u8("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(u8("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);
    setMinimumWidth(420);

    connect(cardEdit, &QLineEdit::returnPressed, this, &Tjf_xs_frm::findByCard);
    // The lists hand the chosen record back into ghshang or ywybh (pickedInto).
    connect(customerButton, &QPushButton::clicked, this,
            [this] { WindowOpener::instance().run(QStringLiteral("kh_jiben_frm"), this); });
    connect(staffButton, &QPushButton::clicked, this,
            [this] { WindowOpener::instance().run(QStringLiteral("ywy_jiben_frm1"), this); });
    // The logged-in user's staff member handles the movement unless another is chosen.
    setStaff(dm().userStaffCode);
    connect(okButton, &QPushButton::clicked, this, &Tjf_xs_frm::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// The name of the record with this code, empty when there is none.
QString nameOf(const QString& table, const QString& code) {
    // An empty code returns without querying. The table name is concatenated as given and only the
    // code is quoted.
    if (code.isEmpty()) return {};
    return dm()
        .db()
        .scalar(QStringLiteral("select mingcheng from ") + table +
                QStringLiteral(" where bianhao = ") + db::quoted(code))
        .toString();
}

}  // namespace

// A non-empty code with no matching name leaves the previous customer in place and returns before
// the remaining points are updated. An empty code hands over an empty name and code, clearing the
// field, and showRemaining then clears the label. After a database error, showRemaining still runs
// on whatever the field holds.
void Tjf_xs_frm::setCustomer(const QString& code) {
    try {
        const QString name = nameOf(QStringLiteral("khinfo"), code);
        if (name.isEmpty() && !code.isEmpty()) return;
        handOver(ghshang, name, code);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    showRemaining();
}

// A staff member is set only when a name is found, so an empty or unknown code keeps the current
// staff member.
void Tjf_xs_frm::setStaff(const QString& code) {
    try {
        const QString name = nameOf(QStringLiteral("yewuyuan"), code);
        if (!name.isEmpty()) handOver(ywybh, name, code);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

// Matches the picker's field by object name; only a change of the "ghshang" customer field needs
// the remaining points reloaded.
void Tjf_xs_frm::pickedInto(const QString& field, const QString&) {
    if (field == ghshang->objectName()) showRemaining();
}

// Reads the balance from khinfo at the time of the call, so it reflects movements posted
// elsewhere.
void Tjf_xs_frm::showRemaining() {
    const QString code = handedCode(ghshang);
    if (code.isEmpty()) {
        remainingLabel->clear();
        return;
    }
    try {
        remainingLabel->setText(u8("剩余积分：") + number(crm::customerPoints(dm().db(), code)));
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

// The customer is cleared first, so an unmatched card leaves no customer selected. On a match, the
// name, code and points all come from the first returned row, and cardEdit is emptied. selectAll
// runs in every case, so after a miss the next typing replaces the unmatched card.
void Tjf_xs_frm::findByCard() {
    clearHandOver(ghshang);
    remainingLabel->clear();
    try {
        const db::ResultSet rs = dm().db().open(
            QStringLiteral("select * from khinfo where zbianhao=") + db::quoted(cardEdit->text()));
        if (!rs.eof()) {
            handOver(ghshang, rs.asString(QStringLiteral("mingcheng")),
                     rs.asString(QStringLiteral("bianhao")));
            remainingLabel->setText(u8("剩余积分：") +
                                    number(rs.asDouble(QStringLiteral("jifen"))));
            cardEdit->clear();
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    cardEdit->selectAll();
}

// Checks run in order: customer, then staff, then the date confirmation. For example, 50 points
// with 减少 is posted as -50 with direction "减少". On a database error the dialog stays open with its
// input kept, and it accepts only after the post succeeds.
void Tjf_xs_frm::save() {
    const QString customer = handedCode(ghshang);
    if (customer.isEmpty()) {
        showWarning(u8("请选择客户"));
        return;
    }
    const QString staff = handedCode(ywybh);
    if (staff.isEmpty()) {
        showWarning(u8("请选择经办人"));
        return;
    }
    if (!confirmDocumentDate(dateEdit)) return;
    try {
        crm::postPointsMovement(
            dm().db(), crm::manualMovement(
                           customer, staff, dateEdit->date(), pointsEdit->text().toDouble(),
                           decreaseRadio->isChecked(), reasonEdit->text(), remarkEdit->text()));
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    showInfo(u8("添加成功"));
    accept();
}

}  // namespace jxc
