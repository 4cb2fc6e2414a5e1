/*
 * Holds the entry behaviour shared by document windows, built around DocumentCounter, a QObject
 * parented to the window that also watches the window's events. addBarcodeRow adds the barcode and
 * next-quantity fields and routes Enter to scan. scan tries a scale label first, then a plain
 * barcode through the window's ScanTarget, then a further unit's barcode, and passes the goods
 * found to weigh, receive or receiveUnit. receive and receiveUnit ask the target first and pair
 * takeQuantity with resetQuantity, so each typed quantity serves one scan. Other members draw the
 * document number, word save errors, ask before closing unsaved lines by comparing a snapshot
 * string, and bracket the goods picker so its menu, line deletion and goods lookup follow it.
 */
#include "documents/documentcounter.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <cmath>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/units.h"
#include "core/util/money.h"
#include "core/util/scalecode.h"
#include "core/widgets/application.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/scanrouter.h"
#include "documents/txmxz_frm.h"
#include "masterdata/partners_form.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc::documents {

// Gives nothing for text that is not a number, is infinite or NaN, or is not above zero; "!(value
// > 0)" also rejects NaN. Digits are counted anywhere in the text, so "12" gives {12, false},
// "10000" gives {10000, true}, "1.234567" is implausible through its 7 digits, and "0" gives
// nothing.
std::optional<NextQuantity> readNextQuantity(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || !(value > 0)) return std::nullopt;
    int digits = 0;
    for (QChar c : t)
        if (c.isDigit()) ++digits;
    return NextQuantity{value, value > 9999 || digits >= 7};
}

// Goods codes compare case-insensitively but units compare exactly, and the first matching row
// wins. With an empty unit, only lines whose dw is empty match, which is how unsizedLineOf passes
// over lines in further units. A missing xh column makes every row count as unsized, and a missing
// zdyms column makes none count as weighed.
int lineInUnitOf(const db::ResultSet& lines, const QString& goods, const QString& unit) {
    const int code = lines.columnIndex(QStringLiteral("spbianhao"));
    const int size = lines.columnIndex(QStringLiteral("xh"));
    const int remark = lines.columnIndex(QStringLiteral("zdyms"));
    const int unitColumn = lines.columnIndex(QStringLiteral("dw"));
    // A line in a named unit cannot exist without a dw column, so there is nothing to search.
    if (!unit.isEmpty() && unitColumn < 0) return -1;
    const QString weighed = QString::fromUtf8(kScaleLineMark);
    for (int r = 0; r < lines.recordCount(); ++r)
        if (lines.valueAt(r, code).toString().compare(goods, Qt::CaseInsensitive) == 0 &&
            (size < 0 || lines.valueAt(r, size).toString().isEmpty()) &&
            (remark < 0 || !lines.valueAt(r, remark).toString().startsWith(weighed)) &&
            (unitColumn < 0 || lines.valueAt(r, unitColumn).toString() == unit))
            return r;
    return -1;
}

int unsizedLineOf(const db::ResultSet& lines, const QString& goods) {
    return lineInUnitOf(lines, goods, QString());
}

// The code is quoted into the statement text by db::quoted rather than bound as a parameter.
QString ScanTarget::goodsCodeQuery(const QString& goods) const {
    return QStringLiteral("select * from sp where bianhao=") + db::quoted(goods);
}

// The unit is turned into base units, so 2 cartons with factor 12 reach addScanned as 24.
bool ScanTarget::addInUnit(const db::ResultSet& goods, const GoodsUnit& unit, double count) {
    return addScanned(goods, count * unit.factor);
}

bool ScanTarget::addWeighed(const db::ResultSet& goods, const ScaleCode& label) {
    // A weight label adds its kilograms; any other label value is refused with a warning.
    if (label.value == ScaleLayout::Value::Weight) return addScanned(goods, label.kilograms);
    showWarning(QStringLiteral("此窗口不能按金额条码添加商品"));
    return false;
}

// The lines are held by reference, so the window's result set must outlive this counter; being
// parented to the window ties the counter's own lifetime to it.
DocumentCounter::DocumentCounter(QDialog* window, db::ResultSet& lines)
    : QObject(window), window_(window), lines_(lines) {
    // The dialogs the window opens are its children: each is watched once shown, so that its
    // closing gives the focus back to where the next entry begins.
    window_->installEventFilter(this);
}

