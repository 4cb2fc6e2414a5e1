// Print options after saving, the print option dialog and the template styles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/testsupport/uirules.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "reports/print_option_frm.h"
#include "reports/printoptions.h"
#include "reports/printshow_frm.h"
#include "reports/tests/reportfixtures.h"

namespace jxc::reports {
namespace {

// A program folder with the delivered files, a fresh database and its own data module.
class ProgramFolder : public ::testing::Test {
protected:
    // The order matters: the delivered files are copied first, the new database is created inside
    // that copy, and only then does the data module start on the folder and get installed with
    // setDm, where the code under test reaches its settings. ASSERT_TRUE ends the test at once if
    // copying fails, because every later step needs those files.
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        m.start(dir.path());
        setDm(&m);
    }
    void TearDown() override {
        // Clears the data module installed in SetUp before m is destroyed with the fixture. After
        // that, every test must end with messages.verify() giving an empty text.
        setDm(nullptr);
        EXPECT_EQ(messages.verify(), "");
    }

    // An empty argument gives the report folder itself. Otherwise it gives a path below that
    // folder, so "img/logo.txt" becomes dir.path("report/img/logo.txt").
    QString report(const QString& relative = {}) const {
        return relative.isEmpty() ? dir.path("report") : dir.path("report/" + relative);
    }
    QByteArray read(const QString& path) const {
        QFile file(path);
        // A file that cannot be opened reads as the text "<missing>" rather than as an empty
        // array. That way a vanished file never compares equal to a file that is present but
        // empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file of report/ with its content, to show that a failure changed nothing.
    QMap<QString, QByteArray> reportFolder() const {
        // Keys are paths relative to report/, so two snapshots compare equal only when the same
        // names hold the same bytes. QDir::Hidden adds files whose names begin with a dot.
        QMap<QString, QByteArray> files;
        QDirIterator it(report(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(report()).relativeFilePath(path), read(path));
        }
        return files;
    }
    // Writes a zip archive of name -> content (a name ending in '/' is a folder).
    QString makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
        int error = 0;
        // ZIP_CREATE | ZIP_TRUNCATE makes a new archive even when a file already exists at path,
        // instead of adding entries to the old one.
        zip_t* zip =
            zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // EXPECT_NE is used rather than ASSERT_NE because fatal assertions only compile in
        // functions that return void.
        EXPECT_NE(zip, nullptr);
        for (const auto& [name, content] : entries) {
            const QByteArray utf8 = name.toUtf8();
            // A name ending in '/' becomes a directory entry without data, like the "img/" entry
            // in the archive test.
            if (name.endsWith(u'/')) {
                zip_dir_add(zip, utf8.constData(), ZIP_FL_ENC_UTF_8);
                continue;
            }
            auto* copy = new QByteArray(content);  // libzip reads it at zip_close
            // zip_source_buffer is given 0 for freep, so libzip does not free the buffer. kept_
            // owns each copy until the fixture ends, which is after zip_close has read it.
            kept_.emplace_back(copy);
            zip_source_t* source = zip_source_buffer(zip, copy->constData(), copy->size(), 0);
            // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry instead of failing.
            zip_file_add(zip, utf8.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        // The archive is written only at zip_close, so a nonzero result means no usable file
        // exists at path. Callers pass the returned path straight on to unpackArchives.
        EXPECT_EQ(zip_close(zip), 0);
        return path;
    }

    jxc::test::TempFolder dir;
    Tdm m;
    ScriptedMessageService messages;
    // Owns the content buffers handed to libzip in makeZip.
    std::vector<std::unique_ptr<QByteArray>> kept_;
};

// ---- printing after a save ----

using PrintAfterSave = ProgramFolder;

TEST_F(PrintAfterSave, FollowsTheStoredOptionOfTheWindow) {
    struct Case {
        const char* why;
        std::optional<QString> stored;  // nothing: the key was never written
        const char* answer;  // to "是否打印单据", or nullptr when it must not be asked
        // Whether printAfterSave must report printing and call its callback exactly once.
        bool printed;
    } cases[] = {
        {"a key never set asks", std::nullopt, "Yes", true},
        {"0 asks, Yes prints", "0", "Yes", true},
        {"0 asks, No does not print", "0", "No", false},
        {"1 prints without asking", "1", nullptr, true},
        {"2 does not print", "2", nullptr, false},
        {"any other value does not print", "7", nullptr, false},
        {"a negative value does not print", "-1", nullptr, false},
        {"garbage reads as the default and asks", "abc", "No", false},
    };
    // Each case starts from an erased "printshow" section, so the value written by the previous
    // case cannot carry over. For example, after "7", the next case is written fresh as "-1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m.settings().eraseSection("printshow");
        if (c.stored) m.settings().writeString("printshow", "xs_xs_pas", *c.stored);
        messages.clear();
        if (c.answer) messages.answer(c.answer);
        int printed = 0;
        // The return value and the callback must agree: printed is 1 exactly when the function
        // returns true. In the "abc" case the value reads as the default, so the question is
        // asked, and "No" gives false with no call.
        EXPECT_EQ(printAfterSave("xs_xs_pas", [&] { ++printed; }), c.printed);
        EXPECT_EQ(printed, c.printed ? 1 : 0);
        EXPECT_EQ(messages.shown(), c.answer ? QStringList{"是否打印单据"} : QStringList{});
        EXPECT_EQ(messages.verify(), "");
    }
}

// ---- the print option dialog ----

using PrintShowDialog = ProgramFolder;

TEST_F(PrintShowDialog, EachDocumentWindowHasItsTitleAndKey) {
    const QList<QStringList> expected{
        {"jinhuo_xs_frm", "进货单打印选项", "jinhuo_xs_pas"},
        {"xs_xs_frm", "销售单打印选项", "xs_xs_pas"},
        {"khth_xs_frm", "客户退货打印选项", "khth_xs_pas"},
        {"gsth_xs_frm", "公司退货打印选项", "gsth_xs_pas"},
        {"kh_yuding_frm", "客户预定单打印选项", "kh_yuding_pas"},
        {"gs_yuding_frm", "公司预定单打印选项", "gs_yuding_pas"},
        {"diaoboz_frm", "调拨单打印选项", "diaoboz_pas"},
    };
    // The count is checked first, so a window added to printOptions() without a row in expected
    // fails here.
    ASSERT_EQ(printOptions().size(), expected.size());
    int stored = 0;
    for (const QStringList& e : expected) {
        SCOPED_TRACE(e[0].toStdString());
        // stored % 3 cycles 0, 1, 2 over the seven windows; gsth_xs_frm, the fourth, gets 0 again.
        // Each dialog must select the value written under its own key.
        m.settings().writeInteger("printshow", e[2], stored % 3);
        // forWindow hands back a pointer that the test takes ownership of through unique_ptr.
        std::unique_ptr<Tprintshow_frm> dialog(Tprintshow_frm::forWindow(e[0]));
        EXPECT_EQ(dialog->objectName(), "printshow_frm");
        EXPECT_EQ(dialog->windowTitle(), "打印选项");
        // All seven share the object name and window title checked above. Only title() and key()
        // differ between windows.
        EXPECT_EQ(dialog->title(), e[1]);
        EXPECT_EQ(dialog->key(), e[2]);
        EXPECT_EQ(dialog->selected(), stored % 3);
        ++stored;
    }
}

TEST_F(PrintShowDialog, OkWritesTheChoiceAndCancelWritesNothing) {
    m.settings().eraseSection("printshow");
    {
        Tprintshow_frm dialog("xs_xs_pas", "销售单打印选项");
        EXPECT_EQ(dialog.selected(), 0);  // never set: ask
        dialog.findChild<QRadioButton*>("printChoice2")->click();
        dialog.findChild<QPushButton*>("cancel")->click();
        EXPECT_FALSE(m.settings().valueExists("printshow", "xs_xs_pas"));
    }
    {
        Tprintshow_frm dialog("xs_xs_pas", "销售单打印选项");
        dialog.findChild<QRadioButton*>("printChoice1")->click();
        dialog.findChild<QPushButton*>("ok")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m.settings().readString("printshow", "xs_xs_pas"), "1");
    }
    // The stored choice now prints without a question.
    int printed = 0;
    // No answer is scripted here, so printing must happen without a question, since any message
    // would show up in TearDown's verify.
    printAfterSave("xs_xs_pas", [&] { ++printed; });
    EXPECT_EQ(printed, 1);
}

TEST_F(PrintShowDialog, WithoutAKeyNothingIsSelectedOrWritten) {
    const QByteArray before = read(settingsPath(dir.path()));
    // xs_ck_frm has no row in printOptions() (see the table above), so the dialog has no key: its
    // title is the error text and selected() is -1.
    std::unique_ptr<Tprintshow_frm> dialog(Tprintshow_frm::forWindow("xs_ck_frm"));
    EXPECT_EQ(dialog->title(), "传入参数错误");
    EXPECT_EQ(dialog->selected(), -1);
    dialog->findChild<QRadioButton*>("printChoice1")->click();
    dialog->findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(messages.shown(), QStringList{"传入参数错误，无改动"});
    // OK still closes the dialog as accepted after showing the "no change" message.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(read(settingsPath(dir.path())), before);
}

// Both option windows are record dialogs: wide enough for their heading and choices.
TEST_F(PrintShowDialog, BothOptionWindowsAreRecordDialogsWithNothingCut) {
    // Both windows are held as QDialog so one loop can check them. The forWindow pointer is
    // wrapped so the array owns it.
    std::unique_ptr<QDialog> windows[] = {
        std::unique_ptr<QDialog>(Tprintshow_frm::forWindow("kh_yuding_frm")),
        std::make_unique<Tprint_option_frm>()};
    for (const auto& w : windows) {
        // Shown before checking so that layout has given the widgets their sizes. The object name
        // printed on failure tells which window broke the 420 pixel minimum.
        w->show();
        EXPECT_THAT(jxc::test::uiViolations(w.get(), {.minWidth = 420}), ::testing::IsEmpty())
            << w->objectName().toStdString();
    }
}

// ---- template styles ----

using TemplateStyles = ProgramFolder;

TEST_F(TemplateStyles, ArchivesReplaceFilesRecreateFoldersAndLaterOnesWin) {
    // Of the three files written first, 自己的.fr3 is in neither archive and must survive untouched.
    // The other two are replaced.
    dir.write("report/进货单.fr3", "old purchase");
    dir.write("report/提货单.fr3", "old sale");
    dir.write("report/自己的.fr3", "the shop's own");
    // "子/孙/深.fr3" has no folder entries of its own, so its folders must be created from the file's
    // path alone. "img/" tests a stored folder entry.
    const QString style = makeZip(dir.path("style.zip"), {{"进货单.fr3", "style purchase"},
                                                          {"提货单.fr3", "style sale"},
                                                          {"img/", {}},
                                                          {"img/logo.txt", "logo"},
                                                          {"子/孙/深.fr3", "deep"}});
    const QString receipt = makeZip(dir.path("receipt.zip"), {{"提货单.fr3", "receipt sale"}});
    ASSERT_EQ(unpackArchives(report(), {style, receipt}), "");
    EXPECT_EQ(read(report("进货单.fr3")), "style purchase");
    EXPECT_EQ(read(report("提货单.fr3")), "receipt sale");
    EXPECT_EQ(read(report("自己的.fr3")), "the shop's own");
    EXPECT_EQ(read(report("img/logo.txt")), "logo");
    EXPECT_EQ(read(report("子/孙/深.fr3")), "deep");
    // No staging folder is left behind.
    EXPECT_EQ(QDir(report()).entryList({".unpack-*"}, QDir::Dirs | QDir::Hidden), QStringList{});
}

TEST_F(TemplateStyles, AMissingOrDamagedArchiveLeavesTheReportFolderAsItWas) {
    const QString good = makeZip(dir.path("good.zip"), {{"进货单.fr3", "changed"}});
    // The truncated copy keeps only the first half of this good archive's bytes.
    QByteArray bytes = read(good);
    const QString truncated = dir.write("truncated.zip", bytes.left(bytes.size() / 2));
    QByteArray flipped = bytes;
    // Only one byte of the entry's data becomes 'X'; every size and header stays as written, so
    // only checking the data can reveal the damage.
    flipped[flipped.indexOf("changed")] = 'X';  // stored data no longer matches its CRC
    const QString corrupt = dir.write("corrupt.zip", flipped);
    const QString garbage = dir.write("garbage.zip", "this is no zip archive");
    const QString escaping = makeZip(dir.path("escaping.zip"), {{"../escaped.fr3", "out"}});
    // A few hundred kilobytes that unpack to more than any set of templates (a zip bomb).
    const QByteArray zeros(kMaxUnpackedBytes / 2 + 1, '\0');
    // Each entry holds 33554433 zeros, below kMaxUnpackedBytes (67108864) on its own. Together
    // they reach 67108866, two bytes over, so only a total across entries reaches the limit.
    const QString bomb = makeZip(dir.path("bomb.zip"), {{"a.fr3", zeros}, {"b.fr3", zeros}});

    // The expected message names only the archive's file name, even though the archives are passed
    // as full paths.
    struct Case {
        const char* why;
        QStringList archives;
        QString message;
    } cases[] = {
        {"missing", {dir.path("none.zip")}, "找不到模板样式文件 none.zip，报表模板没有改动。"},
        {"not a zip", {garbage}, "模板样式文件 garbage.zip 已损坏，报表模板没有改动。"},
        {"cut short", {truncated}, "模板样式文件 truncated.zip 已损坏，报表模板没有改动。"},
        {"bad data", {corrupt}, "模板样式文件 corrupt.zip 已损坏，报表模板没有改动。"},
        {"a name outside the folder",
         {escaping},
         "模板样式文件 escaping.zip 已损坏，报表模板没有改动。"},
        {"more than templates ever hold",
         {bomb},
         "模板样式文件 bomb.zip 已损坏，报表模板没有改动。"},
        {"the second one is bad",
         {good, garbage},
         "模板样式文件 garbage.zip 已损坏，报表模板没有改动。"},
    };
    // One snapshot serves every case, so a case that changed anything would also make all later
    // comparisons fail. In "the second one is bad", good.zip alone would change 进货单.fr3, so an
    // equal snapshot proves it was not applied.
    const auto before = reportFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(unpackArchives(report(), c.archives), c.message);
        EXPECT_EQ(reportFolder(), before);
        EXPECT_FALSE(QFile::exists(dir.path("escaped.fr3")));
    }
}

