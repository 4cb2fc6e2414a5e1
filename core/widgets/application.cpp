#include "core/widgets/application.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/widgets/filedialogtexts.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/scanrouter.h"

namespace jxc {

namespace {

// Dates in fields follow the program's one format, whatever the field was created with; a
// time-only field keeps its own.
void applyDateFormat(QDateTimeEdit* edit) {
    const QDateTimeEdit::Sections sections = edit->displayedSections();
    const bool hasDate = sections & QDateTimeEdit::DateSections_Mask;
    if (!hasDate) return;
    const bool hasTime = sections & QDateTimeEdit::TimeSections_Mask;
    const QString wanted = QString::fromLatin1(hasTime ? kDateTimeFormat : kDateFormat);
    if (edit->displayFormat() != wanted) edit->setDisplayFormat(wanted);
}

// A window opened over another appears in its middle; one with nothing under it, in the middle
// of the screen. A window that placed itself keeps its place.
void centre(QWidget* window) {
    QRect area;
    QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent && parent->isVisible()) {
        area = parent->frameGeometry();
    } else if (const QScreen* screen = window->screen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // Never past the screen's edges: the title bar stays reachable.
    if (const QScreen* screen = window->screen()) {
        const QRect screenArea = screen->availableGeometry();
        frame.moveLeft(std::max(screenArea.left(),
                                std::min(frame.left(), screenArea.right() - frame.width() + 1)));
        frame.moveTop(std::max(screenArea.top(),
                               std::min(frame.top(), screenArea.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
    window->setAttribute(Qt::WA_Moved, false);
}

bool placedLikeADialog(QWidget* w) {
    if (!w->isWindow() || w->testAttribute(Qt::WA_Moved)) return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Dialog && type != Qt::Window && type != Qt::Sheet) return false;
    // The main window (a parentless plain window) places itself.
    return qobject_cast<QDialog*>(w) || w->parentWidget();
}

// A dialog that closes hands the keyboard back to the window that opened it, so that the next
// key (a scan) lands where it did before, also where no window manager does it (a counter PC
// without a desktop).
void giveBackTheKeyboard(QDialog* dialog) {
    QWidget* opener = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!opener) return;
    const QPointer<QWidget> guard(opener);
    const QPointer<QDialog> closed(dialog);
    const auto activate = [guard, closed] {
        QWidget* active = QApplication::activeWindow();
        if (!guard || !guard->isVisible() || (active && active != closed.data())) return;
        QApplication::setActiveWindow(guard);
    };
    activate();
    // The window system may take the activation away after the dialog is gone.
    QTimer::singleShot(0, opener, activate);
}

// Enter and Tab as a person expects them wherever the focus is: Enter presses a focused button
// as Space does; Tab leaves a date or number field at once (the arrows move between its parts).
bool keyboardRule(QObject* watched, QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int k = key->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        auto* button = qobject_cast<QPushButton*>(watched);
        auto* tool = qobject_cast<QToolButton*>(watched);
        if (button && !button->autoDefault() && !button->isDefault() && button->isEnabled()) {
            button->click();
            return true;
        }
        if (tool && tool->isEnabled()) {
            tool->click();
            return true;
        }
        return false;
    }
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
        auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
        if (!spin || !spin->window()) return false;
        // The window moves the focus on from the field, as from any other.
        QKeyEvent moveOn(QEvent::KeyPress, k, key->modifiers());
        QApplication::sendEvent(spin->window(), &moveOn);
        return true;
    }
    return false;
}

// Keys in a field a list fills: Enter and Space open the list as a click would, a character
// opens it and goes on to the list's search box.
bool pickedFieldKey(QWidget* field, QKeyEvent* key) {
    if (!field->property(kPickedField).toBool() || !field->isEnabled()) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const int k = key->key();
    const bool opens = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
    const QString text = key->text();
    const bool typed = !opens && text.size() == 1 && text.at(0).isPrint();
    if (!opens && !typed) return false;
    if (typed) {
        // Typed into the list once it is open (the click runs it modally).
        QTimer::singleShot(0, qApp, [text] {
            QWidget* focus = QApplication::focusWidget();
            if (!focus) return;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QApplication::sendEvent(focus, &press);
        });
    }
    const QPointF centre = QRectF(field->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, field->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    return true;
}

class ProgramWideFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
                if (auto* edit = qobject_cast<QDateTimeEdit*>(watched)) applyDateFormat(edit);
                // Tab leaves a grid for the next field; the arrows move inside it.
                if (auto* view = qobject_cast<QAbstractItemView*>(watched))
                    view->setTabKeyNavigation(false);
                // Tab leaves a text box too; a remark never needs a tab character.
                if (auto* text = qobject_cast<QTextEdit*>(watched)) text->setTabChangesFocus(true);
                if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
                    text->setTabChangesFocus(true);
                break;
            case QEvent::KeyPress:
                if (watched->isWidgetType() &&
                    pickedFieldKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)))
                    return true;
                return keyboardRule(watched, static_cast<QKeyEvent*>(event));
            case QEvent::Show:
                if (watched->isWidgetType()) {
                    auto* w = static_cast<QWidget*>(watched);
                    if (placedLikeADialog(w)) centre(w);
                    if (auto* files = qobject_cast<QFileDialog*>(w)) applyChineseFileTexts(files);
                }
                break;
            case QEvent::Hide:
                if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                    giveBackTheKeyboard(dialog);
                break;
            default:
                break;
        }
        return false;
    }
};

