/*
 * Builds the common record dialog: a banner label, a tab widget whose pages each carry a
 * QFormLayout, the 确定/取消 row and a status bar. Owners add pages and fields through addPage and
 * addField, which name each label "Rz" + column and each edit after the column. field, label,
 * applyLabelTitles, markRequired and isMarkedRequired find widgets again only by those names.
 * polishForm runs on every show and builds the Tab order from the form rows, ending with the two
 * buttons. The application-wide key filter lets Enter walk that same order.
 */
#include "masterdata/tb_caozuo_frm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/services/dm.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"

namespace jxc {

namespace {

// Every page, the main one included, gets this layout. addField, markRequired and polishForm only
// place or find rows held in a QFormLayout. DontWrapRows keeps each label beside its field.
QFormLayout* newForm(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

// A stored title as a form label shows it: ending with the full-width colon.
QString withColon(QString text) {
    // "名称" and "名称:" both become "名称：", and "名称：" stays as it is. A blank title stays empty rather
    // than becoming a lone colon.
    text = text.trimmed();
    if (text.isEmpty() || text.endsWith(QStringLiteral("："))) return text;
    if (text.endsWith(':')) text.chop(1);
    return text + QStringLiteral("：");
}

// A field the user cannot change: a read-only or disabled edit box.
bool isReadOnlyField(const QWidget* w) {
    // Only a QLineEdit can count as read-only here; every other widget type returns false.
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    return false;
}

}  // namespace

TTb_caozuo_frm::TTb_caozuo_frm(QWidget* parent) : QDialog(parent) {
    // Enter goes on to the next field; Ctrl+Enter, or Enter on 确定, accepts.
    setProperty(kEnterHasMeaning, true);
    setObjectName("Tb_caozuo_frm");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    RzPanel1 = new QLabel(this);
    RzPanel1->setObjectName("RzPanel1");
    styleAsBanner(RzPanel1);
    RzPanel1->setMinimumHeight(44);
    RzPanel1->setContentsMargins(12, 0, 12, 0);
    RzPanel1->setStyleSheet(
        "QLabel#RzPanel1 { background: qlineargradient(x1:0, y1:0, x2:1, "
        "y2:0, stop:0 #3a6ea5, stop:1 #dce8f5); color: white; }");
    layout->addWidget(RzPanel1);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName("RzPageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    newForm(TabSheet1);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("主要信息"));
    layout->addWidget(RzPageControl1, 1);

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName("RzPanel2");
    auto* buttons = new QHBoxLayout(RzPanel2);
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), RzPanel2);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), RzPanel2);
    RzBitBtn2->setObjectName("RzBitBtn2");
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(RzPanel2);

    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName("RzStatusBar1");
    RzStatusBar1->setSizeGripEnabled(false);
    layout->addWidget(RzStatusBar1);

    // Called here so that a dialog holding only 主要信息 starts without a tab bar.
    updateTabs();
    // The dialog sees every key before its controls do.
    qApp->installEventFilter(this);
}

TTb_caozuo_frm::~TTb_caozuo_frm() {
    // Detaches the application-wide filter that the constructor installed.
    qApp->removeEventFilter(this);
}

QWidget* TTb_caozuo_frm::addPage(const QString& title) {
    auto* page = new QWidget;
    newForm(page);
    RzPageControl1->addTab(page, title);
    // Re-checked on each new page, so the tab bar appears as soon as a second page exists.
    updateTabs();
    return page;
}

void TTb_caozuo_frm::updateTabs() {
    // With the main page alone there is nothing to switch to; with more pages every page is
    // reachable, the main one included.
    RzPageControl1->tabBar()->setVisible(RzPageControl1->count() > 1);
}

QLineEdit* TTb_caozuo_frm::addField(QWidget* page, const QString& column, const QString& caption) {
    auto* label = new QLabel(caption, page);
    label->setObjectName("Rz" + column);
    auto* edit = new QLineEdit(page);
    edit->setObjectName(column);
    label->setBuddy(edit);
    // When the page has no QFormLayout, the label and the edit are only children of the page and
    // are not placed in any row; field and label still find them by name.
    if (auto* form = qobject_cast<QFormLayout*>(page->layout())) form->addRow(label, edit);
    return edit;
}