TEST_F(TemplateStyles, DeliveredArchivesHoldTheirStyleFolders) {
    // The style folders that the delivered archives must match are located relative to
    // JXC_REPORT_GOLDEN.
    const QDir styles(QDir(JXC_REPORT_GOLDEN).filePath("../../styles"));
    for (const QString& name : QStringList{"A4纸张", "连续纸", "单据样式", "小票销售"}) {
        SCOPED_TRACE(name.toStdString());
        jxc::test::TempFolder target;
        // Each delivered archive from report/ is unpacked into a fresh, empty folder, so only its
        // own files are compared.
        ASSERT_EQ(unpackArchives(target.path(), {report(name + ".zip")}), "");
        const QDir folder(styles.filePath(name));
        const QStringList files = folder.entryList(QDir::Files);
        // entryList sorts by name, so both lists must hold the same top-level file names. Files in
        // subfolders are not compared.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), files);
        for (const QString& file : files)
            EXPECT_EQ(read(target.path(file)), read(folder.filePath(file))) << file.toStdString();
    }
}

TEST_F(TemplateStyles, WindowWritesTheChoiceAndUnpacksStyleThenReceipt) {
    const QDir styles(QDir(JXC_REPORT_GOLDEN).filePath("../../styles"));
    Tprint_option_frm window;
    EXPECT_EQ(window.objectName(), "print_option_frm");
    EXPECT_EQ(window.windowTitle(), "报表打印设置");
    // With fresh settings the window starts at style 0 and without receipts.
    EXPECT_EQ(window.style(), 0);
    EXPECT_FALSE(window.receipt());
    window.findChild<QRadioButton*>("style1")->click();
    window.setReceipt(true);
    window.findChild<QPushButton*>("ok")->click();
    // After OK the choice is stored as the index under "myindex" and the receipt flag under
    // "myxs".
    EXPECT_EQ(m.settings().readInteger("print_option_frm", "myindex"), 1);
    EXPECT_TRUE(m.settings().readBool("print_option_frm", "myxs"));
    // Continuous paper everywhere except the sales document, which comes from the receipts.
    EXPECT_EQ(read(report("进货单.fr3")), read(styles.filePath("连续纸/进货单.fr3")));
    EXPECT_EQ(read(report("调拨单.fr3")), read(styles.filePath("连续纸/调拨单.fr3")));
    // Index 1 gives 连续纸 files everywhere. With receipts on, 小票销售.zip is applied after the style
    // and replaces only its 提货单.fr3.
    EXPECT_EQ(read(report("提货单.fr3")), read(styles.filePath("小票销售/提货单.fr3")));

    // A second window reads the choice stored by the first back as its start state.
    Tprint_option_frm again;
    EXPECT_EQ(again.style(), 1);
    EXPECT_TRUE(again.receipt());
    again.findChild<QRadioButton*>("style2")->click();
    again.setReceipt(false);
    again.findChild<QPushButton*>("ok")->click();
    // With style 2 and receipts off, 提货单.fr3 now comes from 单据样式.
    EXPECT_EQ(read(report("提货单.fr3")), read(styles.filePath("单据样式/提货单.fr3")));
}

