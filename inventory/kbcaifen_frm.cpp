/*
 * Bundle split and bundle add share one dialog, and its BundleMove sets the captions, the object
 * name, the picker's caller and what confirm moves. The bundle and the warehouse are handed into
 * read-only fields by a picker or a master list, and a press on either field opens the same
 * chooser as its button. The constructor and every bundle pick reload the composition grid from
 * dbsp for the current bundle code. confirm runs the refusal check, then the shortage question,
 * then the move against one database, and closes the window only when the move went through.
 */
#include "inventory/kbcaifen_frm.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/goodscolumns.h"
#include "inventory/kbsp_frm.h"
#include "inventory/pickfield.h"
#include "masterdata/partners_form.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc::inventory {

namespace {

// Captions are right-aligned so each sits flush against the field to its right in the header grid.
QLabel* caption(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

// The public constructor always makes the split window; Tkbzengjia_frm reaches the protected one
// with BundleMove::Add.
Tkbcaifen_frm::Tkbcaifen_frm(QWidget* parent) : Tkbcaifen_frm(BundleMove::Split, parent) {}

Tkbcaifen_frm::Tkbcaifen_frm(BundleMove move, QWidget* parent) : QDialog(parent), move_(move) {
    // Enter belongs to the bundle fields; 确定 is pressed when focused.
    setProperty(kEnterHasMeaning, true);
    const bool add = move == BundleMove::Add;
    // The object name is also the key for the saved grid layout (setLayoutName, saveLayout,
    // restoreLayout), so split and add keep separate layouts.
    setObjectName(add ? "kbzengjia_frm" : "kbcaifen_frm");
    setWindowTitle(add ? QStringLiteral("捆绑增加") : QStringLiteral("拆分捆绑"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    banner = new QLabel(
        add ? QStringLiteral("-----捆绑增加-----") : QStringLiteral("-----拆分捆绑-----"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    styleAsBanner(banner);
    layout->addWidget(banner);

    auto* header = new QGridLayout;
    spbh = newPickedField("spbh", this);
    // With this filter, a mouse press on the read-only field opens the bundle picker, as
    // spbhButton does.
    spbh->installEventFilter(this);
    spbhButton = newPickButton("spbhButton", this);
    spshuliang = new QLineEdit(QStringLiteral("1"), this);
    spshuliang->setObjectName("spshuliang");
    spshuliang->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NumericKeyGuard::install(spshuliang);
    ck = newPickedField("ck", this);
    ck->installEventFilter(this);
    ckButton = newPickButton("ckButton", this);
    // Packs a picked field with its button and gives the field the spare width.
    const auto withButton = [](QLineEdit* e, QPushButton* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(e, 1);
        row->addWidget(b);
        return row;
    };
    header->addWidget(caption("打包商品：", this), 0, 0);
    header->addLayout(withButton(spbh, spbhButton), 0, 1);
    header->addWidget(caption("商品数量：", this), 0, 2);
    header->addWidget(spshuliang, 0, 3);
    header->addWidget(caption("仓库：", this), 0, 4);
    header->addLayout(withButton(ck, ckButton), 0, 5);
    // Stretch factors 3, 1 and 2 give the bundle name the most room, then the warehouse, then the
    // count.
    header->setColumnStretch(1, 3);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(5, 2);
    layout->addLayout(header);

    groupBox = new QGroupBox(QStringLiteral("货品明细"), this);
    groupBox->setObjectName("groupBox");
    auto* group = new QVBoxLayout(groupBox);
    DBGridEh1 = new DataGrid(groupBox);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("spmingcheng");
    DBGridEh1->setLayoutName(objectName(), false);
    group->addWidget(DBGridEh1);
    layout->addWidget(groupBox, 1);
    QMenu* menu = DBGridEh1->popupMenu();
    // The grid's own popup entries are cleared, so "保存布局" is the only entry left.
    menu->clear();
    saveLayoutAction = documents::addMenuItem(menu, "saveLayoutAction", "保存布局");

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

    // The tab chain runs from the bundle button through the count, the warehouse button, the grid
    // and both buttons; the picked fields themselves are not part of it.
    setTabOrder(spbhButton, spshuliang);
    setTabOrder(spshuliang, ckButton);
    setTabOrder(ckButton, DBGridEh1);
    setTabOrder(DBGridEh1, RzBitBtn1);
    setTabOrder(RzBitBtn1, RzBitBtn2);

    connect(spbhButton, &QPushButton::clicked, this, &Tkbcaifen_frm::pickBundle);
    connect(ckButton, &QPushButton::clicked, this, &Tkbcaifen_frm::pickWarehouse);
    connect(saveLayoutAction, &QAction::triggered, this,
            [this] { DBGridEh1->saveLayout(objectName()); });
    // confirm's result is dropped here because confirm closes the window itself on success.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(760, 420);
    resize(900, 520);
    // Loads the composition once at construction, for whatever bundleCode() gives while spbh is
    // still empty.
    loadComposition();
}

Tkbcaifen_frm::~Tkbcaifen_frm() = default;

// An empty field means no bundle was chosen; otherwise the code handed over with the name is
// returned, not the displayed name.
QString Tkbcaifen_frm::bundleCode() const {
    return spbh->text().isEmpty() ? QString() : handedCode(spbh);
}

QString Tkbcaifen_frm::warehouseCode() const {
    return ck->text().isEmpty() ? QString() : handedCode(ck);
}

void Tkbcaifen_frm::pickBundle() {
    // The picker is set up through the raw pointer before its ownership moves into runModal.
    auto owned = std::make_unique<Tsp_jiben_frm1>(this);
    Tsp_jiben_frm1* picker = owned.get();
    picker->setCaller(move_ == BundleMove::Add ? Tsp_jiben_frm1::Caller::BundleAdd
                                               : Tsp_jiben_frm1::Caller::BundleSplit);
    // A pick writes the goods name into spbh and keeps its bianhao with it as the handed code.
    picker->onPick = [this](const db::ResultSet& goods) {
        handOver(spbh, goods.asString("mingcheng"), goods.asString("bianhao"));
    };
    runModal(std::move(owned));
    // The composition is reloaded after the picker closes, whether or not anything was picked.
    loadComposition();
}

void Tkbcaifen_frm::pickWarehouse() {
    // The warehouse list is opened by its registered name, with this window as its caller.
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this);
}

// Loads the dbsp rows of the current bundle, ordered by bianhao; on a database error the warning
// is shown and the grid keeps its previous rows.
void Tkbcaifen_frm::loadComposition() {
    try {
        rows_ = dm().db().open(QStringLiteral("select * from dbsp where sp=? order by bianhao"),
                               {bundleCode()});
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    DBGridEh1->setResultSet(rows_, compositionColumns());
    DBGridEh1->setFooterVisible(true);
    // The saved layout is applied again after every reload, on top of the columns just set.
    DBGridEh1->restoreLayout(objectName());
}

bool Tkbcaifen_frm::confirm() {
    db::Database& db = dm().db();
    const QString bundle = bundleCode();
    const QString warehouse = warehouseCode();
    try {
        // A nonempty text is the refusal reason. This check runs before the quantity is parsed.
        if (const QString why = bundleMoveRefusal(db, move_, bundle, warehouse, spshuliang->text());
            !why.isEmpty()) {
            showWarning(why);
            return false;
        }
        // positiveQuantity must return a value here; the code counts on bundleMoveRefusal having
        // refused any text that positiveQuantity would reject.
        const double count = *positiveQuantity(spshuliang->text());
        // An empty question means the stock is enough and nothing is asked; a No returns with
        // nothing moved and the window still open.
        const QString question = bundleMoveQuestion(db, move_, bundle, warehouse, count);
        if (!question.isEmpty() && !askYesNo(question, QString::fromUtf8(kBundleQuestionCaption)))
            return false;
        moveBundles(db, move_, bundle, warehouse, count);
    } catch (const db::DbError& e) {
        // Nothing was moved; what was entered stays for a second attempt.
        showWarning(QStringLiteral("保存失败：") + e.message());
        return false;
    }
    // The window is accepted only after moveBundles returned without an exception.
    accept();
    return true;
}

bool Tkbcaifen_frm::eventFilter(QObject* watched, QEvent* event) {
    // A press on either read-only field opens its chooser, and the event is then still handed to
    // QDialog::eventFilter rather than consumed here.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == spbh) pickBundle();
        if (watched == ck) pickWarehouse();
    }
    return QDialog::eventFilter(watched, event);
}

// The only difference from the split window is BundleMove::Add, which changes the captions, the
// picker caller and the direction of the move.
Tkbzengjia_frm::Tkbzengjia_frm(QWidget* parent) : Tkbcaifen_frm(BundleMove::Add, parent) {}

}  // namespace jxc::inventory
