/*
 * Runs the plain split, where one goods item (the whole) in a warehouse is split into a detail
 * goods at a ratio, or recombined when the quantity is negative. Tcfsp_pt_frm collects the whole,
 * the warehouse, the signed quantity and the ratio. Picking the whole loads its stored split
 * record (detail goods and ratio). When there is none, it opens Tcfsp_tj_frm prefilled by
 * detailProposal so a new detail goods can be entered. The detail lives in detail_, a result set
 * on sp shown read-only in the grid, and newDetail_ is set only while that row is unstored input.
 * confirm() passes everything as a PlainSplit to plainSplitRefusal and splitGoods, which check and
 * write.
 */
#include "inventory/cfsp_pt_frm.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

#include "core/db/dberror.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "core/util/numerickey.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/moneyfield.h"
#include "core/widgets/scanrouter.h"
#include "core/widgets/windowopener.h"
#include "documents/goodscolumns.h"
#include "inventory/pickfield.h"
#include "masterdata/h_sp_fenlei.h"
#include "masterdata/partners_form.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc::inventory {

namespace {

// Turns the UTF-8 label literals and message constants into QString.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds a right-aligned caption for the split header grid.
QLabel* caption(const char* label, QWidget* parent) {
    auto* l = new QLabel(text(label), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The split quantity takes what a quantity field takes, and a minus sign in front, since a
// negative quantity recombines.
class SignedQuantityGuard : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key. Keys with no text, non-printable keys and keys with Ctrl
    // pass untouched, so caret moves and shortcuts still work. Only Backspace and printable
    // characters are judged against the text they would produce.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const bool backspace = key->key() == Qt::Key_Backspace;
        if (!backspace &&
            (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)))
            return false;
        const QChar c = backspace ? kBackspaceKey : typed.at(0);
        QString current = edit->text();
        int caret = edit->cursorPosition();
        // Typing over a selection replaces it, so the check runs on the text with the selection
        // removed and the caret at its start. Backspace leaves the text as it is.
        if (edit->hasSelectedText() && c != kBackspaceKey) {
            current.remove(edit->selectionStart(), edit->selectedText().size());
            caret = edit->selectionStart();
        }
        // A minus passes only at position 0 of a text that has none. With "-12" wholly selected,
        // the text becomes empty at caret 0 and the minus passes. In "12" at caret 1 it is
        // swallowed.
        if (c == u'-') return !(caret == 0 && !current.startsWith(u'-'));
        // With a sign present, the rest is checked as an unsigned number: "-12" with caret 3 and a
        // typed "." becomes "12" with caret 2 for numericKeyFilter.
        if (current.startsWith(u'-')) {
            if (caret == 0) return c != kBackspaceKey;  // nothing goes before the sign
            current.remove(0, 1);
            --caret;
        }
        // The key passes only when numericKeyFilter returns true for the unsigned text, so digits
        // and the decimal point follow the same rules as an unsigned quantity field.
        return !numericKeyFilter(current, caret, c);
    }
};

// The grid's columns, each titled from section sp with the column name as default.
const char* const kDetailColumns[] = {
    "bianhao",    "zbianhao",   "mingcheng", "pinyin",   "danwei",    "xinghao",
    "guige",      "miaoshu",    "jinjia",    "lsjia",    "pfjia",     "leixing",
    "jifen",      "tiaoxingma", "avgPrice",  "xianxian", "shangxian", "ygtc",
    "scchangjia", "candi",      "sfjkc",     "yanse",    "sfkb",      "mc"};

}  // namespace

// ---- The detail goods dialog ----

Tcfsp_tj_frm::Tcfsp_tj_frm(const GoodsInput& proposal, QWidget* parent)
    : TTb_caozuo_frm(parent), proposal_(proposal), categoryKey_(proposal.spfl) {
    // The form is filled from the proposal. categoryKey_ starts at its spfl and changes only
    // through chooseCategory, while leixing shows the matching name.
    setObjectName("cfsp_tj_frm");
    setWindowTitle(QStringLiteral("商品提交"));
    RzPanel1->setText(QStringLiteral("商品信息"));
    QWidget* other = addPage(QStringLiteral("其它信息"));
    auto* mainForm = static_cast<QFormLayout*>(TabSheet1->layout());
    auto* otherForm = static_cast<QFormLayout*>(other->layout());
    // Builds a labelled combo box named after the column, with the label named "Rz" plus the
    // column (as the category label below is) and set as its buddy.
    const auto combo = [](QWidget* page, QFormLayout* form, const char* column, const char* label,
                          QStringList items) {
        auto* l = new QLabel(text(label), page);
        l->setObjectName(QStringLiteral("Rz") + column);
        auto* box = new QComboBox(page);
        box->setObjectName(text(column));
        box->addItems(items);
        l->setBuddy(box);
        form->addRow(l, box);
        return box;
    };

    tiaoxingma = addField(TabSheet1, "tiaoxingma", QStringLiteral("条形码："));
    ScanRouter::instance().setScanField(tiaoxingma, ScanRouter::Landing::FillOnly);
    mingcheng = addField(TabSheet1, "mingcheng", QStringLiteral("名称："));
    pinyin = addField(TabSheet1, "pinyin", QStringLiteral("拼音："));
    // Read-only because the pinyin is always derived from the name: on leaving the name box, in
    // confirm() and in goods().
    pinyin->setReadOnly(true);
    danwei = addField(TabSheet1, "danwei", QStringLiteral("单位："));
    guige = addField(TabSheet1, "guige", QStringLiteral("规格："));
    // The category: a read-only box with the chooser's button beside it.
    {
        auto* l = new QLabel(QStringLiteral("类型："), TabSheet1);
        l->setObjectName("Rzleixing");
        auto* box = new QWidget(TabSheet1);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        leixing = new QLineEdit(box);
        leixing->setObjectName("leixing");
        // The category cannot be typed. Only chooseCategory sets the shown name and categoryKey_,
        // which keeps the two in step.
        leixing->setReadOnly(true);
        categoryButton = new QPushButton(QStringLiteral("..."), box);
        categoryButton->setObjectName("categoryButton");
        // With autoDefault off, the chooser button never becomes the dialog's default button, so
        // Enter does not open it.
        categoryButton->setAutoDefault(false);
        row->addWidget(leixing, 1);
        row->addWidget(categoryButton);
        mainForm->addRow(l, box);
    }
    scchangjia = addField(TabSheet1, "scchangjia", QStringLiteral("厂家："));
    candi = addField(TabSheet1, "candi", QStringLiteral("产地："));
    sfkb = combo(TabSheet1, mainForm, "sfkb", "是否是捆绑商品：",
                 {QStringLiteral("否"), QStringLiteral("是")});
    yanse = addField(TabSheet1, "yanse", QStringLiteral("颜色："));
    xinghao = addField(TabSheet1, "xinghao", QStringLiteral("型号："));

    xianxian = addField(other, "xianxian", QStringLiteral("库存下限："));
    shangxian = addField(other, "shangxian", QStringLiteral("库存上线："));
    ygtc = addField(other, "ygtc", QStringLiteral("员工提成点数："));
    jifen = addField(other, "jifen", QStringLiteral("客户积分："));
    sfjkc = combo(other, otherForm, "sfjkc", "是否计库存：",
                  {QStringLiteral("是"), QStringLiteral("否")});
    miaoshu = addField(other, "miaoshu", QStringLiteral("描述："));
    avgPrice = addField(other, "avgPrice", QStringLiteral("移动平均价："));
    jinjia = addField(other, "jinjia", QStringLiteral("进价："));
    lsjia = addField(other, "lsjia", QStringLiteral("零售价："));
    pfjia = addField(other, "pfjia", QStringLiteral("批发价："));
    pfjia2 = addField(other, "pfjia2", QStringLiteral("批发价2："));
    pfjia3 = addField(other, "pfjia3", QStringLiteral("批发价3："));
    pfjia4 = addField(other, "pfjia4", QStringLiteral("批发价4："));
    zbianhao = addField(other, "zbianhao", QStringLiteral("自编号："));
    for (QLineEdit* e :
         {xianxian, shangxian, ygtc, jifen, avgPrice, jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4})
        NumericKeyGuard::install(e);
    // The limit reaches every QLineEdit child, including the read-only pinyin and leixing; only
    // the description is allowed 200.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != miaoshu) e->setMaxLength(50);
    miaoshu->setMaxLength(200);
    mingcheng->setMinimumWidth(260);

    applyLabelTitles("sp");
    markRequired("mingcheng");
    markRequired("leixing");

    tiaoxingma->setText(proposal.tiaoxingma);
    mingcheng->setText(proposal.mingcheng);
    pinyin->setText(proposal.pinyin);
    danwei->setText(proposal.danwei);
    guige->setText(proposal.guige);
    leixing->setText(proposal.leixing);
    scchangjia->setText(proposal.scchangjia);
    candi->setText(proposal.candi);
    // setCurrentText only selects an existing item, so a proposal value other than 否 or 是 leaves
    // the box at its first item.
    sfkb->setCurrentText(proposal.sfkb);
    yanse->setText(proposal.yanse);
    xinghao->setText(proposal.xinghao);
    xianxian->setText(proposal.xianxian);
    shangxian->setText(proposal.shangxian);
    ygtc->setText(proposal.ygtc);
    // jifen is a number in GoodsInput. The 'g' format with 15 digits prints it without trailing
    // zeros, e.g. 5 as "5" and 2.5 as "2.5".
    jifen->setText(QString::number(proposal.jifen, 'g', 15));
    sfjkc->setCurrentText(proposal.sfjkc);
    miaoshu->setText(proposal.miaoshu);
    // A null average cost shows as an empty box, so the null comes back unchanged through goods().
    avgPrice->setText(proposal.avgPrice.isNull()
                          ? QString()
                          : QString::number(proposal.avgPrice.toDouble(), 'g', 15));
    jinjia->setText(proposal.jinjia);
    lsjia->setText(proposal.lsjia);
    pfjia->setText(proposal.pfjia);
    pfjia2->setText(proposal.pfjia2);
    pfjia3->setText(proposal.pfjia3);
    pfjia4->setText(proposal.pfjia4);
    zbianhao->setText(proposal.zbianhao);
    for (QLineEdit* e : {avgPrice, jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4})
        keepAsMoney(e);
    for (QLineEdit* e : {xianxian, shangxian, ygtc, jifen})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The pinyin initials refresh whenever editing of the name ends.
    connect(mingcheng, &QLineEdit::editingFinished, this,
            [this] { pinyin->setText(pinyinInitialsOf(mingcheng->text())); });
    connect(categoryButton, &QPushButton::clicked, this, &Tcfsp_tj_frm::chooseCategory);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { confirm(); });
}

// Starts from the proposal and overwrites each shown field, so fields the dialog never shows keep
// the proposal's values.
GoodsInput Tcfsp_tj_frm::goods() const {
    // The discount class is not shown: it stays the whole goods' one.
    GoodsInput in = proposal_;
    in.tiaoxingma = tiaoxingma->text();
    in.mingcheng = mingcheng->text();
    // The pinyin follows the name, also when "确定" is pressed without leaving the name box.
    in.pinyin = pinyinInitialsOf(mingcheng->text());
    in.danwei = danwei->text();
    in.guige = guige->text();
    in.leixing = leixing->text();
    // The stored category is the key from the chooser, not the shown name.
    in.spfl = categoryKey_;
    in.scchangjia = scchangjia->text();
    in.candi = candi->text();
    in.sfkb = sfkb->currentText();
    in.yanse = yanse->text();
    in.xinghao = xinghao->text();
    in.xianxian = xianxian->text();
    in.shangxian = shangxian->text();
    in.ygtc = ygtc->text();
    in.jifen = goodsNumber(jifen->text());
    in.sfjkc = sfjkc->currentText();
    in.miaoshu = miaoshu->text();
    // An empty average cost starts at the purchase price when the goods is stored.
    bool ok = false;
    const double avg = avgPrice->text().trimmed().toDouble(&ok);
    in.avgPrice = ok ? QVariant(avg) : QVariant();
    in.jinjia = jinjia->text();
    in.lsjia = lsjia->text();
    in.pfjia = pfjia->text();
    in.pfjia2 = pfjia2->text();
    in.pfjia3 = pfjia3->text();
    in.pfjia4 = pfjia4->text();
    in.zbianhao = zbianhao->text();
    return in;
}

