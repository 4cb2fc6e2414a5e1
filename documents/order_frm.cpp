/*
 * Provides the entry window for a reservation or supplier order, and the report filler both kinds
 * print with. Lines live in a batch-cached result set opened empty on the line table; the goods
 * picker and the line dialogs append to or edit it, and recomputeTotal rebuilds the total from its
 * xjjine column after each change. DocumentCounter drives numbering, focus, the close check and
 * the picker. startNew and openStored set the window up for a new or a stored record, and save
 * copies header and lines into OrderHeader and OrderLine values for saveOrder.
 */
#include "documents/order_frm.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/application.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
#include "documents/goodscolumns.h"
#include "documents/orderdialogs.h"
#include "documents/sales_data.h"
#include "documents/tb_xs_frm.h"
#include "masterdata/kh_data.h"
#include "masterdata/partners_form.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"
#include "reports/printoptions.h"
#include "reports/printshow_frm.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

// Fills the header dataset with khmc and ywymc appended, the lines dataset, and the document
// variables from the amount due and paid.
void fillOrderReport(reports::ReportEngine& engine, OrderKind kind, const QString& number) {
    const OrderInfo& info = orderInfo(kind);
    Tdm& d = dm();
    engine.load(reports::reportPath(d.programFolder(), QString::fromUtf8(info.entryTemplate)));
    db::ResultSet rs = d.db().open(
        QStringLiteral("select * from %1 where liushuihao=?").arg(QLatin1String(info.headerTable)),
        {number});
    QStringList columns = rs.columnNames();
    QStringList money;
    for (int c = 0; c < rs.columnCount(); ++c)
        if (rs.column(c).type == db::JetType::Currency) money << rs.column(c).name;
    columns << "khmc"
            << "ywymc";
    QList<QVariantList> rows;
    // due and paid take the amounts of the last header row read and stay 0 when the number matches
    // no row.
    double due = 0;
    double paid = 0;
    for (rs.first(); !rs.eof(); rs.next()) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.value(c);
        // Each header row gets its partner's name from the kind's partner table, then an empty
        // ywymc.
        row << d.db()
                   .scalar(QStringLiteral("select mingcheng from %1 where bianhao=?")
                               .arg(QLatin1String(info.partnerTable)),
                           {rs.asString("khbianhao")})
                   .toString()
            << QString();
        due = rs.asDouble("yfjine");
        paid = rs.asDouble("sfjine");
        rows << row;
    }
    engine.setDataset(QStringLiteral("frxDBDatasetz"),
                      reports::ReportDataset(columns, rows, money));
    // The lines dataset is built by linesDataset from the same number's rows in the line table.
    engine.setDataset(QStringLiteral("frxDBDatasetc"),
                      linesDataset(d, d.db().open(QStringLiteral("select * from %1 where "
                                                                 "liushuihao=?")
                                                      .arg(QLatin1String(info.lineTable)),
                                                  {number})));
    engine.setVariables(documentVariables(d, due, paid));
}