// The busy cursor shows from the moment a statement starts waiting until the program is back
// in its event loop.
void showBusyCursor() {
    static bool shown = false;
    // Connections of other threads (the pages read from a phone) wait without a word: the
    // cursor belongs to the windows.
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    if (shown) return;
    shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, qApp, [] {
        QApplication::restoreOverrideCursor();
        shown = false;
    });
}

}  // namespace

bool loadQtTranslations(QCoreApplication* app, const QString& folder) {
    // Qt's own texts: message-box buttons, file dialogs, print preview, context menus.
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), from)) {
        delete translator;
        // Without it Qt's dialogs speak English; whoever starts the program from a terminal
        // (a build-tree run) is told why.
        qWarning().noquote() << QStringLiteral(
                                    "jxc: %1/qtbase_zh_CN.qm 不存在，Qt 自带的按钮和对话框将显示"
                                    "英文（安装 qt6-translations-l10n 软件包即可）")
                                    .arg(from);
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    qtTranslated_ = loadQtTranslations(this);
    installEventFilter(new ProgramWideFilter(this));
    // A scan goes to the barcode field of the window in front, wherever the focus is: the
    // router sees each key first (notify).
    db::Database::setBusyWaitHook(showBusyCursor);
}

Application::~Application() {
    db::Database::setBusyWaitHook({});
}

void markPicked(QWidget* field) {
    field->setProperty(kPickedField, true);
    field->setFocusPolicy(Qt::StrongFocus);
    if (field->toolTip().isEmpty())
        field->setToolTip(QStringLiteral("按回车、空格或直接输入打开列表"));
}

void tabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* before = nullptr;
    for (QWidget* w : widgets) {
        if (!w) continue;
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}

QString uncaughtErrorText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const db::DbError*>(&error))
        return e->isBusy() ? e->message() : QStringLiteral("数据库操作失败：") + e->message();
    return QStringLiteral("程序出错：") + QString::fromLocal8Bit(error.what());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Nothing that goes wrong in one window may end the program and lose the others' work.
    try {
        // A scan's keys are the scan router's before any window's filter sees them.
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
                if (ScanRouter::instance().offer(receiver, event)) return true;
                break;
            default:
                break;
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        showWarning(uncaughtErrorText(e));
    }
    return false;
}

}  // namespace jxc
