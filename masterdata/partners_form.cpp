/*
 * Provides the shared pieces of the partner record dialogs. NumericKeyGuard filters keys on money
 * edits, and PartnerRecordDialog builds fields named after table columns. Because the object names
 * match the columns, choice(), field(), text(), fillFrom() and limitLengths() can find fields by
 * column. watchName links a name edit to its read-only pinyin edit, with pinyinOf_ holding the
 * name the shown initials belong to. saveOrWarn turns a save's refusal or a DbError into a warning
 * and a false result.
 */
#include "masterdata/partners_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/db/dberror.h"
#include "core/db/resultset.h"
#include "core/db/schema.h"
#include "core/pinyin/hzspell.h"
#include "core/util/numerickey.h"
#include "core/widgets/messageservice.h"

namespace jxc {

void NumericKeyGuard::install(QLineEdit* edit) {
    // The guard is a child of the edit, so it is destroyed along with the edit.
    edit->installEventFilter(new NumericKeyGuard(edit));
}

bool NumericKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Events other than key presses on a QLineEdit go to the base filter unchanged.
    if (!edit || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    const bool backspace = key->key() == Qt::Key_Backspace;
    // Navigation, editing and shortcut keys carry no printable text and pass.
    if (!backspace &&
        (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)))
        return false;
    const QChar c = backspace ? kBackspaceKey : typed.at(0);
    QString text = edit->text();
    int caret = edit->cursorPosition();
    // A selection is replaced by the key: judge the key against the text without it.
    if (edit->hasSelectedText() && c != kBackspaceKey) {
        text.remove(edit->selectionStart(), edit->selectedText().size());
        caret = edit->selectionStart();
    }
    // numericKeyFilter answers whether the key may go through; returning true here swallows the
    // key.
    return !numericKeyFilter(text, caret, c);
}

PartnerRecordDialog::PartnerRecordDialog(QWidget* parent) : TTb_caozuo_frm(parent) {}

namespace {

void addRow(QWidget* page, const QString& column, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, page);
    // The field carries the column name so lookups by column find it, and the label is its buddy.
    label->setObjectName("Rz" + column);
    field->setObjectName(column);
    label->setBuddy(field);
    // On a page without a QFormLayout, the label and field are created as children of the page but
    // placed in no layout.
    if (auto* form = qobject_cast<QFormLayout*>(page->layout())) form->addRow(label, field);
}

}  // namespace

QComboBox* PartnerRecordDialog::addChoice(QWidget* page, const QString& column,
                                          const QString& caption, const QStringList& items,
                                          bool editable) {
    auto* box = new QComboBox(page);
    box->setEditable(editable);
    box->addItems(items);
    addRow(page, column, caption, box);
    return box;
}

QDateEdit* PartnerRecordDialog::addDate(QWidget* page, const QString& column,
                                        const QString& caption) {
    auto* date = new QDateEdit(QDate::currentDate(), page);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    addRow(page, column, caption, date);
    return date;
}

QComboBox* PartnerRecordDialog::choice(const QString& column) const {
    for (QComboBox* b : findChildren<QComboBox*>())
        if (b->objectName().compare(column, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

void PartnerRecordDialog::watchName(QLineEdit* name, QLineEdit* pinyin) {
    name_ = name;
    pinyin_ = pinyin;
    pinyin_->setReadOnly(true);
    connect(name_, &QLineEdit::editingFinished, this, [this] { refreshPinyin(); });
}

void PartnerRecordDialog::refreshPinyin() {
    if (!name_ || !pinyin_) return;
    // A name that has not changed keeps the initials it was stored with.
    if (name_->text() == pinyinOf_ && !pinyin_->text().isEmpty()) return;
    pinyinOf_ = name_->text();
    pinyin_->setText(pinyinInitialsOf(pinyinOf_));
}

void PartnerRecordDialog::limitLengths(const QString& table) {
    const db::schema::Table* t = db::schema::findTable(table);
    if (!t) return;
    for (const db::schema::Column& c : t->columns) {
        // Columns with no positive size set no limit.
        if (c.size <= 0) continue;
        if (QLineEdit* e = field(c.name)) e->setMaxLength(c.size);
        if (QComboBox* b = choice(c.name); b && b->lineEdit()) b->lineEdit()->setMaxLength(c.size);
    }
}

void PartnerRecordDialog::fillFrom(const db::ResultSet& row) {
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // The line edit inside an editable list box has the box as its parent. It is skipped, and
        // the box gets its value once through setCurrentText below.
        if (e->parent() && qobject_cast<QComboBox*>(e->parent())) continue;
        if (row.columnIndex(e->objectName()) >= 0) e->setText(row.asString(e->objectName()));
    }
    for (QComboBox* b : findChildren<QComboBox*>())
        if (row.columnIndex(b->objectName()) >= 0) b->setCurrentText(row.asString(b->objectName()));
    // This records the loaded name, so refreshPinyin keeps the stored initials until the name is
    // changed.
    if (name_) pinyinOf_ = name_->text();
}

QString PartnerRecordDialog::text(const QString& column) const {
    // The list box is searched first, so a column with both a box and an edit reads from the box.
    // An unknown column gives an empty string.
    if (QComboBox* b = choice(column)) return b->currentText();
    if (QLineEdit* e = field(column)) return e->text();
    return {};
}

bool PartnerRecordDialog::saveOrWarn(const std::function<QString()>& save) {
    try {
        const QString refusal = save();
        if (refusal.isEmpty()) return true;
        showWarning(refusal);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    return false;
}

}  // namespace jxc
