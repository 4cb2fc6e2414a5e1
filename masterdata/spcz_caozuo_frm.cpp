/*
 * Implements the goods dialog on top of TTb_caozuo_frm, plus a small window that shows a picture
 * at full size. The constructor builds a main-information group, a price group with a picture
 * column and a units tab. In edit or copy mode it loads stored_ and the units from the list's
 * current row. Chooser buttons fill the read-only category, colour and model fields. input() lays
 * the visible fields over a copy of stored_. save() checks the input, the units and barcode
 * clashes in that order, then writes the goods row and its units in one transaction before
 * closing. eventFilter clears the colour and model fields on certain keys and filters typing in
 * the numeric price fields.
 */
#include "masterdata/spcz_caozuo_frm.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "core/util/numerickey.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/moneyfield.h"
#include "core/widgets/scanrouter.h"
#include "core/widgets/windowopener.h"
#include "masterdata/goodsunits.h"
#include "masterdata/h_sp_fenlei.h"
#include "masterdata/partners_form.h"
#include "masterdata/spattr_frm.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

// The window is sized to the pixmap plus 10 pixels of width and 35 of height. A path that fails to
// load gives a null 0×0 pixmap, so the window shrinks to that margin alone.
Tsptp_frm::Tsptp_frm(const QString& path, QWidget* parent) : QDialog(parent) {
    setObjectName("sptp_frm");
    setWindowTitle(QStringLiteral("商品原图"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    const QPixmap pixmap(path);
    Image1->setPixmap(pixmap);
    layout->addWidget(Image1);
    resize(pixmap.width() + 10, pixmap.height() + 35);
}

namespace {

// Every line edit, the price fields included, is capped at 50 characters and named after its
// column.
QLineEdit* lineEdit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(50);
    e->setReadOnly(readOnly);
    return e;
}

// The label's object name is "Rz" followed by the column, for example "Rzmingcheng".
QLabel* fieldLabel(QWidget* parent, const char* column, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QStringLiteral("Rz") + column);
    return l;
}

}  // namespace

Tspcz_caozuo_frm::Tspcz_caozuo_frm(db::ResultSet list, int mode_, bool copy, QWidget* parent,
                                   const QString& presetKey, const QString& presetName)
    : TTb_caozuo_frm(parent), copyMode(copy), list_(list) {
    setObjectName("spcz_caozuo_frm");
    setWindowTitle(QStringLiteral("商品操作信息"));
    RzPanel1->setText(QStringLiteral("商品信息"));
    // The mode is stored on the inherited member, which input(), save() and chooseAttribute() all
    // test.
    mode = mode_;
    // The page already has a layout, and Qt will not install a second one on a widget that has a
    // layout. The old layout is therefore deleted before the horizontal page layout is created.
    delete TabSheet1->layout();
    auto* pageLayout = new QHBoxLayout(TabSheet1);

    auto* main = new QGroupBox(QStringLiteral("主要信息"), TabSheet1);
    auto* mainForm = new QFormLayout(main);
    tiaoxingma = lineEdit(main, "tiaoxingma");
    // The goods' own barcode is scanned in from its pack, wherever the focus is; a scan made in
    // the grid of further units is the barcode of the unit at hand.
    ScanRouter::instance().setScanField(tiaoxingma, [this](const QString& code) {
        if (units && units->takeScan(code)) return;
        tiaoxingma->setText(code);
        // Focus goes to the barcode field with its text selected, so a following scan or keystroke
        // replaces the code instead of appending to it.
        tiaoxingma->setFocus(Qt::OtherFocusReason);
        tiaoxingma->selectAll();
    });
    mingcheng = lineEdit(main, "mingcheng");
    pinyin = lineEdit(main, "pinyin");
    // The category, colour and model fields are read-only and change only through their chooser
    // buttons, or through the clearing keys in eventFilter.
    leixing = lineEdit(main, "leixing", true);
    guige = lineEdit(main, "guige");
    yanse = lineEdit(main, "yanse", true);
    xinghao = lineEdit(main, "xinghao", true);
    for (QLineEdit* e : {yanse, xinghao}) {
        e->setToolTip(QStringLiteral("Backspace,或者Delete键←清除"));
    }
    sfkb = new QComboBox(main);
    sfkb->setObjectName("sfkb");
    // The item order sets the defaults. sfkb starts at index 0 ("否", no) and sfjkc starts at index
    // 0 ("是", yes).
    sfkb->addItems({QStringLiteral("否"), QStringLiteral("是")});
    sfjkc = new QComboBox(main);
    sfjkc->setObjectName("sfjkc");
    sfjkc->addItems({QStringLiteral("是"), QStringLiteral("否")});
    danwei = new QComboBox(main);
    danwei->setObjectName("danwei");
    danwei->setEditable(true);
    // Offers every distinct non-empty unit already used in sp. The text is then emptied so that a
    // new item does not silently take the first unit.
    for (const ListEntry& e : dm().fillDistinctList("danwei", "sp"))
        if (!e.text.isEmpty()) danwei->addItem(e.text);
    danwei->setCurrentText({});
    // The discount class is chosen here: without it no goods item could ever join a class.
    mc = new QComboBox(main);
    mc->setObjectName("mc");
    // The leading empty entry lets an item have no discount class. The remaining entries are the
    // distinct non-empty classes of spdz, in sorted order.
    mc->addItem(QString());
    {
        db::ResultSet classes = dm().db().open("select distinct mc from spdz order by mc");
        for (classes.first(); !classes.eof(); classes.next())
            if (!classes.asString("mc").isEmpty()) mc->addItem(classes.asString("mc"));
    }
    categoryButton = new QPushButton(QStringLiteral("..."), main);
    categoryButton->setObjectName("categoryButton");
    colourButton = new QPushButton(QStringLiteral("选填颜色"), main);
    colourButton->setObjectName("colourButton");
    modelButton = new QPushButton(QStringLiteral("选填型号"), main);
    modelButton->setObjectName("modelButton");
    bundleButton = new QPushButton(QStringLiteral("查看捆绑"), main);
    bundleButton->setObjectName("bundleButton");
    // Puts a field and its button on one row, with the field taking all the stretch.
    const auto withButton = [main](QWidget* w, QPushButton* b) {
        auto* box = new QWidget(main);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        h->addWidget(b);
        b->setAutoDefault(false);
        return box;
    };
    mainForm->addRow(fieldLabel(main, "tiaoxingma", "条 形 码："), tiaoxingma);
    mainForm->addRow(fieldLabel(main, "mingcheng", "名    称："), mingcheng);
    mainForm->addRow(fieldLabel(main, "pinyin", "拼    音："), pinyin);
    mainForm->addRow(fieldLabel(main, "leixing", "类    型："),
                     withButton(leixing, categoryButton));
    mainForm->addRow(fieldLabel(main, "sfkb", "是否捆绑："), sfkb);
    mainForm->addRow(fieldLabel(main, "sfjkc", "是否计库存："), sfjkc);
    mainForm->addRow(fieldLabel(main, "danwei", "单    位："), danwei);
    mainForm->addRow(fieldLabel(main, "guige", "规    格："), guige);
    mainForm->addRow(fieldLabel(main, "yanse", "颜    色："), withButton(yanse, colourButton));
    mainForm->addRow(fieldLabel(main, "xinghao", "型    号："), withButton(xinghao, modelButton));
    mainForm->addRow(fieldLabel(main, "mc", "折扣类别："), mc);
    mainForm->addRow(QString(), bundleButton);
    pageLayout->addWidget(main, 1);

    auto* prices = new QGroupBox(QStringLiteral("价格信息"), TabSheet1);
    auto* priceForm = new QFormLayout;
    const auto numeric = [this, prices, priceForm](const char* column, const char* caption) {
        QLineEdit* e = lineEdit(prices, column);
        priceForm->addRow(fieldLabel(prices, column, caption), e);
        return e;
    };
    jinjia = numeric("jinjia", "进    价：");
    lsjia = numeric("lsjia", "零 售 价：");
    pfjia = numeric("pfjia", "批 发 价：");
    pfjia2 = numeric("pfjia2", "批发价 2：");
    pfjia3 = numeric("pfjia3", "批发价 3：");
    pfjia4 = numeric("pfjia4", "批发价 4：");
    // zbianhao lives in the price group but is added by hand rather than through numeric().
    // eventFilter excludes it by name from the numeric key filter.
    zbianhao = lineEdit(prices, "zbianhao");
    priceForm->addRow(fieldLabel(prices, "zbianhao", "自 编 号："), zbianhao);
    xianxian = numeric("xianxian", "库存下限：");
    shangxian = numeric("shangxian", "库存上线：");
    ygtc = numeric("ygtc", "员工提成：");
    auto* priceLayout = new QHBoxLayout(prices);
    priceLayout->addLayout(priceForm, 1);
    auto* pictureColumn = new QVBoxLayout;
    Image1 = new QLabel(prices);
    Image1->setObjectName("Image1");
    // The picture is stretched into a fixed 160×160 square; viewPicture shows the natural size.
    Image1->setFixedSize(160, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    pictureColumn->addWidget(Image1);
    const auto pictureButton = [prices, pictureColumn](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), prices);
        b->setObjectName(name);
        b->setAutoDefault(false);
        pictureColumn->addWidget(b);
        return b;
    };
    loadButton = pictureButton("loadButton", "载入");
    clearButton = pictureButton("clearButton", "清除");
    saveAsButton = pictureButton("saveAsButton", "另存为");
    viewButton = pictureButton("viewButton", "查看原图");
    pictureColumn->addStretch();
    priceLayout->addLayout(pictureColumn);
    pageLayout->addWidget(prices, 1);

    units = new GoodsUnitsEditor;
    RzPageControl1->addTab(units, QStringLiteral("单位条码"));
    updateTabs();

    applyLabelTitles("sp");
    for (const char* c : {"mingcheng", "leixing", "sfkb"})
        markRequired(c);
    // Names of real length fit their fields; prices need less room.
    mingcheng->setMinimumWidth(230);
    for (QLineEdit* e : {leixing, yanse, xinghao})
        e->setMinimumWidth(120);
    for (QLineEdit* e :
         {jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4, zbianhao, xianxian, shangxian, ygtc})
        e->setMinimumWidth(72);

    // The pinyin is overwritten whenever editing of the name finishes, including pinyin that was
    // typed by hand.
    connect(mingcheng, &QLineEdit::editingFinished, this,
            [this] { pinyin->setText(pinyinInitialsOf(mingcheng->text())); });
    connect(categoryButton, &QPushButton::clicked, this, &Tspcz_caozuo_frm::chooseCategory);
    connect(colourButton, &QPushButton::clicked, this, &Tspcz_caozuo_frm::chooseColour);
    connect(modelButton, &QPushButton::clicked, this, &Tspcz_caozuo_frm::chooseModel);
    connect(bundleButton, &QPushButton::clicked, this, &Tspcz_caozuo_frm::showBundle);
    connect(loadButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("载入"), {},
            filefilters::join({filefilters::images(), filefilters::jpeg(), filefilters::bmp()}));
        // The working folder is reset to the program folder after the file dialog, so relative
        // paths elsewhere keep resolving from there.
        QDir::setCurrent(dm().programFolder());
        if (!path.isEmpty()) loadPicture(path);
    });
    connect(clearButton, &QPushButton::clicked, this, &Tspcz_caozuo_frm::clearPicture);
    connect(saveAsButton, &QPushButton::clicked, this, [this] {
        // With no picture loaded there is nothing to write, so no save dialog is shown.
        if (pictureFile_.isEmpty()) return;
        QString chosen;
        const QString name = QFileDialog::getSaveFileName(
            this, QStringLiteral("另存为"), {},
            filefilters::join({filefilters::jpeg(), filefilters::bmp()}), &chosen);
        QDir::setCurrent(dm().programFolder());
        if (!name.isEmpty()) savePictureAs(filefilters::withFilterSuffix(name, chosen));
    });
    connect(viewButton, &QPushButton::clicked, this, &Tspcz_caozuo_frm::viewPicture);
    // The lambda drops save()'s bool result so that it fits the clicked signal.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { save(); });

    bundleButton->setVisible(false);
    // Edit and copy both start from the list's current row. A copy then drops the barcode, since
    // two items would otherwise carry the same code. A preset category applies only to a plain
    // add.
    if (mode == EditMode || copyMode) {
        stored_ = GoodsInput::fromRow(list_);
        fillFrom(stored_);
        if (copyMode) tiaoxingma->clear();
    } else if (!presetKey.isEmpty()) {
        setCategory(presetKey, presetName);
    }
    if (mode == EditMode || copyMode) {
        try {
            QList<GoodsUnit> stored = unitsOf(dm().db(), list_.asString("bianhao"));
            // A copy is another article: the codes on the packs stay with the original.
            if (copyMode)
                for (GoodsUnit& u : stored)
                    u.barcode.clear();
            units->setUnits(stored);
        } catch (const db::DbError& e) {
            showWarning(QStringLiteral("读取商品单位失败：") + e.message());
        }
    }
    if (mode == EditMode) {
        code_ = list_.asString("bianhao");
        // In edit mode the bundle flag cannot be changed. The bundle button appears only when the
        // stored flag is "是".
        sfkb->setEnabled(false);
        bundleButton->setVisible(stored_.sfkb == QStringLiteral("是"));
        const QString path = writePictureFile(code_);
        // Only a non-empty path becomes the current picture. That path is then what save, "另存为"
        // and "查看原图" use.
        if (!path.isEmpty()) {
            pictureFile_ = path;
            Image1->setPixmap(QPixmap(path));
        }
    }
    for (QLineEdit* e : {jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4}) {
        keepAsMoney(e);
        // Room for a price of six digits and four decimals.
        e->setMinimumWidth(
            std::max(e->minimumWidth(), e->fontMetrics().horizontalAdvance("999999.9999") + 16));
    }
    for (QLineEdit* e : {xianxian, shangxian, ygtc})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Copies a GoodsInput into the widgets. For a non-editable combo, a value that matches no item
