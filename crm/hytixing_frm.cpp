/*
 * Provides two dialogs for event reminders. Thytixing_frm lists reminders in a read-only grid fed
 * by list_, a result set opened from SQL that crm builds for either today's reminders or all of
 * them. The memo below the grid shows the current record's text. The first show sizes the window
 * as a list and loads today's reminders. The add button runs Tother_hytixing_frm, and the delete
 * button removes the current reminder and rereads list_. Tother_hytixing_frm gathers member,
 * title, text and a one-off, weekly or monthly schedule, with the kind combo's index choosing the
 * page of the stacked widget, and saves it through crm::addReminder.
 */
#include "crm/hytixing_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "crm/reminders.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

namespace {

// Decodes the UTF-8 Chinese literals used throughout both dialogs.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Reads a column caption from the settings section "sjk" and falls back to the given text when
// that key has no value.
QString memberTitle(const char* key, const char* fallback) {
    return dm().settings().readString(QStringLiteral("sjk"), QString::fromLatin1(key),
                                      u8(fallback));
}

// Layouts of the reminder grid are kept apart from other grids of the window's name.
const QString kLayoutName = QStringLiteral("hytixing_frmother");

}  // namespace

// today_ is fixed when the window is made, so "today's" list keeps that date even if the window
// stays open past midnight.
Thytixing_frm::Thytixing_frm(QWidget* parent) : QDialog(parent), today_(QDate::currentDate()) {
    setObjectName(QStringLiteral("hytixing_frm"));
    setWindowTitle(u8("事件提醒"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("RzPageControl1"));
    auto* tab = new QWidget(pages);
    pages->addTab(tab, u8("其它提醒"));
    auto* tabLayout = new QVBoxLayout(tab);

    auto* top = new QWidget(tab);
    top->setObjectName(QStringLiteral("topPanel"));
    stretchPictureBehind(top, dm().programFolder() + QStringLiteral("/data/image/top.jpg"));
    auto* buttons = new QHBoxLayout(top);
    // Each button is created in the top panel with its object name, then added to the panel's row
    // and returned, so it can be stored and connected.
    const auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(u8(text), top);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    todayButton = button("todayButton", "当日提醒");
    allButton = button("allButton", "全部提醒");
    addButton = button("addButton", "添加提醒");
    deleteButton = button("deleteButton", "删除提醒");
    buttons->addStretch();
    tabLayout->addWidget(top);

    grid = new DataGrid(tab);
    // The reminder's title takes the room the other columns leave.
    grid->setStretchField(QStringLiteral("content"));
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setReadOnly(true);
    grid->setLayoutName(kLayoutName, false);
    tabLayout->addWidget(grid, 1);
    tabLayout->addWidget(new QLabel(u8("选中记录的提醒内容："), tab));
    contentMemo = new QPlainTextEdit(tab);
    contentMemo->setObjectName(QStringLiteral("Memo1"));
    contentMemo->setReadOnly(true);
    contentMemo->setMaximumHeight(90);
    tabLayout->addWidget(contentMemo);
    layout->addWidget(pages, 1);
    statusBar = new QStatusBar(this);
    layout->addWidget(statusBar);

    connect(todayButton, &QPushButton::clicked, this, &Thytixing_frm::showToday);
    connect(allButton, &QPushButton::clicked, this, &Thytixing_frm::showAllReminders);
    connect(addButton, &QPushButton::clicked, this, &Thytixing_frm::addReminder);
    connect(deleteButton, &QPushButton::clicked, this, &Thytixing_frm::deleteSelected);
    connect(grid, &DataGrid::currentRowChanged, this, &Thytixing_frm::showSelectedText);
}

Thytixing_frm::~Thytixing_frm() = default;

void Thytixing_frm::showEvent(QShowEvent* event) {
    // Sizing and the first load happen on the first show only. A later show keeps the size the
    // user chose and the listing they picked.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
        showToday();
    }
    QDialog::showEvent(event);
}

void Thytixing_frm::showToday() {
    showList(crm::todayRemindersSql(today_));
}

void Thytixing_frm::showAllReminders() {
    showList(crm::allRemindersSql());
}

void Thytixing_frm::showList(const QString& sql) {
    try {
        // When opening fails, list_ keeps its previous result and the grid is left as it was.
        list_ = dm().db().open(sql);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    GridColumnDef when = GridColumnDef::data(QStringLiteral("qtriqi"), u8("日期"));
    // The date and kind fields are passed to the grid but their columns are hidden.
    when.visible = false;
    GridColumnDef kind = GridColumnDef::data(QStringLiteral("fs"), u8("方式"));
    kind.visible = false;
    grid->setResultSet(
        list_, {GridColumnDef::data(QStringLiteral("id"), u8("编号")),
                GridColumnDef::data(QStringLiteral("hymc"), memberTitle("mingcheng", "名    称")),
                GridColumnDef::data(QStringLiteral("hycard"), memberTitle("zbianhao", "会员卡号")),
                GridColumnDef::data(QStringLiteral("content"), u8("提醒标题")),
                GridColumnDef::data(QStringLiteral("addfs"), u8("提醒日期")), when, kind});
    // The saved layout is restored after the columns are set, so it applies to the fresh column
    // set.
    grid->restoreLayout(kLayoutName);
    showSelectedText();
}

void Thytixing_frm::showSelectedText() {
    const int row = grid->currentRow();
    // With no current row, or list_ past its end, the memo is emptied rather than showing a stale
    // text.
    if (row < 0 || list_.eof()) {
        contentMemo->clear();
        return;
    }
    // The memo reads the "context" field of list_'s current record, a field none of the grid's
    // columns shows.
    contentMemo->setPlainText(list_.asString(QStringLiteral("context")));
}

void Thytixing_frm::addReminder() {
    // The list is not reread: the operator chooses which listing to see next.
    runModal(std::make_unique<Tother_hytixing_frm>(this));
}

void Thytixing_frm::deleteSelected() {
    // Nothing happens when the list is empty or no row is current, so no question is asked.
    if (list_.recordCount() == 0 || grid->currentRow() < 0 || list_.eof()) return;
    if (!askYesNo(QString::fromUtf8(kDeleteQuestion), QString::fromUtf8(kDeleteCaption))) return;
    const int id = list_.asInt(QStringLiteral("id"));
    try {
        crm::deleteReminder(dm().db(), id);
        // The rows are reread so the deleted reminder disappears. If either step fails, the error
        // is shown and the list stays as it was.
        list_.requery();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    // The memo is refreshed in either case, since the current record may have changed.
    showSelectedText();
}

Tother_hytixing_frm::Tother_hytixing_frm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("other_hytixing_frm"));
    setWindowTitle(u8("其它事件提醒"));
    // The card caption from settings is used by both the search prompt and the form row.
    const QString cardTitle = memberTitle("zbianhao", "会员卡号");
    auto* layout = new QVBoxLayout(this);

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(u8("请输入客户") + cardTitle, this));
    cardEdit = new QLineEdit(this);
    cardEdit->setObjectName(QStringLiteral("cardEdit"));
    searchButton = new QPushButton(u8("查询"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    find->addWidget(cardEdit);
    find->addWidget(searchButton);
    layout->addLayout(find);

    auto* form = new QFormLayout;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    memberNameEdit = edit("memberNameEdit");
    memberCardEdit = edit("memberCardEdit");
    titleEdit = edit("titleEdit");
    form->addRow(memberTitle("mingcheng", "会员名称") + u8("："), memberNameEdit);
    form->addRow(cardTitle + u8("："), memberCardEdit);
    form->addRow(u8("提醒标题：*"), titleEdit);
    kindCombo = new QComboBox(this);
    kindCombo->setObjectName(QStringLiteral("kindCombo"));
    // The item order matters in two places: save casts the index straight to crm::ReminderKind,
    // and kindChanged uses it as the page index of kindPages, whose pages are added in the same
    // order.
    kindCombo->addItems({u8("一次性提醒"), u8("每周提醒"), u8("每月提醒")});
    form->addRow(u8("提醒方式："), kindCombo);
    layout->addLayout(form);

    // The group box title starts as the current kind and follows each later change.
    kindPanel = new QGroupBox(kindCombo->currentText(), this);
    kindPanel->setObjectName(QStringLiteral("kindPanel"));
    auto* panelLayout = new QVBoxLayout(kindPanel);
    kindPages = new QStackedWidget(kindPanel);
    panelLayout->addWidget(kindPages);

    auto* oneOff = new QWidget(kindPages);
    auto* oneOffLayout = new QHBoxLayout(oneOff);
    oneOffLayout->addWidget(new QLabel(u8("提醒日期："), oneOff));
    datePicker = new QDateEdit(QDate::currentDate(), oneOff);
    datePicker->setObjectName(QStringLiteral("datePicker"));
    datePicker->setCalendarPopup(true);
    datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    oneOffLayout->addWidget(datePicker);
    oneOffLayout->addStretch();
    kindPages->addWidget(oneOff);

    weekdayGroup = new QGroupBox(u8("请选择要提醒的日期"), kindPages);
    weekdayGroup->setObjectName(QStringLiteral("weekdayGroup"));
    auto* weekLayout = new QHBoxLayout(weekdayGroup);
    const char* days[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(u8(days[i]), weekdayGroup);
        // The boxes are named weekday1 to weekday7 with Monday first, and their order in weekdays
        // is the order save passes to weekdayDigits.
        box->setObjectName(QStringLiteral("weekday%1").arg(i + 1));
        weekLayout->addWidget(box);
        weekdays.append(box);
    }
    kindPages->addWidget(weekdayGroup);

    auto* monthly = new QWidget(kindPages);
    auto* monthLayout = new QHBoxLayout(monthly);
    monthLayout->addWidget(new QLabel(u8("每月的："), monthly));
    dayCombo = new QComboBox(monthly);
    dayCombo->setObjectName(QStringLiteral("dayCombo"));
    // Days 1 to 31 are offered for every month, and save stores the chosen text as it stands.
    for (int d = 1; d <= 31; ++d)
        dayCombo->addItem(QString::number(d));
    monthLayout->addWidget(dayCombo);
    monthLayout->addWidget(new QLabel(u8("提醒"), monthly));
    monthLayout->addStretch();
    kindPages->addWidget(monthly);
    layout->addWidget(kindPanel);

    layout->addWidget(new QLabel(u8("提醒内容："), this));
    contentMemo = new QPlainTextEdit(this);
    contentMemo->setObjectName(QStringLiteral("contentMemo"));
    layout->addWidget(contentMemo);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    okButton = new QPushButton(u8("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(u8("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);

    connect(searchButton, &QPushButton::clicked, this, &Tother_hytixing_frm::search);
    connect(kindCombo, &QComboBox::currentIndexChanged, this, &Tother_hytixing_frm::kindChanged);
    connect(okButton, &QPushButton::clicked, this, &Tother_hytixing_frm::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tother_hytixing_frm::kindChanged(int kind) {
    kindPages->setCurrentIndex(kind);
    kindPanel->setTitle(kindCombo->itemText(kind));
}

void Tother_hytixing_frm::search() {
    const QString card = cardEdit->text().trimmed();
    // A blank card number is ignored without any message.
    if (card.isEmpty()) return;
    try {
        const auto member = crm::findMemberByCard(dm().db(), card);
        if (!member) {
            showWarning(u8("没有查找到会员卡编号，请确认会员卡是否正确"));
            return;
        }
        // The found member's name and card fill the form, and the user can still edit both before
        // saving.
        memberNameEdit->setText(member->name);
        memberCardEdit->setText(member->card);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void Tother_hytixing_frm::save() {
    // Only the title is required, and trimming means a title of spaces alone is refused. Focus
    // moves to the title so it can be filled in.
    if (titleEdit->text().trimmed().isEmpty()) {
        showWarning(u8("提醒标题为必填项"));
        titleEdit->setFocus();
        return;
    }
    crm::NewReminder r;
    r.memberName = memberNameEdit->text();
    r.memberCard = memberCardEdit->text();
    r.title = titleEdit->text();
    r.text = contentMemo->toPlainText();
    // The picker's date is stored with every kind, not only with one-off reminders.
    r.date = datePicker->date();
    r.kind = crm::ReminderKind(kindCombo->currentIndex());
    if (r.kind == crm::OneOff) {
        r.when = crm::oneOffWhen(r.date);
    } else if (r.kind == crm::Weekly) {
        QList<bool> ticked;
        for (QCheckBox* box : weekdays)
            ticked.append(box->isChecked());
        // The seven ticked states go over Monday first. For example, Monday and Wednesday ticked
        // send true, false, true, false, false, false, false.
        r.when = crm::weekdayDigits(ticked);
    } else {
        // A monthly reminder stores the chosen day text, for example "15".
        r.when = dayCombo->currentText();
    }
    try {
        crm::addReminder(dm().db(), r);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        // The dialog stays open after a failure, so nothing the user typed is lost.
        return;
    }
    // The dialog is accepted only once the reminder is stored.
    accept();
}

}  // namespace jxc
