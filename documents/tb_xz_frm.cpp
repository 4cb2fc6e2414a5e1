/*
 * Three dialogs for working on the lines of a document being entered, all acting on a LineContext
 * shared by reference. Tb_xz_frm enters one new line for a goods item. It reads price, discount,
 * quantity, an optional further unit and an optional size, previews the total, checks sale stock,
 * and passes a LineEntry to appendLine. LineEditDialog changes one field of the line at the lines
 * cursor, writes the new values, posts them and reports a quantity change to the size tracker.
 * LineRemarkDialog edits that line's zdyms. In each dialog, confirm returns without accept() on
 * bad input or a DbError, so the dialog stays open.
 */
#include "documents/tb_xz_frm.h"
#include "documents/sales_data.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/sizeparse.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/tb_xs_frm.h"
#include "masterdata/floor_frm.h"
#include "masterdata/partners_form.h"

namespace jxc::documents {

namespace {

// Warning texts shared by both dialogs' validation.
const char* const kWrongPrice = "请输入正确的单价";
const char* const kWrongQuantity = "请输入正确的数量";
const char* const kWrongDiscount = "请输入正确的折扣";
const char* const kShortStock = "库存数量不足是否继续添加?";

QString priceColumnOf(DocumentKind kind) {
    // Purchase lines store their price in jinjia; every other kind, supplier returns included,
    // uses danjia.
    return kind == DocumentKind::Purchase ? QStringLiteral("jinjia") : QStringLiteral("danjia");
}

// A discount or a quantity as the fields show it: no trailing zeros; prices and amounts are
// money (moneyText).
QString numberText(double value) {
    return plainAmount(value);
}

// The value of an entry field; nothing when it is empty or no number.
std::optional<double> readNumber(const QLineEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    // Infinite and NaN values are refused as well, so "inf" does not pass.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct KindTexts {
    const char* entryName;
    const char* entryCaption;
    const char* entryBanner;
    const char* historyText;  // nullptr: no history button
    const char* editName;
    const char* editCaption;
};

// Each kind has fixed object names and captions for its entry and edit dialogs.
const KindTexts& textsOf(DocumentKind kind) {
    static const KindTexts purchase{"jinhuo_xz_frm", "进货选择：",   "-----进货选择-----",
                                    "历史价格",      "jinhuoxg_frm", "进货修改"};
    static const KindTexts sale{"xs_xz_frm", "销售选择",       "-----销售选择-----",
                                "历史价格",  "xiaoshouxg_frm", "销售单修改"};
    static const KindTexts customerReturn{"khth_xz_frm", "客户退货选择", "-----客户退货选择-----",
                                          "历史销售价",  "khthxg_frm",   "客户退货单修改"};
    static const KindTexts supplierReturn{"gsth_xz_frm", "公司退货选择", "-----公司退货选择-----",
                                          nullptr,       "gsthxg_frm",   "公司退货单修改"};
    switch (kind) {
        case DocumentKind::Purchase:
            return purchase;
        case DocumentKind::Sale:
            return sale;
        case DocumentKind::CustomerReturn:
            return customerReturn;
        case DocumentKind::SupplierReturn:
            return supplierReturn;
    }
    // A value outside the four kinds falls back to the sale texts.
    return sale;
}

QLabel* makeBanner(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName("banner");
    label->setAlignment(Qt::AlignCenter);
    styleAsBanner(label);
    return label;
}

QLabel* makePicture(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("Image1");
    // The picture is optional: it is loaded from data/image/top.jpg under the program folder and
    // scaled to 40 pixels high.
    const QString file = dm().programFolder() + "/data/image/top.jpg";
    if (QFile::exists(file)) {
        QPixmap picture(file);
        if (!picture.isNull()) label->setPixmap(picture.scaledToHeight(40));
    }
    // The label is hidden when no picture loaded, so the layout leaves no empty gap.
    label->setVisible(!label->pixmap().isNull());
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // Numbers line up on the right, as in the grids.
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

bool isEnterKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter count as Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The pieces (js) of the goods' size definition of that size text, 0 when there is none.
double piecesOfSize(const QString& goods, const QString& size) {
    // The first definition whose size text matches wins.
    for (const SizeDefinition& d : sizeDefinitions(goods))
        if (d.size == size) return d.pieces;
    return 0;
}

}  // namespace

Tb_xz_frm::Tb_xz_frm(LineContext& context, const db::ResultSet& goods, QWidget* parent)
    : QDialog(parent), context_(context), goods_(goods) {
    const KindTexts& texts = textsOf(context.kind);
    setObjectName(texts.entryName);
    setWindowTitle(QString::fromUtf8(texts.entryCaption));
    // The code is taken from the picker's row before the re-read, and the re-read is keyed by it.
    goodsCode_ = goods.asString("bianhao");
    // The goods row is read again on its own, so that the picker moving its cursor while this
    // dialog is open cannot change the goods being entered.
    db::ResultSet own = dm().db().open("select * from sp where bianhao=" + db::quoted(goodsCode_));
    // If the re-read finds nothing, the picker's row passed in is kept.
    if (!own.isEmpty()) {
        own.first();
        goods_ = own;
    }

    auto* layout = new QVBoxLayout(this);
    Image1 = makePicture(this);
    layout->addWidget(Image1);
    banner = makeBanner(this, QString::fromUtf8(texts.entryBanner));
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starting values are price 0.00, discount 1 and quantity 1. The total field is output only.
    RzEdit1 = makeEdit(this, "RzEdit1", "0.00");
    RzEdit3 = makeEdit(this, "RzEdit3", "1");
    RzEdit2 = makeEdit(this, "RzEdit2", "1");
    RzEdit4 = makeEdit(this, "RzEdit4", "0.00");
    RzEdit4->setReadOnly(true);
    RzEdit4->setFocusPolicy(Qt::NoFocus);
    sizeBox = new QComboBox(this);
    sizeBox->setObjectName("sizeBox");
    unitBox = new QComboBox(this);
    unitBox->setObjectName("unitBox");
    // Units are loaded only when the line set has a dw column; for other line tables units_ stays
    // empty and the unit box is hidden.
    if (context.lines.columnIndex(QStringLiteral("dw")) >= 0)
        units_ = unitsOf(dm().db(), goodsCode_);
    if (!units_.isEmpty()) {
        const QString base = goods_.asString("danwei");
        // Index 0 is always the base unit, either its name or "基本单位". Index i+1 is units_[i],
        // shown with its factor and the base unit's name in parentheses.
        unitBox->addItem(base.isEmpty() ? QStringLiteral("基本单位") : base);
        for (const GoodsUnit& u : std::as_const(units_))
            unitBox->addItem(u.name + QStringLiteral("（") + quantityText(u.factor) +
                             (base.isEmpty() ? QString() : base) + QStringLiteral("）"));
        form->addRow(QStringLiteral("单位："), unitBox);
    } else {
        unitBox->hide();
    }
    form->addRow(QStringLiteral("单价："), RzEdit1);
    form->addRow(QStringLiteral("折扣："), RzEdit3);
    form->addRow(QStringLiteral("数量："), RzEdit2);
    form->addRow(QStringLiteral("总价："), RzEdit4);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeBox, 1);
    // Only purchases can define new sizes from here.
    if (context.kind == DocumentKind::Purchase) {
        addSizeButton = makeButton(this, "addSizeButton", QStringLiteral("添加型号"));
        sizeRow->addWidget(addSizeButton);
        connect(addSizeButton, &QPushButton::clicked, this, &Tb_xz_frm::addSize);
    }
    form->addRow(QStringLiteral("附加规格："), sizeRow);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    if (texts.historyText) {
        historyButton = makeButton(this, "historyButton", QString::fromUtf8(texts.historyText));
        buttons->addWidget(historyButton);
        connect(historyButton, &QPushButton::clicked, this, &Tb_xz_frm::openHistory);
    }
    buttons->addStretch(1);
    okButton = makeButton(this, "okButton", QStringLiteral("确定"));
    cancelButton = makeButton(this, "cancelButton", QStringLiteral("取消"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);

    // Each numeric field gets the key guard, Enter handling through eventFilter, and a total
    // recompute when editing finishes.
    for (QLineEdit* edit : {RzEdit1, RzEdit3, RzEdit2}) {
        NumericKeyGuard::install(edit);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, &Tb_xz_frm::recomputeTotal);
    }
    sizeBox->installEventFilter(this);