DocumentCounter::~DocumentCounter() = default;

// Must run before scan or receive, since those dereference target_. The barcode field becomes the
// first field only when setFirstField has not already chosen one.
void DocumentCounter::addBarcodeRow(QBoxLayout* layout, QWidget* parent, ScanTarget* target) {
    target_ = target;
    auto* caption = new QLabel(QStringLiteral("条形码："), parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barcode_ = new QLineEdit(parent);
    barcode_->setObjectName(QStringLiteral("tiaoxingma"));
    // The field is wide enough for 13 digits plus 16 pixels of margin.
    barcode_->setMinimumWidth(barcode_->fontMetrics().horizontalAdvance("0000000000000") + 16);
    barcode_->setMaximumWidth(220);
    barcode_->setToolTip(QStringLiteral("扫描或输入条形码后按回车；下一件的数量按 %1 设置")
                             .arg(QLatin1String(kQuantityKey)));
    caption->setBuddy(barcode_);
    auto* quantityCaption = new QLabel(QStringLiteral("数量："), parent);
    quantityCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    quantity_ = new QLineEdit(QStringLiteral("1"), parent);
    quantity_->setObjectName(QStringLiteral("barcodeQuantity"));
    quantity_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    quantity_->setMinimumWidth(quantity_->fontMetrics().horizontalAdvance("00000") + 16);
    quantity_->setMaximumWidth(80);
    quantity_->setToolTip(
        QStringLiteral("下一次扫码的数量（%1），扫码后恢复为 1").arg(QLatin1String(kQuantityKey)));
    // Reached by its own key only: Tab from the barcode field goes on to the header.
    quantity_->setFocusPolicy(Qt::ClickFocus);
    quantity_->setProperty(kOwnKey, true);
    NumericKeyGuard::install(quantity_);
    quantityCaption->setBuddy(quantity_);
    layout->addWidget(caption);
    layout->addWidget(barcode_);
    layout->addWidget(quantityCaption);
    layout->addWidget(quantity_);

    connect(barcode_, &QLineEdit::returnPressed, this, &DocumentCounter::scan);
    // A scan made while the focus is anywhere else in the window lands here.
    ScanRouter::instance().setScanField(barcode_);
    // textEdited fires on typing but not on setText, so a value the user types must be confirmed
    // again, while resetQuantity's "1" does not clear the flag.
    connect(quantity_, &QLineEdit::textEdited, this, [this] { quantityConfirmed_ = false; });
    quantity_->installEventFilter(this);
    // The shortcut belongs to the window, so F4 reaches the quantity box from any field in it, and
    // selectAll lets the new number replace the old one.
    auto* key = new QShortcut(QKeySequence(QString::fromLatin1(kQuantityKey)), window_);
    connect(key, &QShortcut::activated, this, [this] {
        quantity_->setFocus(Qt::ShortcutFocusReason);
        quantity_->selectAll();
    });
    if (!firstField_) firstField_ = barcode_;
}

void DocumentCounter::scan() {
    const QString text = barcode_->text().trimmed();
    // Whatever happens, the next scan lands in the barcode field; a code that added nothing stays
    // selected, so the next scan replaces it instead of running on from it.
    const auto keepCode = [this] {
        barcode_->setFocus();
        barcode_->selectAll();
    };
    // Empty input does nothing and leaves the focus where it is.
    if (text.isEmpty()) return;
    // Refusal is checked before any lookup, so a window that cannot take goods yet runs no query.
    if (const QString refusal = target_->scanRefusal(); !refusal.isEmpty()) {
        showWarning(refusal);
        return keepCode();
    }
    // The scale layout is read from the settings on every scan, so a change takes effect on the
    // next one.
    const ScaleCode label = readScaleCode(text, readScaleLayout(dm().settings()));
    if (label.kind == ScaleCode::Kind::WrongCheckDigit) {
        showWarning(QStringLiteral("条码 %1 的校验位不对，请重新扫描").arg(text));
        return keepCode();
    }
    if (label.kind == ScaleCode::Kind::Weighed) {
        if (!weigh(text, label)) return keepCode();
        barcode_->clear();
        barcode_->setFocus();
        return;
    }
    db::ResultSet goods;
    try {
        goods = dm().db().open(target_->barcodeQuery(text));
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("查找商品失败：") + e.message());
        return keepCode();
    }
    // A barcode that matches no goods directly is tried as a further unit's barcode, and its goods
    // are then fetched under the target's own conditions.
    if (goods.isEmpty()) {
        // A further unit's barcode (a carton of the goods).
        std::optional<GoodsUnit> unit;
        try {
            unit = unitByBarcode(dm().db(), text);
            if (unit) goods = dm().db().open(target_->goodsCodeQuery(unit->goods));
        } catch (const db::DbError& e) {
            showWarning(QStringLiteral("查找商品失败：") + e.message());
            return keepCode();
        }
        if (!unit || goods.isEmpty()) {
            showWarning(target_->barcodeNotFoundMessage());
            return keepCode();
        }
        goods.first();
        if (!receiveUnit(goods, *unit)) return keepCode();
        barcode_->clear();
        barcode_->setFocus();
        return;
    }
    // Two or more goods sharing a barcode open the chooser; an accepted choice clears the code,
    // and a cancel keeps it selected.
    if (goods.recordCount() >= 2) {
        // The chooser adds the goods chosen to every open window that takes scans.
        if (runModal(std::make_unique<Ttxmxz_frm>(goods, window_)) == QDialog::Accepted) {
            barcode_->clear();
            barcode_->setFocus();
        } else {
            keepCode();
        }
        return;
    }
    // Exactly one match goes through receive with the next quantity.
    goods.first();
    if (!receive(goods)) return keepCode();
    barcode_->clear();
    barcode_->setFocus();
}

// Ordering by bianhao picks the lowest code when the label's number matches several goods.
// Weighing never reads or resets the next-quantity box.
bool DocumentCounter::weigh(const QString& code, const ScaleCode& label) {
    // The scale's goods number is the goods' code, or its barcode.
    db::ResultSet goods;
    try {
        goods = dm().db().open(
            QStringLiteral("select * from sp where bianhao=? or tiaoxingma=? order by bianhao"),
            {label.plu, label.plu});
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("查找商品失败：") + e.message());
        return false;
    }
    if (goods.isEmpty()) {
        showWarning(QStringLiteral("秤码 %1 的商品编号 %2 在商品表里没有").arg(code, label.plu));
        return false;
    }
    goods.first();
    return target_->addWeighed(goods, label);
}

// Refusal is checked again here because the chooser calls receive directly, without passing
// through scan.
bool DocumentCounter::receive(const db::ResultSet& goods) {
    // The barcode chooser hands its choice to every open window, ready or not.
    if (const QString refusal = target_->scanRefusal(); !refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    const std::optional<double> quantity = takeQuantity();
    // Nothing means the user declined an implausible quantity; confirmImplausible has already put
    // the box back to 1.
    if (!quantity) return false;
    const bool added = target_->addScanned(goods, *quantity);
    // The quantity was for this scan only, whether the window took the goods or not.
    resetQuantity();
    return added;
}

bool DocumentCounter::receiveUnit(const db::ResultSet& goods, const GoodsUnit& unit) {
    if (const QString refusal = target_->scanRefusal(); !refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    const std::optional<double> count = takeQuantity();
    if (!count) return false;
    const bool added = target_->addInUnit(goods, unit, *count);
    resetQuantity();
    return added;
}

// With no quantity box, each scan counts 1. Text that is no positive number is silently replaced
// by 1 and used as 1, rather than blocking the scan.
std::optional<double> DocumentCounter::takeQuantity() {
    if (!quantity_) return 1.0;
    const std::optional<NextQuantity> next = readNextQuantity(quantity_->text());
    if (!next) {
        resetQuantity();
        return 1.0;
    }
    // A value already confirmed, by Enter in the box or by an earlier Yes, is not asked about
    // again.
    if (next->implausible && !quantityConfirmed_ && !confirmImplausible(next->value))
        return std::nullopt;
    return next->value;
}

bool DocumentCounter::confirmImplausible(double quantity) {
    quantityConfirmed_ =
        askYesNo(QStringLiteral("数量为 %1，确定吗？").arg(quantityText(quantity)));
    // A No puts the box back to 1, so the next scan does not ask the same question.
    if (!quantityConfirmed_) resetQuantity();
    return quantityConfirmed_;
}

void DocumentCounter::resetQuantity() {
    if (!quantity_) return;
    quantity_->setText(QStringLiteral("1"));
    // The "1" needs no confirmation, so the flag is set along with it.
    quantityConfirmed_ = true;
}

// Enter in the quantity box checks the value at once, asking about an implausible one now so the
// scan does not ask again; the focus always returns to the barcode field.
void DocumentCounter::quantityEntered() {
    const std::optional<NextQuantity> next = readNextQuantity(quantity_->text());
    if (!next) {
        showWarning(QStringLiteral("数量必须是大于 0 的数字"));
        resetQuantity();
    } else if (next->implausible && !quantityConfirmed_) {
        confirmImplausible(next->value);
    }
    barcode_->setFocus();
}

bool DocumentCounter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // Every dialog child that is its own window gets this filter once polished, so its Hide
        // event arrives below; false lets the window handle the event as usual.
        if (event->type() == QEvent::ChildPolished) {
            auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
            if (dialog && dialog->isWindow()) dialog->installEventFilter(this);
        }
        return false;
    }
    if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched)) {
        // Not to the button that opened the dialog: the barcode field, once the window is in
        // front again.
        QTimer::singleShot(0, this, [this] {
            QWidget* front = QApplication::activeModalWidget();
            if (window_->isVisible() && (!front || front == window_)) focusFirst();
        });
        return false;
    }
    // Enter and Esc are consumed here; otherwise QDialog would press its default button on Enter
    // or close the window on Esc.
    if (watched == quantity_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            quantityEntered();
            return true;
        }
        // Esc leaves the quantity as it was meant before: 1, and the barcode field.
        if (key == Qt::Key_Escape) {
            resetQuantity();
            barcode_->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// firstField_ is a QPointer, so a field already deleted reads as null and nothing happens.
void DocumentCounter::focusFirst() {
    if (!firstField_) return;
    firstField_->setFocus(Qt::OtherFocusReason);
    // A code left there (one that found nothing) is replaced by the next scan, not run on.
    if (auto* edit = qobject_cast<QLineEdit*>(firstField_.data())) edit->selectAll();
}

void DocumentCounter::setNumbering(QLineEdit* field, const QString& prefix) {
    numberField_ = field;
    prefix_ = prefix;
}

// On failure the field is emptied on purpose: ensureNumber then draws a number at save time
// instead of keeping one that was never issued.
bool DocumentCounter::drawNumber() {
    try {
        numberField_->setText(dm().nextNumber(prefix_));
        return true;
    } catch (const db::DbError& e) {
        // The window stays, with whatever was entered: the save draws the number once the
        // database answers again.
        numberField_->clear();
        showWarning(QStringLiteral("取单据编号失败：") + e.message());
        return false;
    }
}

// No catch here: a DbError reaches the caller's save handling. Without a number field nothing is
// drawn.
void DocumentCounter::ensureNumber() {
    if (numberField_ && numberField_->text().isEmpty())
        numberField_->setText(dm().nextNumber(prefix_));
}

// mayHaveCommitted is tested first, so an error after which the save may have landed never gets
// the "未保存" wording, even when the connection was lost.
QString DocumentCounter::saveFailure(const db::DbError& e) {
    if (e.mayHaveCommitted())
        return QStringLiteral(
                   "无法连接数据库服务器，不能确定单据是否已保存，请稍后再按确定"
                   "（已保存的单据不会重复保存）\n") +
               e.message();
    if (e.isConnectionLost())
        return QStringLiteral("无法连接数据库服务器，单据未保存，请稍后再按确定\n") + e.message();
    return QStringLiteral("保存失败\n") + e.message();
}

void DocumentCounter::setSaveButton(QPushButton* button) {
    auto* key = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), window_);
    // The button is the connection's context, so the shortcut stops acting once the button is
    // destroyed, and a hidden or disabled button is never clicked.
    connect(key, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled()) button->click();
    });
    button->setToolTip(QStringLiteral("保存单据（Ctrl+S）"));
}

bool DocumentCounter::mayClose() {
    // The flag lets exactly one close pass and is cleared when used.
    if (closingOnPurpose_) {
        closingOnPurpose_ = false;
        return true;
    }
    // A stored record whose snapshot is unchanged closes without asking; a new record has no
    // snapshot and falls through.
    if (storedState_ && currentState() == *storedState_) return true;
    return lines_.isEmpty() || askYesNo(QStringLiteral("单据尚未保存，确定要关闭吗？"));
}

// The header function is kept for later comparisons, and the snapshot is taken at this moment.
void DocumentCounter::markStored(std::function<QString()> headerState) {
    headerState_ = std::move(headerState);
    storedState_ = currentState();
}

QString DocumentCounter::currentState() const {
    QStringList parts;
    if (headerState_) parts << headerState_();
    for (int row = 0; row < lines_.recordCount(); ++row)
        for (int column = 0; column < lines_.columnCount(); ++column)
            parts << lines_.valueAt(row, column).toString();
    // The 0x1f separator keeps cells apart, so "ab","c" and "a","bc" give different states.
    return parts.join(QChar(0x1f));
}

void DocumentCounter::setPickerMenu(QAction* add, QAction* saveLayout, QAction* pickerSaveLayout,
                                    const QString& pickerLayoutName) {
    addAction_ = add;
    saveLayoutAction_ = saveLayout;
    pickerLayoutAction_ = pickerSaveLayout;
    // The picker's layout is saved only while a picker is open; otherwise the action does nothing.
    connect(pickerSaveLayout, &QAction::triggered, this, [this, pickerLayoutName] {
        if (picker_) picker_->DBGridEh2->saveLayout(pickerLayoutName);
    });
    updatePickerMenu();
}