TOrder_frm::TOrder_frm(OrderKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    setProperty(kEnterHasMeaning, true);
    const OrderInfo& info = orderInfo(kind);
    // The entry window name doubles as the grid's layout name and the key of the print options.
    setObjectName(QString::fromUtf8(info.entryWindow));
    setWindowTitle(QString::fromUtf8(info.entryCaption));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // "where 1=2" matches no row, so the set starts empty but carries the line table's columns for
    // new lines to be appended to.
    lines_ = dm().db().open(
        QStringLiteral("select * from %1 where 1=2").arg(QLatin1String(info.lineTable)));
    // Batch updates keep edits inside the set; save reads the rows out by value, and startNew and
    // openStored discard them with cancelUpdates.
    lines_.setBatchUpdates(true);
    // The goods lookup feeds the name and detail columns of the line grid and the counter.
    goodsLookup_ = dm().db().open("select bianhao,mingcheng,guige,xinghao,yanse,danwei from sp");
    counter_ = new DocumentCounter(this, lines_);
    counter_->setGoodsLookup(goodsLookup_);

    auto* outer = new QVBoxLayout(this);
    bannerLabel = new QLabel(QString::fromUtf8(info.entryBanner), this);
    bannerLabel->setObjectName("bannerLabel");
    bannerLabel->setAlignment(Qt::AlignCenter);
    QFont font = bannerLabel->font();
    font.setBold(true);
    // The banner is drawn bold at 1.6 times the normal size.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    bannerLabel->setFont(font);
    outer->addWidget(bannerLabel);

    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    const auto dateEdit = [this](const char* name) { return makeDateEdit(name, this); };
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Not auto-default, so a focused button does not become the dialog's default button.
        b->setAutoDefault(false);
        return b;
    };

    auto* header = new QGridLayout;
    ghshangLabel = label(QString::fromUtf8(info.partnerLabel));
    ghshang = edit("ghshang");
    ghshang->setMinimumWidth(180);
    // The event filter opens the partner list on a double click in this field.
    ghshang->installEventFilter(this);
    ghshangButton = button("ghshangButton", QStringLiteral("..."));
    ghshangButton->setToolTip(QStringLiteral("选择"));
    DateTimePicker1 = dateEdit("DateTimePicker1");
    bianhao = edit("bianhao");
    // The number is drawn by the counter, never typed.
    bianhao->setReadOnly(true);
    bianhao->setFocusPolicy(Qt::NoFocus);
    zbianhao = edit("zbianhao");
    qhriqi = dateEdit("qhriqi");
    addGoodsButton = button("addGoodsButton", QStringLiteral("增加商品"));
    deleteGoodsButton = button("deleteGoodsButton", QStringLiteral("删除商品"));
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(ghshang, 1);
    partnerRow->addWidget(ghshangButton);
    header->addWidget(ghshangLabel, 0, 0);
    header->addLayout(partnerRow, 0, 1);
    header->addWidget(label(QStringLiteral("日期：")), 0, 2);
    header->addWidget(DateTimePicker1, 0, 3);
    header->addWidget(label(QStringLiteral("编号：")), 0, 4);
    header->addWidget(bianhao, 0, 5);
    header->addWidget(label(QStringLiteral("自编号：")), 1, 0);
    header->addWidget(zbianhao, 1, 1);
    header->addWidget(label(QStringLiteral("预定取货日期：")), 1, 2);
    header->addWidget(qhriqi, 1, 3);
    auto* goodsButtons = new QHBoxLayout;
    goodsButtons->addWidget(addGoodsButton);
    goodsButtons->addWidget(deleteGoodsButton);
    header->addLayout(goodsButtons, 1, 4, 1, 2);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(5, 1);
    outer->addLayout(header);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    QMenu* menu = DBGridEh1->popupMenu();
    // The grid's own menu items are removed so only this window's actions remain.
    menu->clear();
    addLineAction = addMenuItem(menu, "addLineAction", "添加");
    deleteLineAction = addMenuItem(menu, "deleteLineAction", "删除");
    saveLayoutAction = addMenuItem(menu, "saveLayoutAction", "保存布局");
    editLineAction = addMenuItem(menu, "editLineAction", "修改");
    // The second layout action is hidden here and handed to the counter for the goods picker's
    // line grid.
    pickerLayoutAction = addMenuItem(menu, "pickerLayoutAction", "保存布局");
    pickerLayoutAction->setVisible(false);
    outer->addWidget(DBGridEh1, 1);

    auto* footer = new QGridLayout;
    zk = edit("zk");
    // A discount of "1" leaves the total equal to the sum of the line amounts.
    zk->setText("1");
    yfjine = edit("yfjine");
    sfjine = edit("sfjine");
    bz = edit("bz");
    for (QLineEdit* e : {zk, yfjine, sfjine}) {
        e->setAlignment(Qt::AlignRight);
        NumericKeyGuard::install(e);
    }
    footer->addWidget(label(QStringLiteral("预定折扣：")), 0, 0);
    footer->addWidget(zk, 0, 1);
    footer->addWidget(label(QStringLiteral("预定总额：")), 0, 2);
    footer->addWidget(yfjine, 0, 3);
    footer->addWidget(label(QStringLiteral("预付款：")), 0, 4);
    footer->addWidget(sfjine, 0, 5);
    footer->addWidget(label(QStringLiteral("备注：")), 1, 0);
    footer->addWidget(bz, 1, 1, 1, 5);
    outer->addLayout(footer);

    auto* bottom = new QHBoxLayout;
    printOptionsLink = button("printOptionsLink", QStringLiteral("打印选项"));
    printOptionsLink->setFlat(true);
    printButton = button("printButton", QStringLiteral("打印"));
    designButton = button("designButton", QStringLiteral("打印设置"));
    // Printing and design stay hidden until openStored loads a stored record.
    printButton->setVisible(false);
    designButton->setVisible(false);
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("确定"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("取消"));
    bottom->addWidget(printOptionsLink);
    bottom->addWidget(printButton);
    bottom->addWidget(designButton);
    bottom->addStretch(1);
    bottom->addWidget(RzBitBtn1);
    bottom->addWidget(RzBitBtn2);
    outer->addLayout(bottom);

    DBGridEh1->setResultSet(lines_, lineColumns());
    DBGridEh1->setFooterVisible(true);
    // The delivered quantity is hidden for a new record; openStored shows it.
    DBGridEh1->setColumnVisible("sdsl", false);
    DBGridEh1->setLayoutName(objectName());
    // Watched so that leaving the grid recomputes the total.
    DBGridEh1->installEventFilter(this);

    connect(ghshangButton, &QPushButton::clicked, this, [this] {
        WindowOpener::instance().run(kind_ == OrderKind::Reservation
                                         ? QStringLiteral("kh_jiben_frm")
                                         : QStringLiteral("ghs_jiben_frm"),
                                     this);
    });
    connect(addGoodsButton, &QPushButton::clicked, this, &TOrder_frm::addGoods);
    connect(deleteGoodsButton, &QPushButton::clicked, this, &TOrder_frm::deleteLine);
    connect(addLineAction, &QAction::triggered, this, &TOrder_frm::addGoods);
    connect(deleteLineAction, &QAction::triggered, this, &TOrder_frm::deleteLine);
    DBGridEh1->setDeleteKey([this] { deleteLine(); });
    connect(editLineAction, &QAction::triggered, this, &TOrder_frm::editLine);
    connect(saveLayoutAction, &QAction::triggered, this,
            [this] { DBGridEh1->saveLayout(objectName()); });
    connect(zk, &QLineEdit::editingFinished, this, &TOrder_frm::recomputeTotal);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] {
        // closeOnPurpose before reject lets "取消" close without the close check asking.
        counter_->closeOnPurpose();
        reject();
    });
    connect(printOptionsLink, &QPushButton::clicked, this, &TOrder_frm::openPrintOptions);
    connect(printButton, &QPushButton::clicked, this, &TOrder_frm::print);
    connect(designButton, &QPushButton::clicked, this, &TOrder_frm::design);

    counter_->setSaveButton(RzBitBtn1);
    counter_->setPickerMenu(addLineAction, saveLayoutAction, pickerLayoutAction,
                            QString::fromUtf8(orderInfo(kind_).pickerLayout));
    // The counter draws numbers into bianhao with the kind's prefix.
    counter_->setNumbering(bianhao, QString::fromLatin1(orderInfo(kind_).prefix));
    // The partner is typed (name or pinyin initials) into its field, whose list drops down
    // under it, or chosen from the whole list by the button. The goods come next: each closed
    // picker or list gives the focus back to "增加商品".
    partnerPicker_ = new CounterpartPicker(
        kind_ == OrderKind::Reservation ? CounterpartKind::Customer : CounterpartKind::Supplier,
        ghshang, this);
    // A chosen partner updates the price level the line dialog uses.
    connect(partnerPicker_, &CounterpartPicker::choiceMade, this,
            [this] { pickedInto(QStringLiteral("ghshang"), handedCode(ghshang)); });
    connect(partnerPicker_, &CounterpartPicker::rowAccepted, counter_,
            &DocumentCounter::focusFirst);
    counter_->setFirstField(addGoodsButton);

    setMinimumSize(900, 520);
    // A new window starts empty; its number is drawn by showEvent.
    startNew();
}