    RzEdit1->setText(moneyText(basePrice()));
    if (context.kind == DocumentKind::Sale) {
        // Only sales take a member discount, and only when memberDiscount returns one for the
        // goods' mc and the member level.
        if (const auto rate = memberDiscount(goods_.asString("mc"), context.memberLevel))
            RzEdit3->setText(numberText(*rate));
    }
    // The size list is filled before currentIndexChanged is connected; recomputeTotal at the end
    // then computes the starting total once.
    fillSizes();
    connect(sizeBox, &QComboBox::currentIndexChanged, this, &Tb_xz_frm::recomputeTotal);
    unitBox->installEventFilter(this);
    connect(unitBox, &QComboBox::currentIndexChanged, this, &Tb_xz_frm::unitChosen);
    recomputeTotal();
}

bool Tb_xz_frm::takesPurchasePrice() const {
    // Purchases and supplier returns are both priced at the goods' jinjia.
    return context_.kind == DocumentKind::Purchase || context_.kind == DocumentKind::SupplierReturn;
}

double Tb_xz_frm::basePrice() const {
    // The other kinds take the price for the context's price level.
    return takesPurchasePrice() ? goods_.asDouble("jinjia")
                                : priceForLevel(goods_, context_.priceLevel);
}

void Tb_xz_frm::unitChosen() {
    const QString column =
        takesPurchasePrice() ? QStringLiteral("jinjia") : priceColumnOfClass(context_.priceLevel);
    const double base = basePrice();
    // The combo index is shifted by one: index 0 gives -1, the base price; index 2 gives
    // units_[1].priceIn(column, base).
    const int chosen = unitBox->currentIndex() - 1;
    RzEdit1->setText(moneyText(
        chosen >= 0 && chosen < units_.size() ? units_[chosen].priceIn(column, base) : base));
    // A unit is a package of its own: it takes no size.
    sizeBox->setEnabled(chosen < 0);
    // Choosing a unit resets the size to the blank entry and disables the size box; going back to
    // the base unit enables it again.
    if (chosen >= 0) sizeBox->setCurrentIndex(0);
    recomputeTotal();
}

void Tb_xz_frm::fillSizes() {
    // The current size's data is remembered so the same size can be selected again after
    // refilling.
    const QVariant chosen = sizeBox->currentData();
    // Blocking signals keeps clear() and addItem() from triggering recomputeTotal for each change.
    const QSignalBlocker block(sizeBox);
    sizeBox->clear();
    // Entry 0 is the blank no-size item with data "0"; real sizes carry their definition id.
    sizeBox->addItem(QString(), QStringLiteral("0"));
    for (const SizeDefinition& d : sizeDefinitions(goodsCode_))
        sizeBox->addItem(d.size, d.id);
    const int again = chosen.isValid() ? sizeBox->findData(chosen) : -1;
    // A size is selected again only if it is found past the blank entry; otherwise the blank entry
    // is selected.
    sizeBox->setCurrentIndex(again > 0 ? again : 0);
}

double Tb_xz_frm::sizeFactor() const {
    // No size means a factor of 1.
    if (sizeBox->currentIndex() <= 0) return 1;
    return sizeFactorOf(sizeBox->currentText());
}

void Tb_xz_frm::recomputeTotal() {
    const auto price = readNumber(RzEdit1);
    const auto quantity = readNumber(RzEdit2);
    const auto discount = readNumber(RzEdit3);
    // Any unreadable field leaves the previous total unchanged. confirm is where the warning
    // appears.
    if (!price || !quantity || !discount) return;
    const double factor = sizeFactor();
    // A size factor of 0 or below is treated as 1 for this preview.
    RzEdit4->setText(moneyText(lineAmount(*price, *quantity, *discount, factor > 0 ? factor : 1)));
}

bool Tb_xz_frm::confirm() {
    // Fields are checked in the order price, discount, quantity, and the first bad one gets the
    // focus.
    const auto price = readNumber(RzEdit1);
    if (!price) {
        showWarning(QString::fromUtf8(kWrongPrice));
        RzEdit1->setFocus();
        return false;
    }
    const auto discount = readNumber(RzEdit3);
    if (!discount) {
        showWarning(QString::fromUtf8(kWrongDiscount));
        RzEdit3->setFocus();
        return false;
    }
    const auto quantity = readNumber(RzEdit2);
    if (!quantity) {
        showWarning(QString::fromUtf8(kWrongQuantity));
        RzEdit2->setFocus();
        return false;
    }
    LineEntry entry;
    entry.price = db::roundMoney(*price);
    // The amount is computed from the discount as it is stored, so that a line always reads
    // danjia × shuliang × zhekou.
    entry.discount = std::round(*discount * 10000.0) / 10000.0;
    entry.quantity = *quantity;
    // Same index shift as unitChosen; the base unit leaves entry.unit empty.
    if (const int unit = unitBox->currentIndex() - 1; unit >= 0 && unit < units_.size()) {
        entry.unit = units_[unit].name;
        entry.unitFactor = units_[unit].factor;
    }
    if (sizeBox->currentIndex() > 0) {
        entry.size = sizeBox->currentText();
        // A size text that is no A x B would give a negative area and a negative amount.
        const QString refusal = sizeParseMessage(parseSizeProduct(entry.size));
        if (!refusal.isEmpty()) {
            showWarning(refusal);
            return false;
        }
        // The size factor is computed only after parseSizeProduct accepts the size text.
        entry.sizeFactor = sizeFactorOf(entry.size);
    }
    // The total field is refreshed from the rounded values that will actually be stored.
    RzEdit4->setText(
        moneyText(lineAmount(entry.price, entry.quantity, entry.discount, entry.sizeFactor)));
    try {
        // The stock check runs only for sales with a warehouse, and only when stockInWarehouse
        // returns a stock figure. Example: stock 10 with 6 already on the lines, and 3 of a unit
        // with factor 2 wanted: 10 - 6 = 4 is less than 6, so the user is asked.
        if (context_.kind == DocumentKind::Sale && !context_.warehouse.isEmpty()) {
            if (const auto stock = stockInWarehouse(context_.warehouse, goodsCode_)) {
                const double onLines = quantityInLines(context_.lines, goodsCode_);
                if (*stock - onLines < entry.quantity * entry.unitFactor &&
                    !askYesNo(QString::fromUtf8(kShortStock), QStringLiteral("提示框")))
                    return false;
            }
        }
        // sizePieces comes from the definition whose id matches the selected item's data; entries
        // without a size leave it unset.
        if (!entry.size.isEmpty()) {
            const int id = sizeBox->currentData().toInt();
            for (const SizeDefinition& d : sizeDefinitions(goodsCode_))
                if (d.id == id) entry.sizePieces = d.pieces;
        }
        // A DbError from appendLine or the stock queries is shown, and the dialog stays open.
        appendLine(context_, goods_, entry);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
    accept();
    return true;
}

void Tb_xz_frm::openHistory() {
    // The lsjj_frm permission is checked before either history window opens.
    if (!checkPermission("lsjj_frm", QStringLiteral("您没有权限"))) return;
    const QString window = context_.kind == DocumentKind::Purchase ? "lsjj_frm" : "lssj_frm";
    // The opened dialog receives the goods code and the context's partner as properties through
    // the opener's callback.
    WindowOpener::instance().run(window, this, [this](QDialog* d) {
        d->setProperty("goods", goodsCode_);
        d->setProperty("partner", context_.partner);
    });
}

void Tb_xz_frm::addSize() {
    Tfloor_frm sizes(this);
    sizes.setGoodsCode(goodsCode_);
    // When the opener's onCreated hook is set, it receives this dialog too, as it would for a
    // window it opens itself.
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(&sizes);
    sizes.exec();
    // Sizes defined just now can be chosen at once.
    fillSizes();
}

bool Tb_xz_frm::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterKey(event)) {
        // Enter goes from field to field and accepts from the last one: it never stops on
        // "添加型号" or the history button on its way to 确定.
        QWidget* last = sizeBox->isVisibleTo(this) ? static_cast<QWidget*>(sizeBox) : RzEdit2;
        if (watched == last)
            confirm();
        else
            focusNextChild();
        return true;
    }
    // In a sale's price field, Up fills in lsjia and Down fills in pfjia. The key is consumed so
    // the cursor does not move.
    if (watched == RzEdit1 && context_.kind == DocumentKind::Sale &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            RzEdit1->setText(moneyText(goods_.asDouble(key == Qt::Key_Up ? "lsjia" : "pfjia")));
            recomputeTotal();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// All three value fields are built, but only the one for field_ is shown. The hidden ones still
// carry the line's current values.
LineEditDialog::LineEditDialog(LineContext& context, LineField field, QWidget* parent)
    : QDialog(parent), context_(context), field_(field) {
    const KindTexts& texts = textsOf(context.kind);
    setObjectName(texts.editName);
    setWindowTitle(QString::fromUtf8(texts.editCaption));
    auto* layout = new QVBoxLayout(this);
    banner = makeBanner(this, "-----" + QString::fromUtf8(texts.editCaption) + "-----");
    layout->addWidget(banner);

    const db::ResultSet& line = context.lines;
    // A line in a further unit is changed in that unit: so many cartons at a carton's price.
    const LineUnit unit = lineUnitOf(line);
    // A non-empty unit name means the line was entered in a further unit.
    const bool inUnit = !unit.name.isEmpty();
    RzEdit1 = makeEdit(this, "RzEdit1",
                       moneyText(inUnit ? unit.price : line.asDouble(priceColumnOf(context.kind))));
    RzEdit2 =
        makeEdit(this, "RzEdit2", numberText(inUnit ? unit.count : line.asDouble("shuliang")));
    RzEdit3 = makeEdit(this, "RzEdit3", numberText(line.asDouble("zhekou")));
    QString priceCaption = context.kind == DocumentKind::SupplierReturn ? QStringLiteral("进价：")
                                                                        : QStringLiteral("单价：");
    QString quantityCaption = QStringLiteral("数量：");
    if (inUnit) {
        // The trailing "：" is cut off before the unit part is added: for a unit 箱, "单价：" becomes
        // "单价（每箱）：".
        priceCaption = priceCaption.chopped(1) + QStringLiteral("（每%1）：").arg(unit.name);
        quantityCaption = QStringLiteral("数量（%1）：").arg(unit.name);
    }
    const struct {
        QLineEdit* edit;
        QString caption;
        LineField field;
    } rows[] = {{RzEdit1, priceCaption, LineField::Price},
                {RzEdit2, quantityCaption, LineField::Quantity},
                {RzEdit3, QStringLiteral("折扣："), LineField::Discount}};
    // Each field gets its own holder row with its caption, so hiding the holder hides the caption
    // too.
    for (const auto& row : rows) {
        auto* holder = new QWidget(this);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(row.caption, holder));
        row.edit->setParent(holder);
        h->addWidget(row.edit, 1);
        holder->setVisible(row.field == field);
        layout->addWidget(holder);
        NumericKeyGuard::install(row.edit);
        row.edit->installEventFilter(this);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = makeButton(this, "okButton", QStringLiteral("确定"));
    cancelButton = makeButton(this, "cancelButton", QStringLiteral("取消"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
    fieldEdit()->setFocus();
    // Focus and select all, so typing replaces the old value.
    fieldEdit()->selectAll();
}

QLineEdit* LineEditDialog::fieldEdit() const {
    switch (field_) {
        case LineField::Price:
            return RzEdit1;
        case LineField::Quantity:
            return RzEdit2;
        case LineField::Discount:
            return RzEdit3;
    }
    // Unreachable for the three fields; kept as a fallback for the switch.
    return RzEdit1;
}

bool LineEditDialog::confirm() {
    db::ResultSet& line = context_.lines;
    // Only the visible field is read; every other value comes from the line itself.
    const auto typed = readNumber(fieldEdit());
    if (!typed) {
        showWarning(QString::fromUtf8(field_ == LineField::Price      ? kWrongPrice
                                      : field_ == LineField::Quantity ? kWrongQuantity
                                                                      : kWrongDiscount));
        return false;
    }
    const QString priceColumn = priceColumnOf(context_.kind);
    try {
        const QString goods = line.asString("spbianhao");
        const QString size = line.asString("xh");
        QString warehouse = line.asString("ckbianhao");
        // A line without its own warehouse falls back to the document's warehouse.
        if (warehouse.isEmpty()) warehouse = context_.warehouse;
        const double oldQuantity = line.asDouble("shuliang");
        LineUnit unit = lineUnitOf(line);
        const bool inUnit = !unit.name.isEmpty();
        if (inUnit && field_ == LineField::Price) unit.price = db::roundMoney(*typed);
        if (inUnit && field_ == LineField::Quantity) unit.count = *typed;
        const double price =
            field_ == LineField::Price ? db::roundMoney(*typed) : line.asDouble(priceColumn);
        // A line in a unit is stored in base units: editing it to 4 cartons of factor 12 gives a
        // quantity of 48.
        const double quantity = inUnit                          ? unit.count * unit.factor
                                : field_ == LineField::Quantity ? *typed
                                                                : oldQuantity;
        const double discount = field_ == LineField::Discount ? *typed : line.asDouble("zhekou");

        // Only a change of quantity can make the stock short; a price or discount change of a
        // line already accepted is not asked about again.
        if (context_.kind == DocumentKind::Sale && field_ == LineField::Quantity &&
            !warehouse.isEmpty()) {
            if (const auto stock = stockInWarehouse(warehouse, goods)) {
                // The new quantity, plus what quantityInLines reports for the goods given this
                // line's position, is compared with the stock; the question shows the stock
                // figure.
                const double others = quantityInLines(line, goods, line.position());
                if (quantity + others > *stock &&
                    !askYesNo(QString::fromUtf8(kShortStock),
                              QStringLiteral("库存数量：") + numberText(*stock)))
                    return false;
            }
        }

        double factor = 1;
        if (!size.isEmpty()) {
            factor = sizeFactorOf(size);
            // When the size text gives no usable factor, the line's stored xhsl is used.
            if (factor <= 0) factor = line.asDouble("xhsl");
        }
        const double storedDiscount = std::round(discount * 10000.0) / 10000.0;
        line.setValue("zhekou", storedDiscount);
        // Lines in a unit are written by setLineInUnit from the unit's price and count; other
        // lines get price, quantity and subtotal directly.
        if (inUnit) {
            setLineInUnit(line, priceColumn, unit, storedDiscount);
        } else {
            line.setValue(priceColumn, price);
            line.setValue("shuliang", quantity);
            line.setValue("xjjine", lineAmount(price, quantity, discount, factor));
        }
        line.post();
        // The size tracker gets only the change in quantity: going from 5 to 8 adds 3 times the
        // kind's sign. Nothing is reported when there is no size, no change, or no tracker.
        if (!size.isEmpty() && quantity != oldQuantity && context_.sizes)
            context_.sizes->add(goods, size, warehouse, piecesOfSize(goods, size),
                                sizedStockSign(context_.kind) * (quantity - oldQuantity));
    } catch (const db::DbError& e) {
        // The line set is cancelled before the warning, so the failed edit is not left pending,
        // and the dialog stays open.
        line.cancel();
        showWarning(e.message());
        return false;
    }
    accept();
    return true;
}

bool LineEditDialog::eventFilter(QObject* watched, QEvent* event) {
    // The dialog shows one field: Enter there accepts it, as 确定 does.
    if (isEnterKey(event)) {
        // A failed confirm leaves the dialog open; the key is consumed either way.
        confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

LineRemarkDialog::LineRemarkDialog(LineContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    // Sales get the sale remark texts; every other kind gets the customer-return texts.
    const bool sale = context.kind == DocumentKind::Sale;
    setObjectName(sale ? "xs_mxbz_frm" : "khth_mxbz_frm");
    setWindowTitle(sale ? QStringLiteral("添加销售备注") : QStringLiteral("客户退货商品备注"));
    auto* layout = new QVBoxLayout(this);
    // The memo starts from the current line's zdyms.
    memo = new QPlainTextEdit(context.lines.asString("zdyms"), this);
    memo->setObjectName("memo");
    layout->addWidget(memo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = makeButton(this, "okButton", QStringLiteral("确定"));
    cancelButton = makeButton(this, "cancelButton", QStringLiteral("取消"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &LineRemarkDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void LineRemarkDialog::confirm() {
    try {
        context_.lines.setValue("zdyms", memo->toPlainText());
        context_.lines.post();
    } catch (const db::DbError& e) {
        // On a DbError the line set is cancelled and the dialog stays open.
        context_.lines.cancel();
        showWarning(e.message());
        return;
    }
    accept();
}

}  // namespace jxc::documents