// leaves the combo at its current default.
void Tspcz_caozuo_frm::fillFrom(const GoodsInput& in) {
    tiaoxingma->setText(in.tiaoxingma);
    mingcheng->setText(in.mingcheng);
    pinyin->setText(in.pinyin);
    // Goes through setCategory so that the hidden key and the shown name stay in step.
    setCategory(in.spfl, in.leixing);
    guige->setText(in.guige);
    yanse->setText(in.yanse);
    xinghao->setText(in.xinghao);
    zbianhao->setText(in.zbianhao);
    sfkb->setCurrentText(in.sfkb);
    sfjkc->setCurrentText(in.sfjkc);
    danwei->setCurrentText(in.danwei);
    // A class no longer found in spdz is appended so that it is not lost. For example, a stored
    // "X" becomes the last item and is selected. An empty class selects the leading empty entry.
    if (mc->findText(in.mc) < 0) mc->addItem(in.mc);
    mc->setCurrentIndex(mc->findText(in.mc));
    jinjia->setText(in.jinjia);
    lsjia->setText(in.lsjia);
    pfjia->setText(in.pfjia);
    pfjia2->setText(in.pfjia2);
    pfjia3->setText(in.pfjia3);
    pfjia4->setText(in.pfjia4);
    xianxian->setText(in.xianxian);
    shangxian->setText(in.shangxian);
    ygtc->setText(in.ygtc);
}

void Tspcz_caozuo_frm::setCategory(const QString& key, const QString& name) {
    categoryKey_ = key;
    leixing->setText(name);
}

// Edit and copy start from stored_, so a copy also inherits the original's average price. A plain
// add starts from an empty GoodsInput, and its average price is cleared explicitly.
GoodsInput Tspcz_caozuo_frm::input() const {
    // Columns the dialog does not show keep what the item had (nothing on add).
    GoodsInput in = (mode == EditMode || copyMode) ? stored_ : GoodsInput{};
    in.tiaoxingma = tiaoxingma->text();
    in.mingcheng = mingcheng->text();
    in.pinyin = pinyin->text();
    in.leixing = leixing->text();
    in.spfl = categoryKey_;
    in.guige = guige->text();
    in.yanse = yanse->text();
    in.xinghao = xinghao->text();
    in.zbianhao = zbianhao->text();
    in.sfkb = sfkb->currentText();
    in.sfjkc = sfjkc->currentText();
    in.danwei = danwei->currentText();
    in.mc = mc->currentText();
    in.jinjia = jinjia->text();
    in.lsjia = lsjia->text();
    in.pfjia = pfjia->text();
    in.pfjia2 = pfjia2->text();
    in.pfjia3 = pfjia3->text();
    in.pfjia4 = pfjia4->text();
    in.xianxian = xianxian->text();
    in.shangxian = shangxian->text();
    in.ygtc = ygtc->text();
    if (mode != EditMode && !copyMode) in.avgPrice = QVariant();
    return in;
}

// The checks run in a fixed order and stop at the first refusal. Unit refusals switch the page to
// the units tab before the warning. Nothing is written until all checks pass.
bool Tspcz_caozuo_frm::save() {
    // The pinyin follows the name even when "确定" is pressed without leaving the name box.
    if (pinyin->text().isEmpty()) pinyin->setText(pinyinInitialsOf(mingcheng->text()));
    const GoodsInput in = input();
    const QString refusal = goodsInputRefusal(in);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    QString unitRefusal;
    const std::optional<QList<GoodsUnit>> entered = units->units(&unitRefusal);
    if (!entered) {
        RzPageControl1->setCurrentWidget(units);
        showWarning(unitRefusal);
        return false;
    }
    // ownCode is empty on add and copy, so a unit stored under any item counts as belonging to
    // another item.
    const QString ownCode = mode == EditMode ? list_.asString("bianhao") : QString();
    try {
        // The loop does not stop at the first clash. If several units repeat the goods barcode,
        // the refusal names the last one.
        for (const GoodsUnit& u : *entered)
            if (!u.barcode.isEmpty() && u.barcode == in.tiaoxingma.trimmed())
                unitRefusal = QStringLiteral("单位“%1”的条码与商品本身的条码相同").arg(u.name);
        // The database-wide units check runs only when no unit repeats the goods' own barcode.
        if (unitRefusal.isEmpty()) unitRefusal = unitsRefusal(dm().db(), ownCode, *entered);
        // The goods' own barcode may not be another item's unit: a scan would find the wrong one.
        const QString own = in.tiaoxingma.trimmed();
        if (unitRefusal.isEmpty() && !own.isEmpty())
            if (const auto unit = unitByBarcode(dm().db(), own); unit && unit->goods != ownCode)
                unitRefusal =
                    QStringLiteral("条码 %1 已是其他商品的单位“%2”的条码").arg(own, unit->name);
    } catch (const db::DbError& e) {
        unitRefusal = QStringLiteral("检查商品单位失败：") + e.message();
    }
    if (!unitRefusal.isEmpty()) {
        RzPageControl1->setCurrentWidget(units);
        showWarning(unitRefusal);
        return false;
    }
    try {
        // The goods and its units are stored together or not at all.
        db::Transaction tx(dm().db());
        // saveGoods returns the item's code, which saveUnits then uses as the owner. On add
        // without units the units step is skipped; on edit it runs even for an empty list.
        code_ = saveGoods(list_, in, mode == EditMode, pictureFile_);
        if (!entered->isEmpty() || mode == EditMode) saveUnits(dm().db(), code_, *entered);
        tx.commit();
    } catch (const db::DbError& e) {
        // Should the units fail after the goods row was posted, the list shows the table again.
        if (list_.isOpen()) list_.requery();
        showWarning(QStringLiteral("保存失败") + e.message());
        return false;
    }
    // Only a newly created item (add or copy) marked as a bundle opens the bundle window, and only
    // if that window is registered. The name and code are copied into the lambda before the window
    // runs.
    if (mode != EditMode && in.sfkb == QStringLiteral("是") &&
        WindowOpener::instance().isRegistered("kbsp_frm")) {
        // The new bundle is composed in the bundle window, which reads the goods name and code.
        const QString name = in.mingcheng;
        const QString code = code_;
        WindowOpener::instance().run("kbsp_frm", this, [name, code](QDialog* w) {
            w->setProperty("goodsName", name);
            w->setProperty("goodsCode", code);
            w->setProperty("composing", true);
        });
    }
    // The shared goods lookup is requeried only after a successful commit.
    dm().goodsLookup().requery();
    accept();
    return true;
}

// Preselects the current category when there is one. The onCreated hook runs before exec, just as
// it does in chooseAttribute.
void Tspcz_caozuo_frm::chooseCategory() {
    auto chooser = std::make_unique<Th_sp_fenlei>(this);
    chooser->setPrompt(QStringLiteral("商品分类"), QStringLiteral("选择商品分类"));
    if (!categoryKey_.isEmpty()) chooser->selectKey(categoryKey_);
    Th_sp_fenlei* c = chooser.get();
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(c);
    if (c->exec() == QDialog::Accepted) setCategory(c->selectedKey(), c->selectedName());
}

std::optional<QString> Tspcz_caozuo_frm::chooseAttribute(bool colour) {
    std::unique_ptr<AttributeListWindow> w;
    if (colour)
        w = std::make_unique<Tspyanse_frm>(this);
    else
        w = std::make_unique<Tspxinghao_frm>(this);
    // Tells the list that an item is being edited, which makes a colour list accept only one
    // chosen value.
    w->goodsEditing = mode == EditMode;
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(w.get());
    w->exec();
    // However the list closes, a list with rows hands over its current value.
    if (w->query().isEmpty()) return std::nullopt;
    return w->currentValue();
}

void Tspcz_caozuo_frm::chooseColour() {
    if (const auto v = chooseAttribute(true)) yanse->setText(*v);
}

void Tspcz_caozuo_frm::chooseModel() {
    if (const auto v = chooseAttribute(false)) xinghao->setText(*v);
}

bool Tspcz_caozuo_frm::loadPicture(const QString& path) {
    // A refused file leaves both the current picture and pictureFile_ untouched.
    if (!isPictureFile(path)) {
        showWarning(QString::fromUtf8(kNotAPicture));
        return false;
    }
    pictureFile_ = path;
    Image1->setPixmap(QPixmap(path));
    return true;
}

void Tspcz_caozuo_frm::clearPicture() {
    // An empty pictureFile_ is what "另存为" and "查看原图" treat as no picture; both return early on it.
    pictureFile_.clear();
    Image1->clear();
}

QString Tspcz_caozuo_frm::savePictureAs(const QString& path) {
    if (pictureFile_.isEmpty()) return {};
    // The source file is read again. Because no format is given, QImage picks the format from the
    // target's suffix, for example ".bmp" writes a bitmap.
    if (!QImage(pictureFile_).save(path)) {
        showWarning(QStringLiteral("图片保存失败：") + path);
        return {};
    }
    return path;
}

void Tspcz_caozuo_frm::viewPicture() {
    if (pictureFile_.isEmpty()) return;
    runModal(std::make_unique<Tsptp_frm>(pictureFile_, this));
}

void Tspcz_caozuo_frm::showBundle() {
    // The check reads the combo as it stands now, not the stored flag.
    if (sfkb->currentText() != QStringLiteral("是")) {
        showWarning(QStringLiteral("请选择打包商品为是"));
        return;
    }
    const QString code = code_;
    WindowOpener::instance().run("kbsp_frm", this, [code](QDialog* w) {
        w->setProperty("goodsCode", code);
        w->setProperty("showing", true);
    });
    // The bundle window may have set a new average cost; "确定" here must not write the old one
    // back.
    try {
        // Only a valid result replaces stored_.avgPrice, which input() then carries into the next
        // save.
        const QVariant avg = dm().db().scalar("select avgPrice from sp where bianhao=?", {code});
        if (avg.isValid()) stored_.avgPrice = avg;
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

bool Tspcz_caozuo_frm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Left, Backspace and Delete in the colour or model field clear the whole value and
        // consume the key, because these fields are read-only.
        if (watched == yanse || watched == xinghao) {
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Backspace ||
                key->key() == Qt::Key_Delete) {
                static_cast<QLineEdit*>(watched)->clear();
                return true;
            }
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // A numeric field is any line edit in the price group except zbianhao. Printable keys
        // there go to numericKeyFilter with the current text and cursor position, and a rejected
        // key is swallowed. Non-printable keys pass through unchanged.
        const bool numericField = edit && edit->parentWidget() && edit != zbianhao &&
                                  edit->parentWidget() == jinjia->parentWidget();
        if (numericField && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            if (!numericKeyFilter(edit->text(), edit->cursorPosition(), key->text().at(0)))
                return true;
        }
    }
    return TTb_caozuo_frm::eventFilter(watched, event);
}

}  // namespace jxc