void TOrder_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Events from the window system, such as restoring a minimised window, neither draw a number
    // nor move the focus.
    if (event->spontaneous()) return;
    // Only an unstored record without a number draws one, so showing the window again uses up no
    // second number.
    if (!stored_ && bianhao->text().isEmpty()) counter_->drawNumber();
    // Focus goes to the partner field until a partner is chosen, then to the counter's first
    // field.
    if (partnerCode().isEmpty())
        ghshang->setFocus(Qt::OtherFocusReason);
    else
        counter_->focusFirst();
}

void TOrder_frm::reject() {
    // The counter may refuse to close, for example when entered lines would be lost.
    if (!counter_->mayClose()) return;
    QDialog::reject();
}

TOrder_frm::~TOrder_frm() = default;

QString TOrder_frm::partnerCode() const {
    return handedCode(ghshang);
}

QList<GridColumnDef> TOrder_frm::lineColumns() const {
    QList<GridColumnDef> cols;
    cols << goodsNameColumn(goodsLookup_);
    cols << goodsDetailColumns(goodsLookup_);
    cols << GridColumnDef::data("danjia", QStringLiteral("单价"));
    cols << GridColumnDef::data("zhekou", QStringLiteral("折扣"));
    GridColumnDef quantity = GridColumnDef::data("shuliang", QStringLiteral("数量"));
    quantity.footer = FooterKind::Sum;
    cols << quantity;
    GridColumnDef amount = GridColumnDef::data("xjjine", QStringLiteral("小计金额"));
    amount.footer = FooterKind::Sum;
    cols << amount;
    GridColumnDef delivered = GridColumnDef::data("sdsl", QStringLiteral("实到数量"));
    delivered.footer = FooterKind::Sum;
    cols << delivered;
    return cols;
}