QLineEdit* TTb_caozuo_frm::field(const QString& column) const {
    // Searches every descendant on all pages, ignoring case, and returns the first match, or
    // nullptr when none matches.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().compare(column, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

QLabel* TTb_caozuo_frm::label(const QString& column) const {
    for (QLabel* l : findChildren<QLabel*>())
        if (l->objectName().compare("Rz" + column, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

void TTb_caozuo_frm::applyLabelTitles(const QString& section) {
    const IniPairs pairs = dm().settings().readSection(section);
    for (QLabel* l : findChildren<QLabel*>()) {
        // The banner, and any label named just "Rz", have no column to look up.
        if (l == RzPanel1 || !l->objectName().startsWith("Rz") || l->objectName().size() <= 2)
            continue;
        const QString column = l->objectName().mid(2);
        for (const auto& [key, value] : pairs)
            if (key.compare(column, Qt::CaseInsensitive) == 0) l->setText(withColon(value));
    }
}

void TTb_caozuo_frm::markRequired(const QString& column) {
    QLabel* l = label(column);
    // Without a label nothing happens. The check makes a second call for the same column do
    // nothing instead of adding a second star.
    if (!l || isMarkedRequired(column)) return;
    QWidget* page = l->parentWidget();
    auto* form = page ? qobject_cast<QFormLayout*>(page->layout()) : nullptr;
    int row = -1;
    QFormLayout::ItemRole role;
    if (form) form->getWidgetPosition(l, &row, &role);
    auto* star = new QLabel(QStringLiteral("*"));
    star->setObjectName("required_" + column);
    star->setStyleSheet("color: red;");
    // row stays -1 when the label is not in a form or getWidgetPosition does not find it. The star
    // object is then unused and is released.
    if (row < 0) {
        // A label outside a form keeps its place; the mark goes into its text.
        star->deleteLater();
        l->setText(QStringLiteral("<span style='color:red'>*</span>") + l->text());
        l->setProperty("requiredMark", true);
        return;
    }
    // In a form, a right-aligned box holding the star and the label takes over the label role of
    // the same row, leaving the field untouched. The star's name, required_ + column, lets
    // isMarkedRequired find it.
    auto* box = new QWidget(page);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    line->addStretch();
    line->addWidget(star);
    form->removeWidget(l);
    line->addWidget(l);
    form->setWidget(row, QFormLayout::LabelRole, box);
    // Moving the label into the box gives it a new parent, which hides a widget, so show() makes
    // it visible again.
    l->show();
}

bool TTb_caozuo_frm::isMarkedRequired(const QString& column) const {
    const QLabel* l = label(column);
    // Either mark counts: the star label of a form row, or the property set on a label outside a
    // form.
    return l && (findChild<QLabel*>("required_" + column) || l->property("requiredMark").toBool());
}

void TTb_caozuo_frm::polishForm() {
    for (QDateEdit* d : findChildren<QDateEdit*>())
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Fields in the order of their forms, page by page, then "确定" and "取消"; read-only
    // fields keep a click for copying their text but no Tab stop.
    QList<QWidget*> chain;
    QList<QFormLayout*> forms;
    // Pages are taken in tab order, so the chain runs page by page. findChildren also returns
    // nested forms, and the contains check stops one form from being walked twice.
    for (int p = 0; p < RzPageControl1->count(); ++p) {
        for (QFormLayout* f : RzPageControl1->widget(p)->findChildren<QFormLayout*>())
            if (!forms.contains(f)) forms << f;
    }
    for (QFormLayout* form : forms) {
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem* item = form->itemAt(r, QFormLayout::FieldRole);
            // A widget spanning the whole row sits in SpanningRole instead of FieldRole; a row
            // with neither is skipped.
            if (!item) item = form->itemAt(r, QFormLayout::SpanningRole);
            QWidget* w = item ? item->widget() : nullptr;
            if (!w) continue;
            QList<QWidget*> inside{w};
            // A composite field adds its focusable children too, in findChildren order.
            inside += w->findChildren<QWidget*>();
            for (QWidget* f : inside) {
                if (f->window() != this) continue;  // a drop-down's list
                if (isReadOnlyField(f)) {
                    f->setFocusPolicy(Qt::ClickFocus);
                    continue;
                }
                // Widgets inside a combo box, such as its edit line, are left out; the combo box
                // itself is taken as the row's widget.
                if (qobject_cast<QComboBox*>(f->parentWidget())) continue;
                // Labels and other widgets without Tab focus stay out of the chain.
                if (f->focusPolicy() & Qt::TabFocus) chain << f;
            }
        }
    }
    chain << RzBitBtn1 << RzBitBtn2;
    // Each step links one pair. With fields a and b, the chain a, b, 确定, 取消 takes three
    // setTabOrder calls.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TTb_caozuo_frm::showEvent(QShowEvent* event) {
    // Polishing on every show picks up fields an owner added after construction.
    polishForm();
    // The width floor, or the contents' own minimum when that is wider; an explicit minimum
    // would otherwise let the contents be squeezed below theirs.
    const int floor = std::max<int>(kMinWidth, layout()->minimumSize().width());
    // Example: a contents minimum of 380 gives a floor of 460, while 520 gives 520.
    setMinimumWidth(floor);
    if (width() < floor) resize(floor, height());
    QDialog::showEvent(event);
}

bool TTb_caozuo_frm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for this dialog: a message box opened from it keeps its Enter.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && widget && widget->window() == this) {
            // Ctrl+Enter accepts from anywhere; Enter on a button presses it.
            if (key->modifiers() & Qt::ControlModifier) {
                RzBitBtn1->click();
                return true;
            }
            // A button that receives Enter is clicked itself, 取消 included, so Enter on 取消 rejects
            // the dialog.
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && key->modifiers() == Qt::NoModifier) {
                button->click();
                return true;
            }
            // Keypad Enter carries KeypadModifier, so on a button it skips the click above and
            // only moves the focus. Shift+Enter and other combinations pass on to the dialog
            // unchanged.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                focusNextPrevChild(true);
                // Returning true keeps the key from the focused widget, so a line edit never
                // receives this Enter.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc
