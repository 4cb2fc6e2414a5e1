/*
 * Account edit dialog. It builds the fields on the frame's first page and fills them from the
 * current row of list_ when editing. On "确定" it gathers them into an AccountInput for saveAccount,
 * which posts through list_. Refusals and database errors become warnings and keep the dialog
 * open; only a successful save accepts it.
 */
#include "finance/gscccz_caozuo_frm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/util/numerickey.h"
#include "core/widgets/messageservice.h"

namespace jxc {

namespace {

// Lets into a money edit only what the numeric key rule allows.
class NumericKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // A key whose first character is printable, or is backspace, is offered to numericKeyFilter
    // with the current text and cursor. When the filter refuses it, returning true swallows the
    // key. Keys without text, such as the arrows, always pass.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            if (!typed.isEmpty() && (typed[0].isPrint() || typed[0] == kBackspaceKey) &&
                !numericKeyFilter(edit->text(), edit->cursorPosition(), typed[0]))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A row of the main page: label "Rz" + column, and the field named after the column, shown
// alone or inside a row of its own.
void addRow(QWidget* page, const QString& column, const QString& caption, QWidget* field,
            QWidget* row = nullptr) {
    auto* label = new QLabel(caption, page);
    // The label is named "Rz" + column and the field is named after the column itself.
    label->setObjectName("Rz" + column);
    field->setObjectName(column);
    label->setBuddy(field);
    // A field without a wrapping row is added to the layout directly.
    if (!row) row = field;
    row->setParent(page);
    // Only a QFormLayout page receives the row; on any other layout the widgets are just
    // reparented.
    if (auto* form = qobject_cast<QFormLayout*>(page->layout())) form->addRow(label, row);
}

}  // namespace

Tgscccz_caozuo_frm::Tgscccz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent)
    : TTb_caozuo_frm(parent), list_(std::move(list)) {
    setObjectName("gscccz_caozuo_frm");
    setWindowTitle(QStringLiteral("公司账号管理信息"));
    RzPanel1->setText(QStringLiteral("公司账号信息"));
    // Set before the fields are filled, because the EditMode branch below reads it.
    this->mode = mode;

    leixing = new QComboBox;
    leixing->setEditable(true);
    // Existing distinct types are offered as suggestions; empty entries are skipped.
    for (const ListEntry& e : dm().fillDistinctListByName("leixing", "gscc"))
        if (!e.text.isEmpty()) leixing->addItem(e.text);
    // No type is preselected, so a new account starts empty and saveAccount's type check applies.
    leixing->setCurrentIndex(-1);
    leixing->setEditText({});
    addRow(TabSheet1, "leixing", QStringLiteral("类    型："), leixing);

    kahao = new QLineEdit;
    addRow(TabSheet1, "kahao", QStringLiteral("卡    号："), kahao);
    jine = new QLineEdit;
    addRow(TabSheet1, "jine", QStringLiteral("金    额："), jine);
    // The filter is parented to jine and is destroyed with it.
    jine->installEventFilter(new NumericKeys(jine));
    jine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sfmr = new QComboBox;
    // Index 0 is "否" and index 1 is "是"; the EditMode branch maps the stored text onto these.
    sfmr->addItems({QStringLiteral("否"), QStringLiteral("是")});
    addRow(TabSheet1, "sfmr", QStringLiteral("是否默认："), sfmr);
    jdrq = new QDateEdit(QDate::currentDate());
    jdrq->setCalendarPopup(true);
    jdrq->setDisplayFormat("yyyy-MM-dd");
    addRow(TabSheet1, "jdrq", QStringLiteral("建档日期："), jdrq);
    applyLabelTitles("gscc");
    markRequired("leixing");

    if (mode == EditMode) {
        leixing->setEditText(list_.asString("leixing"));
        kahao->setText(list_.asString("kahao"));
        jine->setText(moneyText(list_.asDouble("jine")));
        sfmr->setCurrentIndex(list_.asString("sfmr") == QStringLiteral("是") ? 1 : 0);
        // A missing or invalid stored date keeps today's date.
        if (const QDate d = list_.asDate("jdrq"); d.isValid()) jdrq->setDate(d);
    }

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
}

finance::AccountInput Tgscccz_caozuo_frm::input() const {
    // sfmr's current text is passed as stored, "是" or "否".
    return {leixing->currentText(), kahao->text(), jine->text(), sfmr->currentText(), jdrq->date()};
}

bool Tgscccz_caozuo_frm::save() {
    try {
        const auto result = finance::saveAccount(list_, mode == AddMode, input());
        if (result == finance::AccountSaveResult::Saved) return true;
        showWarning(finance::messageOf(result));
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    return false;
}

}  // namespace jxc
