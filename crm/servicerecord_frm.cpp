/*
 * Lays out and runs the entry dialog for one kind of customer record. The constructor builds one
 * editor per field of the kind, in the kind's order, and keeps each by its column name. The caller
 * sets the mode, customer and record id as properties. prepare runs on first show or on save and
 * loads the stored record in edit mode. save turns the editors' values into a record through the
 * crm save function; on a refusal or database error it warns and stays open. An application-wide
 * key filter turns Enter into a move to the next field.
 */
#include "crm/servicerecord_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/widgets/banner.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/moneyfield.h"
#include "masterdata/partners_form.h"

namespace jxc {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TServiceRecord_frm::TServiceRecord_frm(const crm::ServiceRecordKind& kind, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setObjectName(u8(kind.window));
    setWindowTitle(u8(kind.caption));
    auto* layout = new QVBoxLayout(this);

    banner = new QLabel(u8(kind.banner), this);
    banner->setObjectName(QStringLiteral("banner"));
    styleAsBanner(banner);
    banner->setMinimumHeight(40);
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    // editors_ is keyed by the same column text that values(), setValues() and the required-field
    // focus use.
    for (const crm::RecordField& field : kind.fields) {
        const QString column = u8(field.column);
        const QString caption = u8(field.caption);
        QWidget* editor = nullptr;
        switch (field.type) {
            case crm::FieldType::Date: {
                auto* e = new QDateEdit(QDate::currentDate(), this);
                e->setCalendarPopup(true);
                e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
                editor = e;
                break;
            }
            case crm::FieldType::Time: {
                auto* e = new QTimeEdit(QTime::currentTime(), this);
                e->setDisplayFormat(QStringLiteral("hh:mm:ss"));
                editor = e;
                break;
            }
            case crm::FieldType::Memo: {
                auto* e = new QPlainTextEdit(this);
                e->setTabChangesFocus(true);
                e->setMaximumHeight(80);
                editor = e;
                break;
            }
            case crm::FieldType::Combo: {
                auto* e = new QComboBox(this);
                e->setEditable(true);
                e->setInsertPolicy(QComboBox::NoInsert);
                // A failed lookup only warns; the drop-down is still built, just with no earlier
                // values.
                try {
                    e->addItems(crm::distinctColumnValues(kind, column));
                } catch (const db::DbError& error) {
                    showWarning(error.message());
                }
                // No entry is picked, so a new record starts with a blank drop-down rather than
                // the first earlier value.
                e->setCurrentIndex(-1);
                e->setEditText(QString());
                editor = e;
                break;
            }
            case crm::FieldType::Tick:
                editor = new QCheckBox(caption, this);
                break;
            case crm::FieldType::Money: {
                auto* e = new QLineEdit(this);
                NumericKeyGuard::install(e);
                keepAsMoney(e);
                // setValues checks this property to show a loaded amount in money format.
                e->setProperty("money", true);
                editor = e;
                break;
            }
            case crm::FieldType::Text:
            case crm::FieldType::FilePath:
                editor = new QLineEdit(this);
                break;
        }
        editor->setObjectName(column);
        editors_.insert(column, editor);
        // A tick carries its caption itself, so its form row gets an empty label.
        if (field.type == crm::FieldType::Tick) {
            form->addRow(QString(), editor);
        } else if (field.type == crm::FieldType::FilePath) {
            // Only a kind with a file path field gets filePath_ and the browse and open buttons;
            // for other kinds they stay null, which the connects and both slots check.
            filePath_ = static_cast<QLineEdit*>(editor);
            auto* row = new QHBoxLayout;
            row->addWidget(editor, 1);
            browseButton = new QPushButton(QStringLiteral("..."), this);
            browseButton->setObjectName(QStringLiteral("browseButton"));
            openButton = new QPushButton(u8("打开"), this);
            openButton->setObjectName(QStringLiteral("openButton"));
            row->addWidget(browseButton);
            row->addWidget(openButton);
            form->addRow(caption, row);
        } else {
            form->addRow(caption, editor);
        }
    }
    layout->addLayout(form, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(u8("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(u8("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // No button is auto-default, so Enter never clicks one; the key filter below turns Enter into
    // a move to the next field instead.
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    for (QPushButton* b : {browseButton, openButton})
        if (b) b->setAutoDefault(false);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &TServiceRecord_frm::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (browseButton)
        connect(browseButton, &QPushButton::clicked, this, &TServiceRecord_frm::chooseFile);
    if (openButton) connect(openButton, &QPushButton::clicked, this, &TServiceRecord_frm::openFile);
    // The dialog sees every key before its controls do, the inner edit of a drop-down included.
    qApp->installEventFilter(this);
}

TServiceRecord_frm::~TServiceRecord_frm() {
    // Removes the application-wide filter that the constructor installed.
    qApp->removeEventFilter(this);
}

QWidget* TServiceRecord_frm::editor(const QString& column) const {
    return editors_.value(column);
}

crm::RecordValues TServiceRecord_frm::values() const {
    crm::RecordValues out;
    for (const crm::RecordField& field : kind_.fields) {
        const QString column = u8(field.column);
        QWidget* w = editors_.value(column);
        QVariant v;
        // The editor's class decides the value's type: QDate for dates, QDateTime for times,
        // QString for memos, drop-downs and line edits, and bool for ticks.
        if (auto* d = qobject_cast<QDateEdit*>(w)) {
            v = d->date();
        } else if (auto* t = qobject_cast<QTimeEdit*>(w)) {
            // A time keeps the day it was entered on, as its picker holds both.
            const QDate day = t->property("day").toDate();
            // For example, a record stored yesterday at 09:30 and then reopened keeps yesterday as
            // its day, while a new record takes today's date.
            v = QDateTime(day.isValid() ? day : QDate::currentDate(), t->time());
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            v = m->toPlainText();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            v = c->currentText();
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            v = b->isChecked();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            v = e->text();
        }
        out.insert(column, v);
    }
    return out;
}

void TServiceRecord_frm::setValues(const crm::RecordValues& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A key with no editor gives a null widget, so every cast fails and the value is ignored.
        QWidget* w = editors_.value(it.key());
        const QVariant& v = it.value();
        if (auto* t = qobject_cast<QTimeEdit*>(w)) {
            const QDateTime when = v.toDateTime();
            // An invalid value leaves the picker at the current time and sets no day, so values()
            // will use today.
            if (when.isValid()) {
                t->setTime(when.time());
                t->setProperty("day", when.date());
            }
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            // A record without a date shows today's, as a new one would.
            if (v.toDate().isValid()) d->setDate(v.toDate());
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setPlainText(v.toString());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setEditText(v.toString());
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            b->setChecked(v.toBool());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString text = v.toString();
            // A blank amount stays blank instead of going through the money format.
            const bool money = e->property("money").toBool() && !text.trimmed().isEmpty();
            e->setText(money ? moneyText(moneyOf(text)) : text);
        }
    }
}

bool TServiceRecord_frm::adding() const {
    // Any mode other than 1 counts as adding, a missing property included, since toInt gives 0.
    return property("mode").toInt() != 1;
}

void TServiceRecord_frm::prepare() {
    // prepared_ stops a second show, or a save after the first show, from reloading the record
    // over the user's edits.
    if (prepared_) return;
    prepared_ = true;
    if (adding()) return;
    try {
        // A record id with no row loads an empty map, which leaves every editor at its default.
        setValues(crm::loadServiceRecord(dm().db(), kind_, property("recordId").toLongLong()));
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void TServiceRecord_frm::showEvent(QShowEvent* event) {
    prepare();
    QDialog::showEvent(event);
}

void TServiceRecord_frm::save() {
    // Even when the dialog was never shown, an edit loads the stored record into the editors
    // first, and only then are the editors read.
    prepare();
    crm::RecordSaveResult result;
    try {
        result =
            crm::saveServiceRecord(dm().db(), kind_, adding(), property("khbianhao").toString(),
                                   property("recordId").toLongLong(), values());
    } catch (const db::DbError& e) {
        // On a database error the dialog stays open and is not accepted.
        showWarning(e.message());
        return;
    }
    if (!result.saved()) {
        showWarning(result.refusal);
        // Focus goes to the editor of the kind's required column, found by its column name.
        if (QWidget* w = editors_.value(u8(kind_.required))) w->setFocus();
        return;
    }
    // The caller reads the written record's id back from this property once the dialog is
    // accepted.
    setProperty("recordId", result.id);
    accept();
}

void TServiceRecord_frm::chooseFile() {
    if (!filePath_) return;
    // The file picker starts in the folder of the path already typed.
    const QString start = QFileInfo(filePath_->text()).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(this, u8("打开"), start, filefilters::allFiles());
    // A cancelled picker returns an empty name and leaves the field unchanged; a chosen file is
    // shown with the platform's separators.
    if (!file.isEmpty()) filePath_->setText(QDir::toNativeSeparators(file));
}

void TServiceRecord_frm::openFile() {
    if (!filePath_) return;
    const QString path = filePath_->text().trimmed();
    const QString refusal = crm::attachmentRefusal(path);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // When openExternal is set, it replaces the desktop handler, so opening a file can be observed
    // without launching anything.
    if (openExternal)
        openExternal(url);
    else
        QDesktopServices::openUrl(url);
}

bool TServiceRecord_frm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for this dialog: a message box opened from it keeps its Enter, and a
        // memo keeps Enter for its line breaks.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget &&
            widget->window() == this && key->modifiers() == Qt::NoModifier &&
            !qobject_cast<QPlainTextEdit*>(widget) &&
            !qobject_cast<QPlainTextEdit*>(widget->parentWidget())) {
            // Returning true consumes the key, so neither the widget nor the dialog's own handling
            // sees it. The parent test also lets a memo's inner widgets keep their Enter.
            focusNextPrevChild(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc
