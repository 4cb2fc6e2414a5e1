/*
 * Builds the two line dialogs of the reservation and supplier order windows and the small helpers
 * behind them. TOrderLine_xz_frm starts from a goods row and appends a new line to its line set
 * through appendOrderLine. TOrderLine_xg_frm reads the current line of its set into its fields and
 * writes the edited values back into that same row. Both send "确定" through readLine, which checks
 * price, discount and quantity in that order and stops at the first bad field with a warning and
 * focus on it. Each dialog changes only the db::ResultSet it was given.
 */
#include "documents/orderdialogs.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "core/db/jettype.h"
#include "core/util/money.h"
#include "core/widgets/messageservice.h"
#include "documents/linedialogs.h"
#include "documents/tb_xz_frm.h"
#include "masterdata/partners_form.h"

namespace jxc::documents {

namespace {

// Trims the text first. Empty or non-numeric text fails the conversion, and infinities or NaN are
// refused as well, so callers get either a finite number or nothing.
std::optional<double> readNumber(const QLineEdit* edit) {
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString numberText(double value) {
    return plainAmount(value);
}

// The title line is bold at 1.3 times the inherited point size; for example, 9 pt becomes 11.7 pt.
QLabel* bannerOf(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName("banner");
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

QLineEdit* numberEdit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NumericKeyGuard::install(edit);
    return edit;
}

// Auto-default is off, so a focused button never takes over Enter. With okButton set as default,
// Enter goes to "确定" even while "取消" has focus.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The "确定"/"取消" row at the foot of a line dialog; "取消" rejects.
void addButtonRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    // The stretch pushes both buttons to the right edge. Only "取消" is wired here; each caller
    // connects okButton to its own confirm.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok = button(dialog, "okButton", QStringLiteral("确定"));
    // Enter accepts the line from any of its fields.
    ok->setDefault(true);
    cancel = button(dialog, "cancelButton", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    dialog->setMinimumWidth(360);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// Keeps four decimals: 0.123456 scales to 1234.56, rounds to 1235 and ends as 0.1235.
double roundDiscount(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

// The three numbers of a line, refused with the field's message when one is unreadable or the
// quantity is not positive.
struct Typed {
    double price, discount, quantity;
};
// Price and discount may be zero but not negative, while quantity must be above zero. Price is
// rounded by db::roundMoney and discount to four decimals. Quantity is kept as typed, so
// fractional quantities pass.
std::optional<Typed> readLine(QLineEdit* price, QLineEdit* discount, QLineEdit* quantity) {
    const auto p = readNumber(price);
    if (!p || *p < 0) {
        showWarning(QStringLiteral("请输入正确的单价"));
        price->setFocus();
        return std::nullopt;
    }
    const auto d = readNumber(discount);
    if (!d || *d < 0) {
        showWarning(QStringLiteral("请输入正确的折扣"));
        discount->setFocus();
        return std::nullopt;
    }
    const auto q = readNumber(quantity);
    if (!q || *q <= 0) {
        showWarning(QStringLiteral("请输入正确的数量"));
        quantity->setFocus();
        return std::nullopt;
    }
    return Typed{db::roundMoney(*p), roundDiscount(*d), *q};
}

}  // namespace

// A supplier order always starts from the goods row's jinjia; any other kind uses priceForLevel
// with the given level.
double orderLinePrice(OrderKind kind, const db::ResultSet& goods, int priceLevel) {
    return kind == OrderKind::SupplierOrder ? goods.asDouble("jinjia")
                                            : priceForLevel(goods, priceLevel);
}

void appendOrderLine(db::ResultSet& lines, const QString& number, const QString& partner,
                     const QString& goods, double price, double discount, double quantity) {
    // The new row stays pending until post. If any setValue or post throws, cancel drops the row
    // so the set is not left half-filled, and the error is rethrown to the caller.
    lines.append();
    try {
        lines.setValue("liushuihao", number);
        lines.setValue("spbianhao", goods);
        lines.setValue("danjia", db::roundMoney(price));
        lines.setValue("zhekou", discount);
        lines.setValue("shuliang", quantity);
        // lineAmount gets the price as passed; only the stored danjia goes through roundMoney.
        lines.setValue("xjjine", lineAmount(price, quantity, discount));
        lines.setValue("khbianhao", partner);
        // sdsl starts at 0 because nothing of a new line has been delivered yet.
        lines.setValue("sdsl", 0.0);
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
}

TOrderLine_xz_frm::TOrderLine_xz_frm(OrderKind kind, db::ResultSet lines,
                                     const db::ResultSet& goods, const QString& number,
                                     const QString& partner, int priceLevel, QWidget* parent)
    : QDialog(parent), lines_(lines), number_(number), partner_(partner) {
    const OrderInfo& info = orderInfo(kind);
    setObjectName(QString::fromUtf8(info.addDialog));
    setWindowTitle(QString::fromUtf8(info.addCaption));
    // Only the goods code is kept for the append; the goods row's name and price are used once,
    // while building the fields.
    goods_ = goods.asString("bianhao");
    auto* layout = new QVBoxLayout(this);
    banner = bannerOf(this, info.addBanner);
    layout->addWidget(banner);
    auto* name = new QLabel(goods.asString("mingcheng"), this);
    name->setObjectName("goodsName");
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Object names follow the field numbering, not the row order: RzEdit3 is the discount and
    // RzEdit2 the quantity, both starting at "1", and RzEdit4 holds the total.
    RzEdit1 = numberEdit(this, "RzEdit1", moneyText(orderLinePrice(kind, goods, priceLevel)));
    RzEdit3 = numberEdit(this, "RzEdit3", "1");
    RzEdit2 = numberEdit(this, "RzEdit2", "1");
    RzEdit4 = numberEdit(this, "RzEdit4", "0");
    // The total is for display only: read-only plus NoFocus keeps it out of typing and out of the
    // Tab order.
    RzEdit4->setReadOnly(true);
    RzEdit4->setFocusPolicy(Qt::NoFocus);
    form->addRow(QString::fromUtf8(info.priceLabel), RzEdit1);
    form->addRow(QStringLiteral("折扣："), RzEdit3);
    form->addRow(QStringLiteral("数量："), RzEdit2);
    form->addRow(QStringLiteral("总价："), RzEdit4);
    layout->addLayout(form);
    addButtonRow(this, layout, okButton, cancelButton);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    // Any edit of price, discount or quantity refreshes the total. The call after the loop fills
    // it for the starting values.
    for (QLineEdit* e : {RzEdit1, RzEdit3, RzEdit2})
        connect(e, &QLineEdit::textChanged, this, &TOrderLine_xz_frm::recomputeTotal);
    recomputeTotal();
}

// The total is rewritten only when all three fields read as numbers; otherwise it keeps its last
// value. Zero or negative values are not refused here, that waits for confirm. The discount is
// rounded to four decimals as readLine does; the price is used unrounded.
void TOrderLine_xz_frm::recomputeTotal() {
    const auto p = readNumber(RzEdit1);
    const auto d = readNumber(RzEdit3);
    const auto q = readNumber(RzEdit2);
    if (p && d && q) RzEdit4->setText(moneyText(lineAmount(*p, *q, roundDiscount(*d))));
}

// On refused input nothing is appended and the dialog stays open. accept closes it only after
// appendOrderLine has returned.
bool TOrderLine_xz_frm::confirm() {
    const auto typed = readLine(RzEdit1, RzEdit3, RzEdit2);
    if (!typed) return false;
    appendOrderLine(lines_, number_, partner_, goods_, typed->price, typed->discount,
                    typed->quantity);
    accept();
    return true;
}

// Reads the set's current row, so the set must already be positioned on the line to change.
TOrderLine_xg_frm::TOrderLine_xg_frm(OrderKind kind, db::ResultSet lines, QWidget* parent)
    : QDialog(parent), lines_(lines) {
    const OrderInfo& info = orderInfo(kind);
    setObjectName(QString::fromUtf8(info.editDialog));
    setWindowTitle(QString::fromUtf8(info.editCaption));
    auto* layout = new QVBoxLayout(this);
    banner = bannerOf(this, info.editBanner);
    layout->addWidget(banner);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto value = [this](const char* field) {
        return numberText(lines_.asDouble(QString::fromLatin1(field)));
    };
    // The price is formatted with moneyText and the other values with numberText. A null zhekou
    // starts as "1", the same discount readOrderLines uses for a null.
    RzEdit1 = numberEdit(this, "RzEdit1", moneyText(lines_.asDouble(QStringLiteral("danjia"))));
    RzEdit2 = numberEdit(this, "RzEdit2", value("shuliang"));
    RzEdit3 = numberEdit(this, "RzEdit3",
                         lines_.isNull("zhekou") ? QStringLiteral("1") : value("zhekou"));
    // Unlike the add dialog, this one lets the user edit the delivered quantity sdsl and shows no
    // live total.
    RzEdit4 = numberEdit(this, "RzEdit4", value("sdsl"));
    form->addRow(QString::fromUtf8(info.priceLabel), RzEdit1);
    form->addRow(QStringLiteral("数量："), RzEdit2);
    form->addRow(QStringLiteral("折扣："), RzEdit3);
    form->addRow(QStringLiteral("实际到货数量："), RzEdit4);
    layout->addLayout(form);
    addButtonRow(this, layout, okButton, cancelButton);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
}

// The three line values are checked first, then the delivered quantity. That quantity may be zero
// but not negative, and it is not compared with the ordered quantity.
bool TOrderLine_xg_frm::confirm() {
    const auto typed = readLine(RzEdit1, RzEdit3, RzEdit2);
    if (!typed) return false;
    const auto delivered = readNumber(RzEdit4);
    if (!delivered || *delivered < 0) {
        showWarning(QStringLiteral("请输入正确的数量"));
        RzEdit4->setFocus();
        return false;
    }
    // The row goes into edit mode before the writes, and post stores all five columns together.
    // xjjine is recomputed from the checked values, so it follows any change of price, quantity or
    // discount.
    lines_.edit();
    lines_.setValue("danjia", typed->price);
    lines_.setValue("shuliang", typed->quantity);
    lines_.setValue("zhekou", typed->discount);
    lines_.setValue("sdsl", *delivered);
    lines_.setValue("xjjine", lineAmount(typed->price, typed->quantity, typed->discount));
    lines_.post();
    accept();
    return true;
}

}  // namespace jxc::documents