// Refreshes the shown pinyin first, so a refused input displays the pinyin that goods() used. The
// dialog closes only when goodsInputRefusal returns an empty text.
bool Tcfsp_tj_frm::confirm() {
    pinyin->setText(pinyinInitialsOf(mingcheng->text()));
    if (const QString why = goodsInputRefusal(goods()); !why.isEmpty()) {
        showWarning(why);
        return false;
    }
    accept();
    return true;
}

void Tcfsp_tj_frm::chooseCategory() {
    // The chooser is owned here and deleted when the method returns; only the chosen key and name
    // are kept.
    auto chooser = std::make_unique<Th_sp_fenlei>(this);
    chooser->setPrompt(QStringLiteral("商品分类"), QStringLiteral("选择商品分类"));
    if (!categoryKey_.isEmpty()) chooser->selectKey(categoryKey_);
    Th_sp_fenlei* c = chooser.get();
    // The WindowOpener onCreated hook, when set, receives the chooser before it runs.
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(c);
    // A cancelled chooser leaves both the key and the shown name unchanged.
    if (c->exec() == QDialog::Accepted) {
        categoryKey_ = c->selectedKey();
        leixing->setText(c->selectedName());
    }
}

// ---- The plain split ----

Tcfsp_pt_frm::Tcfsp_pt_frm(QWidget* parent) : QDialog(parent) {
    // Enter belongs to the composition grid and its fields; 确定 is pressed when focused.
    setProperty(kEnterHasMeaning, true);
    setObjectName("cfsp_pt_frm");
    setWindowTitle(QStringLiteral("拆分普通商品"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 0);

    banner = new QLabel(QStringLiteral("-----拆分-----"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    styleAsBanner(banner);
    layout->addWidget(banner);

    auto* header = new QGridLayout;
    spbh = newPickedField("spbh", this);
    // A mouse press on spbh or ck opens its picker through eventFilter below.
    spbh->installEventFilter(this);
    spbhButton = newPickButton("spbhButton", this);
    // The quantity starts at 1. The guard object is a child of the field and is deleted with it.
    spshuliang = new QLineEdit(QStringLiteral("1"), this);
    spshuliang->setObjectName("spshuliang");
    spshuliang->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spshuliang->installEventFilter(new SignedQuantityGuard(spshuliang));
    spshuliang->setToolTip(QStringLiteral("负数表示把明细商品重新组合"));
    ck = newPickedField("ck", this);
    ck->installEventFilter(this);
    ckButton = newPickButton("ckButton", this);
    mxsl = new QLineEdit(this);
    mxsl->setObjectName("mxsl");
    mxsl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // mxsl holds the ratio text that PlainSplit.ratio and splitRatio read. It takes unsigned
    // numeric keys only.
    NumericKeyGuard::install(mxsl);
    const auto withButton = [](QLineEdit* e, QPushButton* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(e, 1);
        row->addWidget(b);
        return row;
    };
    header->addWidget(caption("拆分商品：", this), 0, 0);
    header->addLayout(withButton(spbh, spbhButton), 0, 1);
    header->addWidget(caption("拆分商品数量：", this), 0, 2);
    header->addWidget(spshuliang, 0, 3);
    header->addWidget(caption("仓库：", this), 0, 4);
    header->addLayout(withButton(ck, ckButton), 0, 5);
    header->addWidget(caption("明细数量：1X", this), 0, 6);
    header->addWidget(mxsl, 0, 7);
    header->setColumnStretch(1, 3);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(5, 2);
    header->setColumnStretch(7, 1);
    layout->addLayout(header);

    groupBox = new QGroupBox(QStringLiteral("货品明细"), this);
    groupBox->setObjectName("groupBox");
    auto* group = new QVBoxLayout(groupBox);
    DBGridEh1 = new DataGrid(groupBox);
    DBGridEh1->setObjectName("DBGridEh1");
    // The grid only displays the detail. The detail changes by picking the whole again or through
    // the delete menu item.
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("mingcheng");
    DBGridEh1->setLayoutName(objectName());
    group->addWidget(DBGridEh1);
    layout->addWidget(groupBox, 1);
    QMenu* menu = DBGridEh1->popupMenu();
    // The grid's default menu is replaced by two items: saving the column layout under the
    // dialog's object name, and deleting an unstored detail.
    menu->clear();
    saveLayoutAction = documents::addMenuItem(menu, "saveLayoutAction", "保存布局");
    deleteAction = documents::addMenuItem(menu, "deleteAction", "删除");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName("RzStatusBar1");
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusPane1 = new QLabel(RzStatusBar1);
    RzStatusPane1->setObjectName("RzStatusPane1");
    RzStatusBar1->addWidget(RzStatusPane1, 1);
    layout->addWidget(RzStatusBar1);

    // Tab order follows the header from left to right, then the grid, then the two buttons.
    setTabOrder(spbhButton, spshuliang);
    setTabOrder(spshuliang, ckButton);
    setTabOrder(ckButton, mxsl);
    setTabOrder(mxsl, DBGridEh1);
    setTabOrder(DBGridEh1, RzBitBtn1);
    setTabOrder(RzBitBtn1, RzBitBtn2);

    connect(spbhButton, &QPushButton::clicked, this, &Tcfsp_pt_frm::pickWhole);
    connect(ckButton, &QPushButton::clicked, this, &Tcfsp_pt_frm::pickWarehouse);
    connect(saveLayoutAction, &QAction::triggered, this,
            [this] { DBGridEh1->saveLayout(objectName()); });
    connect(deleteAction, &QAction::triggered, this, &Tcfsp_pt_frm::deleteDetail);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(900, 420);
    resize(1000, 520);
    // An empty detail is opened at once, so the grid shows its sp columns and saved layout before
    // any goods is picked.
    openDetail({});
}

Tcfsp_pt_frm::~Tcfsp_pt_frm() = default;

// Empty when the field shows nothing. Otherwise handedCode returns the code passed to handOver,
// while the field itself shows the name.
QString Tcfsp_pt_frm::wholeCode() const {
    return spbh->text().isEmpty() ? QString() : handedCode(spbh);
}

QString Tcfsp_pt_frm::warehouseCode() const {
    return ck->text().isEmpty() ? QString() : handedCode(ck);
}

// Collects what confirm() checks and writes. The detail code is read from the grid's first row
// only for a stored detail; a new detail travels whole in newDetail and has no code yet.
PlainSplit Tcfsp_pt_frm::splitValues() const {
    PlainSplit s;
    s.whole = wholeCode();
    s.warehouse = warehouseCode();
    s.quantity = spshuliang->text();
    s.ratio = mxsl->text();
    s.newDetail = newDetail_;
    if (!newDetail_ && !detail_.isEmpty())
        s.detail = detail_.valueAt(0, detail_.columnIndex("bianhao")).toString();
    return s;
}

// With no code, the always-false where clause gives an empty result that still carries every sp
// column, which takeNewDetail appends to. On an engine error the warning is shown, and detail_ and
// the grid keep what they had.
void Tcfsp_pt_frm::openDetail(const QString& code) {
    try {
        detail_ = code.isEmpty()
                      ? dm().db().open(QStringLiteral("select * from sp where 1=2"))
                      : dm().db().open(QStringLiteral("select * from sp where bianhao=?"), {code});
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    detail_.setBatchUpdates(true);
    QList<GridColumnDef> cols;
    for (const char* c : kDetailColumns)
        cols << GridColumnDef::data(text(c));
    DBGridEh1->setResultSet(detail_, cols);
    // Titles come from section sp, then this dialog's saved layout is applied over the fresh
    // columns.
    DBGridEh1->setTitlesFromSection(QStringLiteral("sp"));
    DBGridEh1->restoreLayout(objectName());
}

// Replaces any shown detail with one unstored row built from the entered goods, and keeps the
// goods itself in newDetail_ for the split.
void Tcfsp_pt_frm::takeNewDetail(const GoodsInput& g) {
    openDetail({});
    newDetail_ = g;
    // The row shows the goods as it will be stored; its code is drawn by the split.
    detail_.append();
    const auto set = [this](const char* column, const QVariant& v) { detail_.setValue(column, v); };
    set("zbianhao", g.zbianhao);
    set("tiaoxingma", g.tiaoxingma);
    set("mingcheng", g.mingcheng);
    set("pinyin", g.pinyin);
    set("leixing", g.leixing);
    set("spfl", g.spfl);
    set("danwei", g.danwei);
    set("guige", g.guige);
    set("xinghao", g.xinghao);
    set("yanse", g.yanse);
    set("miaoshu", g.miaoshu);
    set("scchangjia", g.scchangjia);
    set("candi", g.candi);
    set("mc", g.mc);
    set("sfjkc", g.sfjkc);
    set("sfkb", g.sfkb);
    // The purchase price is kept because it also stands in for a null average cost. With jinjia
    // "12" and no average, the row shows avgPrice 12.
    const double jinjia = goodsNumber(g.jinjia);
    set("jinjia", jinjia);
    set("lsjia", goodsNumber(g.lsjia));
    set("pfjia", goodsNumber(g.pfjia));
    set("pfjia2", goodsNumber(g.pfjia2));
    set("pfjia3", goodsNumber(g.pfjia3));
    set("pfjia4", goodsNumber(g.pfjia4));
    set("xianxian", goodsNumber(g.xianxian));
    set("shangxian", goodsNumber(g.shangxian, 10000));
    set("ygtc", goodsNumber(g.ygtc));
    set("jifen", g.jifen);
    set("avgPrice", g.avgPrice.isNull() ? QVariant(jinjia) : g.avgPrice);
    detail_.post();
    // The result set was replaced by openDetail, so the saved layout is applied again to the grid
    // holding the new row.
    DBGridEh1->restoreLayout(objectName());
}

// Opens the warehouse window by name with this dialog as its parent.
void Tcfsp_pt_frm::pickWarehouse() {
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this);
}

// Only a pick landing in ck matters here. The stock line is redrawn in its shorter wording,
// without 仓库中 and 件.
void Tcfsp_pt_frm::pickedInto(const QString& field, const QString&) {
    if (field == QLatin1String("ck")) showStock(false);
}

// A warehouse is required first. The picker is told it serves the plain split, may read the
// current ratio text and clear spbh, and hands a picked goods' name and code to spbh.
void Tcfsp_pt_frm::pickWhole() {
    if (warehouseCode().isEmpty()) {
        showWarning(text(kNoSplitWarehouse));
        return;
    }
    const QString before = wholeCode();
    auto owned = std::make_unique<Tsp_jiben_frm1>(this);
    Tsp_jiben_frm1* picker = owned.get();
    picker->setCaller(Tsp_jiben_frm1::Caller::PlainSplit);
    picker->splitDetailQuantity = [this] { return mxsl->text(); };
    picker->clearSplitGoods = [this] { clearHandOver(spbh); };
    picker->onPick = [this](const db::ResultSet& goods) {
        handOver(spbh, goods.asString("mingcheng"), goods.asString("bianhao"));
    };
    // runModal takes ownership of the picker, so the whole's code is read again once it returns.
    runModal(std::move(owned));
    // An emptied whole drops any detail, stored or new, and shows an empty grid.
    if (wholeCode().isEmpty()) {
        newDetail_.reset();
        openDetail({});
        return;
    }
    // Picking the same whole again keeps the shown detail. It reloads only when the whole changed
    // or nothing is shown, e.g. after a failed lookup or a cancelled detail dialog.
    if (wholeCode() != before || (detail_.isEmpty() && !newDetail_)) wholeChosen();
}

// Resets the detail and shows the whole's stock. It then either loads the stored split record
// (detail goods, plus a ratio that overwrites mxsl) or asks for a new detail. A failed lookup
// leaves the grid empty and shows the warning.
void Tcfsp_pt_frm::wholeChosen() {
    const QString whole = wholeCode();
    newDetail_.reset();
    openDetail({});
    showStock(true);
    std::optional<SplitRecord> record;
    try {
        record = splitRecordOf(whole);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    if (record) {
        openDetail(record->detail);
        mxsl->setText(QString::number(record->ratio, 'g', 15));
        return;
    }
    askNewDetail();
}

// With dividePrices false the ratio is 1, so the proposal's prices stay undivided. When
// detailProposal gives nothing, no dialog opens.
void Tcfsp_pt_frm::askNewDetail(bool dividePrices) {
    // The dialog divides the prices by the ratio: a ratio that cannot divide is refused first.
    const std::optional<double> ratio = dividePrices ? splitRatio(mxsl->text()) : 1.0;
    if (!ratio) {
        showWarning(text(kWrongRatio));
        mxsl->setFocus();
        return;
    }
    std::optional<GoodsInput> proposal;
    try {
        proposal = detailProposal(wholeCode(), *ratio);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    if (!proposal) return;
    auto dialog = std::make_unique<Tcfsp_tj_frm>(*proposal, this);
    Tcfsp_tj_frm* d = dialog.get();
    // The dialog is destroyed by runModal; its goods are taken while it still exists.
    std::optional<GoodsInput> entered;
    // Capturing entered by reference works because accepted fires before runModal returns.
    connect(d, &QDialog::accepted, this, [&entered, d] { entered = d->goods(); });
    runModal(std::move(dialog));
    // A cancelled dialog leaves the grid empty, so picking the same whole again asks once more.
    if (entered) takeNewDetail(*entered);
}

// Only an unstored detail can be dropped; a stored one comes from the whole's split record and is
// refused with kDetailStored. Dropping asks again at ratio 1, so the new proposal's prices are not
// divided by mxsl.
void Tcfsp_pt_frm::deleteDetail() {
    if (detail_.isEmpty() || wholeCode().isEmpty()) return;
    if (!newDetail_) {
        showWarning(text(kDetailStored));
        return;
    }
    newDetail_.reset();
    openDetail({});
    askNewDetail(false);
}

// Both the check and the split are inside the try, so an engine error from either one gives the
// failure warning and keeps the dialog open.
bool Tcfsp_pt_frm::confirm() {
    const PlainSplit s = splitValues();
    try {
        if (const QString why = plainSplitRefusal(s); !why.isEmpty()) {
            showWarning(why);
            return false;
        }
        splitGoods(s);
    } catch (const db::DbError& e) {
        // Nothing was written; what was entered stays for a second attempt.
        showWarning(text(kSplitFailed) + QStringLiteral("：") + e.message());
        return false;
    }
    // After a successful split, the shared goods lookup is requeried so it reflects what
    // splitGoods wrote.
    dm().goodsLookup().requery();
    showInfo(text(kSplitDone));
    accept();
    return true;
}

// Shows the whole's stock in the chosen warehouse, e.g. 12.5 prints as "12.5". The line stays
// blank when either code is missing, kc has no row, or the engine fails. afterGoods selects the
// longer wording used after picking goods.
void Tcfsp_pt_frm::showStock(bool afterGoods) {
    RzStatusPane1->clear();
    const QString whole = wholeCode();
    const QString warehouse = warehouseCode();
    if (whole.isEmpty() || warehouse.isEmpty()) return;
    QVariant held;
    try {
        held = dm().db().scalar(
            QStringLiteral("select kcshuliang from kc where spbianhao=? and ckbianhao=?"),
            {whole, warehouse});
    } catch (const db::DbError&) {
        return;
    }
    if (!held.isValid()) return;
    const QString quantity = QString::number(held.toDouble(), 'g', 15);
    RzStatusPane1->setText(afterGoods
                               ? ck->text() + QStringLiteral("仓库中有") + quantity +
                                     QStringLiteral("件") + spbh->text()
                               : ck->text() + QStringLiteral("有") + quantity + spbh->text());
}

// The saved layout is restored on every show as well as whenever the detail is reopened.
void Tcfsp_pt_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DBGridEh1->restoreLayout(objectName());
}

// A mouse press on spbh or ck opens the matching picker. The event is still passed on to QDialog's
// filter afterwards.
bool Tcfsp_pt_frm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == spbh) pickWhole();
        if (watched == ck) pickWarehouse();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc::inventory
