// The master-data frame driven through a small warehouse list of the tests' own.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/filedialog.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "masterdata/gridsave.h"
#include "masterdata/tb_caozuo_frm.h"
#include "masterdata/tb_jiben_frm.h"
#include "masterdata/zd_caozuo_frm.h"

using namespace jxc;
using jxc::test::TempFolder;

namespace {

// Record dialog of the test list: name and telephone of a warehouse.
class WarehouseDialog : public TTb_caozuo_frm {
public:
    // In edit mode the boxes start from the current row of rs; on save, add mode first appends a
    // row whose bianhao comes from the CK number series, then both boxes are written and posted
    // before the dialog accepts.
    WarehouseDialog(db::ResultSet rs, int mode, QWidget* parent) : TTb_caozuo_frm(parent) {
        setObjectName("ckcz_caozuo_frm");
        this->mode = mode;
        addField(TabSheet1, "mingcheng", "仓库名称：");
        addField(TabSheet1, "dianhua", "电话：");
        // Label captions come from settings section ck; the add test below expects 仓库名称： on the
        // mingcheng label.
        applyLabelTitles("ck");
        if (mode == EditMode) {
            field("mingcheng")->setText(rs.asString("mingcheng"));
            field("dianhua")->setText(rs.asString("dianhua"));
        }
        // The lambda is mutable because append, setValue and post change its own copy of rs.
        connect(RzBitBtn1, &QPushButton::clicked, this, [this, rs]() mutable {
            if (this->mode == AddMode) {
                rs.append();
                rs.setValue("bianhao", dm().nextNumber("CK"));
            }
            rs.setValue("mingcheng", field("mingcheng")->text());
            rs.setValue("dianhua", field("dianhua")->text());
            rs.post();
            accept();
        });
    }
};

// A warehouse list window made of the frame, as the owners make theirs.
class WarehouseList : public TTB_jiben_frm {
public:
    // The fields are shown in this order, with titles read from section ck.
    WarehouseList() {
        setObjectName("ck_jiben_frm");
        openList("select * from ck",
                 QStringList{"bianhao", "zbianhao", "mingcheng", "pinyin", "dianhua", "sfmr"},
                 "ck");
    }
    // Counts createRecordDialog calls, so the tests can tell whether edit or delete on an empty
    // list opened a dialog.
    int recordDialogs = 0;

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override {
        ++recordDialogs;
        // The dialog gets ADOQuery, so its post writes through the list's own query and the grid
        // shows the change.
        return std::make_unique<WarehouseDialog>(ADOQuery, mode, this);
    }
    std::unique_ptr<QDialog> createTitleDialog() override {
        // The title dialog gets the grid, so saving renames its columns as well as the stored
        // titles.
        return std::make_unique<Tckzd_caozuo_frm>(DBGridEh1, this);
    }
    bool canDeleteRecord(const QString& code) override {
        // The check asks whether any row refers to this code in column ckbianhao; the kc row in
        // the delete test makes CK1 refused.
        return dm().canDeleteGoodsOrWarehouse("ckbianhao", code);
    }
};

// Records the caption of every question as well as its text.
class CaptionedMessages : public ScriptedMessageService {
public:
    // The caption is recorded first; the scripted answer and the text record then come from the
    // base class.
    bool ask(const QString& text, const QString& caption) override {
        captions << caption;
        return ScriptedMessageService::ask(text, caption);
    }
    QStringList captions;
};

class Frame : public jxc::test::ProgramFolderTest {
protected:
    // SetUp stops when the base setup failed fatally; otherwise it empties ck, so every test
    // starts with no warehouses.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        m.db().exec("delete * from ck");
    }
    // The opener hook is cleared before the base teardown, so a handler installed by one test
    // never acts on dialogs in the tests that follow.
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }
    // Each value is quoted; the phone defaults to empty text.
    void addWarehouse(const QString& code, const QString& name, const QString& phone = {}) {
        m.db().exec("insert into ck (bianhao, mingcheng, dianhua) values (" + db::quoted(code) +
                    ", " + db::quoted(name) + ", " + db::quoted(phone) + ")");
    }
    int warehouses() { return m.db().scalar("select count(*) from ck").toInt(); }
    // The next dialog opened from a window runs this and is then closed.
    void onNextDialog(std::function<void(QDialog*)> fn) {
        // The hook fires when the dialog is created, before its modal loop runs, so singleShot(0)
        // defers the handler until that loop processes events; using d as the context drops the
        // call if d is destroyed first, and the closing reject lets the modal call return.
        WindowOpener::instance().onCreated = [fn](QDialog* d) {
            QTimer::singleShot(0, d, [d, fn] {
                fn(d);
                if (d->isVisible()) d->reject();
            });
        };
    }
};

// Separators appear as "-" so that a whole popup menu can be compared as one list.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST_F(Frame, ListWindowCarriesTheNamedControlsTitlesAndFooter) {
    addWarehouse("CK1", "一号库");
    addWarehouse("CK2", "二号库");
    WarehouseList w;
    // Each control is looked up by its objectName, which is how scripts and tests find them.
    for (const char* name :
         {"RzToolbar1", "RzToolButton1", "RzToolButton2", "RzToolButton3", "RzPanel2", "RzEdit1",
          "RzBitBtn1", "RzBitBtn2", "RzPageControl1", "RzTreeView1", "DBGridEh1", "RzStatusBar1"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(w.RzToolButton1->text(), "添加");
    EXPECT_EQ(w.RzToolButton3->text(), "修改");
    EXPECT_EQ(w.RzToolButton2->text(), "删除");
    EXPECT_EQ(w.RzBitBtn1->text(), "查找");
    EXPECT_EQ(w.RzBitBtn2->text(), "全部");
    // The left pane is 143 wide and its tab bar stays hidden, even after a second page is added.
    EXPECT_EQ(w.RzPageControl1->width(), 143);
    EXPECT_FALSE(w.RzPageControl1->tabBar()->isVisibleTo(&w));
    w.addTreePage("树2");
    EXPECT_FALSE(w.RzPageControl1->tabBar()->isVisibleTo(&w));
    EXPECT_EQ(menuTexts(w.DBGridEh1->popupMenu()),
              (QStringList{"隐藏选中列", "显示全部列", "保存布局", "修改显示列", "-"}));

    DataGrid* grid = w.DBGridEh1;
    EXPECT_EQ(grid->columnTitle("mingcheng"), "仓库名称");  // from section ck
    EXPECT_EQ(grid->columnTitle("sfmr"), "是否默认");
    // The erased section affects only windows opened afterwards; the first window keeps the titles
    // it read when it opened.
    m.settings().eraseSection("ck");
    WarehouseList untitled;
    EXPECT_EQ(untitled.DBGridEh1->columnTitle("mingcheng"), "mingcheng");
    EXPECT_EQ(grid->footerText("bianhao"), "合计：");
    // The footer under mingcheng is the row count, here the two warehouses.
    EXPECT_EQ(grid->footerText("mingcheng"), "2");
    EXPECT_TRUE(grid->isFooterVisible());
}

TEST_F(Frame, FitsTo90By85PercentOfTheWorkAreaCentred) {
    WarehouseList w;
    // Sizing happens on show. For a work area 1920 wide at x 0, the width is int(0.9 × 1920) =
    // 1728 and the x position is (1920 − 1728) / 2 = 96.
    w.show();
    const QRect area = w.screen()->availableGeometry();
    const int width = int(0.9 * area.width());
    const int height = int(0.85 * area.height());
    EXPECT_EQ(w.size(), QSize(width, height));
    EXPECT_EQ(w.pos(), QPoint(area.x() + (area.width() - width) / 2,
                              area.y() + (area.height() - height) / 2));
}

TEST_F(Frame, SearchFiltersOnEnterWhichTheWindowNeverSees) {
    addWarehouse("CK1", "东区仓库", "8888");
    addWarehouse("CK2", "西区仓库", "7777");
    addWarehouse("CK3", "门店", "8801");
    WarehouseList w;
    w.show();
    w.RzEdit1->setText("88");
    // Enter is sent straight to the search box; it must be accepted there, or the dialog would
    // handle it and close the window.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.RzEdit1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(w.isVisible());  // Enter did not close the window
    // 88 matches the phones 8888 of CK1 and 8801 of CK3, and the footer count follows the filter.
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 2);
    EXPECT_EQ(w.DBGridEh1->footerText("mingcheng"), "2");

    w.RzEdit1->setText("没有这个");
    w.RzBitBtn1->click();
    // A word with no match shows all three rows.
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 3);  // nothing matched: everything shows

    w.RzEdit1->setText("西区");
    w.RzBitBtn1->click();
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    w.RzBitBtn2->click();
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 3);
    // 全部 clears the filter on the query, not just the rows shown in the grid.
    EXPECT_FALSE(w.query().isFiltered());
}

TEST_F(Frame, AddAndEditGoThroughTheRecordDialogOnTheListsQuery) {
    WarehouseList w;
    ScriptedMessageService messages;
    // On an empty list, edit and delete return without a dialog and without a message.
    w.RzToolButton3->click();  // empty list: nothing happens
    w.RzToolButton2->click();
    EXPECT_EQ(w.recordDialogs, 0);
    EXPECT_TRUE(messages.shown().isEmpty());

    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<TTb_caozuo_frm*>(d);
        EXPECT_EQ(dlg->mode, TTb_caozuo_frm::AddMode);
        EXPECT_EQ(dlg->label("mingcheng")->text(), "仓库名称：");  // title from section ck
        dlg->field("mingcheng")->setText("新仓库");
        dlg->RzBitBtn1->click();
    });
    // The click runs the dialog modally; by the time it returns, the handler has saved and the row
    // is in both the table and the grid.
    w.RzToolButton1->click();
    EXPECT_EQ(warehouses(), 1);
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);

    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<TTb_caozuo_frm*>(d);
        EXPECT_EQ(dlg->mode, TTb_caozuo_frm::EditMode);
        EXPECT_EQ(dlg->field("mingcheng")->text(), "新仓库");
        dlg->field("dianhua")->setText("123");
        dlg->RzBitBtn1->click();
    });
    w.RzToolButton3->click();
    EXPECT_EQ(m.db().scalar("select dianhua from ck").toString(), "123");
    // Add and edit each asked the owner for one record dialog.
    EXPECT_EQ(w.recordDialogs, 2);
}

TEST_F(Frame, DeleteChecksReferencesAndAsksFirst) {
    addWarehouse("CK1", "有库存");
    addWarehouse("CK2", "空库");
    m.db().exec("insert into kc (spbianhao, ckbianhao, kcshuliang) values ('SP1', 'CK1', 5)");
    WarehouseList w;
    CaptionedMessages messages;

    // Setting the grid's current row also moves the query, which the following ASSERT checks.
    w.DBGridEh1->setCurrentRow(0);
    ASSERT_EQ(w.query().asString("bianhao"), "CK1");
    w.RzToolButton2->click();
    // CK1 is referenced by kc, so the refusal is shown without asking and both warehouses remain.
    EXPECT_EQ(messages.shown(), QStringList{"此商品有相关连接，不能删除"});
    EXPECT_EQ(warehouses(), 2);

    messages.clear();
    w.DBGridEh1->setCurrentRow(1);
    // No leaves both rows; Yes deletes CK2. Both times the question is asked with caption 提示框.
    messages.answer("No");
    w.RzToolButton2->click();
    EXPECT_EQ(warehouses(), 2);
    messages.answer("Yes");
    w.RzToolButton2->click();
    EXPECT_EQ(messages.shown(),
              (QStringList{"确实要删除所选中的数据么?", "确实要删除所选中的数据么?"}));
    EXPECT_EQ(messages.captions, (QStringList{"提示框", "提示框"}));
    EXPECT_EQ(m.db().scalar("select bianhao from ck").toString(), "CK1");
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    // An empty verify means every scripted answer was used.
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

TEST_F(Frame, ClosingADialogBringsTheSavedLayoutBack) {
    addWarehouse("CK1", "一号库");
    ScriptedMessageService messages;
    WarehouseList w;
    w.show();
    // After the layout is saved, dianhua is hidden; closing the cancelled edit dialog restores the
    // saved layout and shows the column again, though nothing was written.
    w.saveLayoutAction->trigger();
    EXPECT_EQ(messages.shown(), QStringList{"列状态保存成功!"});
    w.DBGridEh1->selectColumn(w.DBGridEh1->columnOf("dianhua"));
    w.hideColumnAction->trigger();
    EXPECT_FALSE(w.DBGridEh1->isColumnVisible("dianhua"));

    onNextDialog([](QDialog* d) { d->reject(); });
    w.RzToolButton3->click();
    EXPECT_TRUE(w.DBGridEh1->isColumnVisible("dianhua"));
    EXPECT_EQ(warehouses(), 1);  // cancelled: nothing written
}

TEST_F(Frame, ChangeTitlesRenamesAndBlanksTheListsTitles) {
    addWarehouse("CK1", "一号库");
    WarehouseList w;
    onNextDialog([](QDialog* d) {
        // The cast holds because createTitleDialog returns Tckzd_caozuo_frm, and the object name
        // confirms it.
        auto* dlg = static_cast<ColumnTitleDialog*>(d);
        EXPECT_EQ(dlg->objectName(), "ckzd_caozuo_frm");
        EXPECT_EQ(dlg->field("mingcheng")->text(), "仓库名称");
        dlg->field("mingcheng")->setText("库房");
        dlg->field("dianhua")->clear();
        dlg->RzBitBtn1->click();
    });
    w.changeTitlesAction->trigger();
    EXPECT_EQ(w.DBGridEh1->columnTitle("mingcheng"), "库房");
    // A cleared box stores an empty title under its key, and the grid shows that blank instead of
    // falling back to the field name.
    EXPECT_EQ(w.DBGridEh1->columnTitle("dianhua"), "");          // blanked, not the field name
    EXPECT_EQ(w.DBGridEh1->columnTitle("bianhao"), "仓库编号");  // not on the dialog: kept
    EXPECT_EQ(m.settings().readString("ck", "mingcheng"), "库房");
    EXPECT_TRUE(m.settings().valueExists("ck", "dianhua"));
    WarehouseList reopened;  // other windows read the section when they open
    EXPECT_EQ(reopened.DBGridEh1->columnTitle("mingcheng"), "库房");
}

// The six column-title dialogs: their names, captions, sections, pages and fields.
TEST_F(Frame, EveryColumnTitleDialogHasItsFieldsPagesAndSection) {
    // pages is the tab count of the dialog, and fields is the count of its line edits, which is
    // also how many keys saving writes.
    const struct {
        const TitleDialogDefinition& def;
        const char* caption;
        const char* section;
        int pages;
        int fields;
        const char* someColumn;
        const char* itsDesignCaption;
    } cases[] = {
        {spzdDefinition(), "商品字段修改", "sp", 2, 19, "sfjkc", "是否计库存："},
        {khzdDefinition(), "客户字段修改", "sjk", 3, 30, "fongxuleixing", "供需类型："},
        {ghszdDefinition(), "供货商显示字段修改", "ghshang", 2, 16, "Email", "Email："},
        {ywyzdDefinition(), "业务员信息字段修改", "ywy", 2, 16, "ljjiangjin", "累计奖金："},
        {ckzdDefinition(), "仓库字段修改", "ck", 1, 7, "lianxiren", "联系人："},
        {gscczdDefinition(), "公司资金账号字段修改", "gscc", 1, 5, "kahao", "卡号："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def.name);
        // With the section empty every label keeps its design caption and every box is empty.
        m.settings().eraseSection(c.section);
        ColumnTitleDialog dlg(c.def, nullptr);
        EXPECT_EQ(dlg.windowTitle(), c.caption);
        EXPECT_EQ(dlg.section(), c.section);
        EXPECT_EQ(dlg.RzPanel1->text(), "修改显示字段");
        EXPECT_EQ(dlg.RzPageControl1->count(), c.pages);
        EXPECT_EQ(dlg.RzPageControl1->tabText(0), "主要信息");
        EXPECT_EQ(dlg.findChildren<QLineEdit*>().size(), c.fields);
        ASSERT_NE(dlg.label(c.someColumn), nullptr);
        EXPECT_EQ(dlg.label(c.someColumn)->text(), c.itsDesignCaption);
        EXPECT_EQ(dlg.field(c.someColumn)->text(), "");

        // A stored title, under a key in another letter case, reaches label and box.
        m.settings().writeString(c.section, QString(c.someColumn).toUpper(), "标题X");
        ColumnTitleDialog titled(c.def, nullptr);
        EXPECT_EQ(titled.label(c.someColumn)->text(), "标题X：");
        EXPECT_EQ(titled.field(c.someColumn)->text(), "标题X");
        titled.field(c.someColumn)->setText("标题Y");
        // save returns true when the settings file was written.
        ASSERT_TRUE(titled.save());
        EXPECT_EQ(m.settings().readString(c.section, c.someColumn), "标题Y");
        EXPECT_EQ(m.settings().keys(c.section).size(), c.fields);  // every box written
    }
}

TEST_F(Frame, ColumnTitleDialogThatCannotWriteSaysSoAndStaysOpen) {
    ScriptedMessageService messages;
    // The warehouse list is not needed here; the company-account title dialog runs on its own.
    Tgscczd_caozuo_frm dlg(nullptr);
    dlg.show();
    // Root ignores permissions: a settings folder that has gone stops the write.
    dlg.field("kahao")->setText("卡");
    // The data folder is moved back right after the click, so the later checks and the teardown
    // find it in place.
    QFile::rename(dir.path("data"), dir.path("data.moved"));
    dlg.RzBitBtn1->click();
    QFile::rename(dir.path("data.moved"), dir.path("data"));
    // A failed write leaves the dialog open and shows exactly one message.
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains("无法写入设置文件")) << messages.last().toStdString();
}