void TOrder_frm::startNew() {
    // The stored state is dropped on both the window and the counter before the fields are
    // cleared.
    stored_ = false;
    counter_->forgetStored();
    // Discards the cached lines without writing them.
    lines_.cancelUpdates();
    clearHandOver(ghshang);
    // With no partner chosen, the price level falls back to 0.
    priceLevel_ = 0;
    zbianhao->clear();
    yfjine->clear();
    sfjine->clear();
    bz->clear();
    zk->setText("1");
    DateTimePicker1->setDate(QDate::currentDate());
    qhriqi->setDate(QDate::currentDate());
    // The number is cleared so that the next showEvent draws a fresh one.
    bianhao->clear();
}

bool TOrder_frm::openStored(const QString& number) {
    const std::optional<OrderHeader> h = readOrderHeader(dm(), kind_, number);
    if (!h) {
        showWarning(QStringLiteral("单据已不存在：") + number);
        // Gone between the list and here: the window closes rather than offer an empty record.
        counter_->closeOnPurpose();
        // The reject is deferred to the event loop so it runs after the caller's opening of the
        // window finishes.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    stored_ = true;
    bianhao->setText(h->number);
    zbianhao->setText(h->ownNumber);
    // An invalid stored date falls back to today.
    DateTimePicker1->setDate(h->date.isValid() ? h->date : QDate::currentDate());
    qhriqi->setDate(h->pickupDate.isValid() ? h->pickupDate : QDate::currentDate());
    const QString name = dm().db()
                             .scalar(QStringLiteral("select mingcheng from %1 where bianhao=?")
                                         .arg(QLatin1String(orderInfo(kind_).partnerTable)),
                                     {h->partner})
                             .toString();
    handOver(ghshang, name, h->partner);
    // Only reservations take a price class from the customer; supplier orders use 0.
    priceLevel_ = kind_ == OrderKind::Reservation ? customerPricing(h->partner).priceClass : 0;
    zk->setText(h->discountText);
    yfjine->setText(moneyText(h->total));
    sfjine->setText(moneyText(h->deposit));
    bz->setText(h->remark);
    // Lines from any earlier record are discarded before the stored ones are appended.
    lines_.cancelUpdates();
    for (const OrderLine& l : readOrderLines(dm(), kind_, number)) {
        lines_.append();
        lines_.setValue("liushuihao", number);
        lines_.setValue("spbianhao", l.goods);
        lines_.setValue("danjia", l.price);
        lines_.setValue("zhekou", l.discount);
        lines_.setValue("shuliang", l.quantity);
        lines_.setValue("xjjine", l.amount);
        // Each line also carries the header's partner code.
        lines_.setValue("khbianhao", h->partner);
        lines_.setValue("sdsl", l.delivered);
        lines_.post();
    }
    lines_.first();
    // Looked at and left unchanged, the record closes without asking.
    counter_->markStored([this] {
        return QStringList{zbianhao->text(),
                           DateTimePicker1->date().toString(Qt::ISODate),
                           qhriqi->date().toString(Qt::ISODate),
                           partnerCode(),
                           zk->text(),
                           sfjine->text(),
                           bz->text()}
            .join(QChar(0x1f));
    });
    // A stored record shows the delivered quantity and swaps the print-options link for print and
    // design.
    DBGridEh1->setColumnVisible("sdsl", true);
    printOptionsLink->setVisible(false);
    printButton->setVisible(true);
    designButton->setVisible(true);
    return true;
}

void TOrder_frm::pickedInto(const QString& field, const QString& code) {
    // Only the partner field affects this window; other fields are ignored.
    if (field != QStringLiteral("ghshang")) return;
    priceLevel_ = kind_ == OrderKind::Reservation ? customerPricing(code).priceClass : 0;
}

void TOrder_frm::addGoods() {
    // Only one picker runs at a time.
    if (counter_->pickerOpen()) return;
    auto owned = std::make_unique<Tsp_jiben_frm1>(this);
    Tsp_jiben_frm1* p = owned.get();
    p->setCaller(kind_ == OrderKind::Reservation ? Tsp_jiben_frm1::Caller::CustomerReservation
                                                 : Tsp_jiben_frm1::Caller::SupplierOrder);
    p->setCallerLines(lines_);
    // The picker's line grid shows the same line set, so added lines appear in both.
    p->DBGridEh2->setResultSet(lines_, lineColumns());
    p->onPick = [this, p](const db::ResultSet& goods) {
        // A goods set with no current row adds nothing.
        if (!goods.isOpen() || goods.position() < 0 || goods.position() >= goods.recordCount())
            return;
        // The line dialog works on lines_ with the number, partner and price level of the moment
        // and is parented to the picker.
        auto dialog = std::make_unique<TOrderLine_xz_frm>(kind_, lines_, goods, bianhao->text(),
                                                          partnerCode(), priceLevel_, p);
        runModal(std::move(dialog));
        recomputeTotal();
    };
    counter_->runPicker(std::move(owned));
    // Recomputed once more after the picker closes, covering every line it added.
    recomputeTotal();
}

void TOrder_frm::deleteLine() {
    if (lines_.isEmpty()) return;
    // With the cursor past the end, the last line is the one deleted.
    if (lines_.eof()) lines_.last();
    // The counter may refuse to delete the line at this position.
    if (!counter_->mayDeleteLine(lines_.position())) return;
    lines_.remove();
    recomputeTotal();
}

void TOrder_frm::editLine() {
    if (lines_.isEmpty()) return;
    // An out-of-range cursor is moved to the last line so the edit dialog always has a row.
    if (lines_.position() < 0 || lines_.position() >= lines_.recordCount()) lines_.last();
    runModal(std::make_unique<TOrderLine_xg_frm>(kind_, lines_, this));
    recomputeTotal();
}

void TOrder_frm::recomputeTotal() {
    // Total = sum of xjjine × discount: lines of 100 and 50 with zk "0.9" give 135.
    double sum = 0;
    const int col = lines_.columnIndex("xjjine");
    for (int r = 0; r < lines_.recordCount(); ++r)
        sum += lines_.valueAt(r, col).toDouble();
    yfjine->setText(moneyText(sum * discountOf(zk->text())));
}

bool TOrder_frm::save() {
    const OrderInfo& info = orderInfo(kind_);
    // A half-typed partner never reaches the record: the field shows its chosen one again.
    if (partnerPicker_->isVisible()) partnerPicker_->cancel();
    if (partnerCode().isEmpty()) {
        showWarning(QString::fromUtf8(info.noPartner));
        return false;
    }
    // confirmDocumentDate may stop the save.
    if (!confirmDocumentDate(DateTimePicker1)) return false;
    OrderHeader h;
    h.number = bianhao->text();
    // The store code comes from the "bianhao" key of the "db" settings section.
    h.store = dm().settings().readString("db", "bianhao");
    h.ownNumber = zbianhao->text();
    h.date = DateTimePicker1->date();
    h.partner = partnerCode();
    h.discountText = zk->text();
    h.total = moneyOf(yfjine->text());
    h.deposit = moneyOf(sfjine->text());
    h.pickupDate = qhriqi->date();
    h.remark = bz->text();
    QList<OrderLine> lines;
    for (int r = 0; r < lines_.recordCount(); ++r) {
        const auto v = [&](const char* f) {
            return lines_.valueAt(r, lines_.columnIndex(QString::fromLatin1(f)));
        };
        OrderLine l;
        l.goods = v("spbianhao").toString();
        l.price = v("danjia").toDouble();
        // A line with no discount is saved with 1.0, meaning full price.
        l.discount = v("zhekou").isNull() ? 1.0 : v("zhekou").toDouble();
        l.quantity = v("shuliang").toDouble();
        l.amount = v("xjjine").toDouble();
        l.delivered = v("sdsl").toDouble();
        lines << l;
    }
    try {
        // stored_ tells saveOrder whether the record already exists.
        saveOrder(dm(), kind_, h, lines, stored_);
    } catch (const db::DbError& e) {
        // Nothing was written; what was entered stays for a second attempt.
        showWarning(DocumentCounter::saveFailure(e));
        return false;
    }
    // Only a new record prints after saving, according to the kind's print option.
    if (!stored_) {
        reports::printAfterSave(QString::fromUtf8(info.printKey), [this, &h] {
            reports::ReportEngine engine;
            fillOrderReport(engine, kind_, h.number);
            engine.show(this);
        });
    }
    // An open list window is told by name to reread so it shows the saved record.
    if (QWidget* list = findOpenWindow(QString::fromUtf8(info.listWindow)))
        QMetaObject::invokeMethod(list, "reread");
    showInfo(QStringLiteral("已经保存成功"));
    // A stored record's window closes; a new one is cleared, given a fresh number and focused for
    // the next record.
    if (stored_) {
        accept();
    } else {
        startNew();
        counter_->drawNumber();
        counter_->focusFirst();
    }
    return true;
}

void TOrder_frm::print() {
    reports::ReportEngine engine;
    // Uses the number shown, which is the stored record's number.
    fillOrderReport(engine, kind_, bianhao->text());
    engine.show(this);
}

void TOrder_frm::design() {
    reports::ReportEngine engine;
    fillOrderReport(engine, kind_, bianhao->text());
    engine.design(this);
}

void TOrder_frm::openPrintOptions() {
    runModal(std::unique_ptr<QDialog>(Tprintshow_frm::forWindow(objectName(), this)));
}

bool TOrder_frm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the grid sets the total, as leaving the discount field does.
    if (watched == DBGridEh1 && event->type() == QEvent::FocusOut) recomputeTotal();
    // Double-clicking the partner field acts like pressing its "..." button.
    if (watched == ghshang && event->type() == QEvent::MouseButtonDblClick) ghshangButton->click();
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc::documents