void DocumentCounter::updatePickerMenu() {
    const bool open = picker_ != nullptr;
    if (addAction_) addAction_->setVisible(!open);
    if (saveLayoutAction_) saveLayoutAction_->setVisible(!open);
    if (pickerLayoutAction_) pickerLayoutAction_->setVisible(open);
}

namespace {

// With no bianhao column the goods count as known, so no requery is made.
bool knows(const db::ResultSet& goods, const QString& code) {
    const int column = goods.columnIndex(QStringLiteral("bianhao"));
    if (column < 0) return true;
    for (int row = 0; row < goods.recordCount(); ++row)
        if (goods.valueAt(row, column).toString().compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

int DocumentCounter::runPicker(std::unique_ptr<Tsp_jiben_frm1> picker) {
    // The row count at opening marks which lines mayDeleteLine protects.
    linesAtPickerOpen_ = lines_.recordCount();
    picker_ = picker.get();
    // The picker's own onPick is wrapped, not replaced. Before it runs, the lookup is read again
    // when the picked row is valid and its code is unknown there, so the grid can show a goods
    // item created inside the picker.
    if (goodsLookup_ && picker->onPick) {
        picker->onPick = [lookup = goodsLookup_,
                          pick = std::move(picker->onPick)](const db::ResultSet& goods) {
            if (goods.isOpen() && goods.position() >= 0 && goods.position() < goods.recordCount() &&
                !knows(*lookup, goods.asString(QStringLiteral("bianhao"))))
                lookup->requery();
            pick(goods);
        };
    }
    updatePickerMenu();
    const int result = runModal(std::move(picker));
    // picker_ is cleared only after runModal returns, so the menu and line-deletion rules hold
    // throughout the picker's whole run.
    picker_ = nullptr;
    updatePickerMenu();
    // Goods edited inside the picker show as they are now.
    if (goodsLookup_) goodsLookup_->requery();
    return result;
}

// With 3 lines present when the picker opened, rows 0 to 2 are refused while it is open, and row 3
// onward can be deleted.
bool DocumentCounter::mayDeleteLine(int row) const {
    if (picker_ && row < linesAtPickerOpen_) {
        showWarning(QStringLiteral("不能在此窗口删除上次记录"));
        return false;
    }
    return true;
}

}  // namespace jxc::documents