TEST_F(Frame, EnterInARecordDialogMovesToTheNextField) {
    // The dialog runs in add mode on a fresh query of ck; nothing is saved in this test.
    WarehouseDialog dlg(m.db().open("select * from ck"), TTb_caozuo_frm::AddMode, nullptr);
    dlg.show();
    dlg.activateWindow();
    // The dialog is made the active window, so that setFocus takes effect and the focus check is
    // meaningful.
    QApplication::setActiveWindow(&dlg);
    dlg.field("mingcheng")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dlg.field("mingcheng"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.field("mingcheng"), &enter);
    EXPECT_EQ(QApplication::focusWidget(), dlg.field("dianhua"));
    EXPECT_TRUE(dlg.isVisible());
    // A result of 0 means the dialog was neither accepted nor rejected, so Enter did not press the
    // save button.
    EXPECT_EQ(dlg.result(), 0);
}

}  // namespace

namespace {

// The 120 warehouses get codes CK000 to CK119 from the zero-padded arg.
TEST_F(Frame, ExportWritesEveryRowUnderTheChosenNameAndFormat) {
    for (int i = 0; i < 120; ++i)
        addWarehouse(QString("CK%1").arg(i, 3, 10, QChar('0')), QString("库%1").arg(i));
    WarehouseList w;
    const QString path = w.exportListTo(dir.path("仓库"), ExportFormat::Text);
    EXPECT_EQ(path, dir.path("仓库.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 122);  // titles, 120 rows, footer
    EXPECT_TRUE(lines[0].startsWith("仓库编号\t自编号\t仓库名称"));
    // The footer row is tab-separated in list order: 合计： under bianhao, empty zbianhao, then the
    // row count 120 under mingcheng.
    EXPECT_TRUE(lines[121].startsWith("合计：\t\t120"));
    EXPECT_EQ(w.exportListTo(dir.path("仓库"), ExportFormat::Html), dir.path("仓库.htm"));
    EXPECT_EQ(w.exportListTo(dir.path("仓库"), ExportFormat::Xlsx), dir.path("仓库.xlsx"));
    EXPECT_TRUE(QFile::exists(dir.path("仓库.xlsx")));

    ScriptedMessageService messages;
    // The folder nofolder does not exist, so the export returns empty text after showing one
    // message.
    EXPECT_EQ(w.exportListTo(dir.path("nofolder/仓库"), ExportFormat::Text), "");
    EXPECT_EQ(messages.shown().size(), 1);
}

// "导出" asks in Chinese for the type and writes the file under the name as the user meant it:
// the chosen type's extension when none was typed, the typed type when one was.
TEST_F(Frame, ExportThroughTheDialogAddsTheChosenTypesExtension) {
    addWarehouse("CK1", "一号库");
    WarehouseList w;
    // typed is the name entered in the file dialog and filter the type chosen there; written is
    // the file expected on disk, whose first bytes must start with startsWith.
    struct Case {
        const char* typed;
        QString filter;
        const char* written;
        const char* startsWith;  // the content of that type
    };
    const Case cases[] = {
        {"月报", filefilters::excel(), "月报.xlsx", "PK"},
        {"月报", filefilters::text(), "月报.txt", "仓库编号"},
        {"月报", filefilters::html(), "月报.htm", "<"},
        // A dot inside a name is no type.
        {"报表 1.5", filefilters::excel(), "报表 1.5.xlsx", "PK"},
        // A typed type wins over the chosen one, so the content matches the name.
        {"清单.txt", filefilters::excel(), "清单.txt", "仓库编号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The file dialog opened by exportList is answered with this name and filter; seen records
        // the filters it offered.
        const auto seen = test::answerNextFileDialog(dir.path(c.typed), c.filter);
        w.exportList();
        EXPECT_EQ(seen->filters,
                  (QStringList{"Excel 工作簿 (*.xlsx)", "文本文件 (*.txt)", "网页文件 (*.htm)"}));
        QFile written(dir.path(c.written));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        // An xlsx file is a zip archive, so it starts with PK; the text export starts with the
        // first column title, and the HTML export starts with a tag.
        EXPECT_TRUE(
            QString::fromUtf8(written.read(64)).startsWith(QString::fromUtf8(c.startsWith)));
        // The bare typed name must not exist as a separate file, unless it is itself the name that
        // was written.
        EXPECT_FALSE(QFile::exists(dir.path(c.typed)) && QString(c.typed) != c.written)
            << "nothing is written under the bare name";
    }
}

}  // namespace