TEST_F(TemplateStyles, MissingStyleArchiveIsReportedAfterTheChoiceIsWritten) {
    // Both archives the choice needs are removed, yet exactly one message is expected, and it
    // names only the style archive.
    QFile::remove(report("单据样式.zip"));
    QFile::remove(report("小票销售.zip"));
    const auto before = reportFolder();
    Tprint_option_frm window;
    window.setStyle(2);
    window.setReceipt(true);
    window.confirm();
    EXPECT_EQ(messages.shown(), QStringList{"找不到模板样式文件 单据样式.zip，报表模板没有改动。"});
    // The choice is stored even though unpacking failed, and the report folder stays as it was.
    EXPECT_EQ(m.settings().readInteger("print_option_frm", "myindex"), 2);
    EXPECT_EQ(reportFolder(), before);
}

TEST_F(TemplateStyles, MissingReceiptArchiveIsSkippedSilently) {
    QFile::remove(report("小票销售.zip"));
    // applyTemplateStyle takes the program folder, not the report folder. With the receipt archive
    // gone it returns an empty text, and 提货单.fr3 comes from the style archive alone.
    EXPECT_EQ(applyTemplateStyle(dir.path(), 1, true), "");
    const QDir styles(QDir(JXC_REPORT_GOLDEN).filePath("../../styles"));
    EXPECT_EQ(read(report("提货单.fr3")), read(styles.filePath("连续纸/提货单.fr3")));
}

TEST_F(TemplateStyles, CancelWritesAndUnpacksNothing) {
    // Settings bytes and report files are both taken before the window opens, so Cancel after a
    // click must change neither.
    const QByteArray settings = read(settingsPath(dir.path()));
    const auto before = reportFolder();
    Tprint_option_frm window;
    window.findChild<QRadioButton*>("style1")->click();
    window.findChild<QPushButton*>("cancel")->click();
    EXPECT_EQ(read(settingsPath(dir.path())), settings);
    EXPECT_EQ(reportFolder(), before);
}

}  // namespace
}  // namespace jxc::reports
