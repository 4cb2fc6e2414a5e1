/*
 * Checks IniFile, which reads and writes INI settings files. Section and key lookups ignore case,
 * and typed reads return the given default for a missing or unreadable value. Every write rewrites
 * the file but keeps comments, order and the readable parts of damaged lines. Several IniFile
 * objects on one path stay in step, so each one sees the others' writes even when the file's size
 * and modification time are unchanged. Bad names throw std::invalid_argument before anything is
 * written, and a file that cannot be written throws std::runtime_error and keeps its old content.
 */
#include "core/util/inifile.h"

#include "core/testsupport/tempfolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QThread>
#include <stdexcept>

namespace jxc {
namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class IniFileTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    QString path = temp.path(QStringLiteral("sys.ini"));
};

TEST_F(IniFileTest, ReadsTypedValuesCaseInsensitivelyWithDefaults) {
    // The file uses mixed-case names ([Floor], Guige) and spaces around '=', and the reads below
    // use other spellings.
    temp.write(QStringLiteral("sys.ini"),
               "[Floor]\nGuige = 2500.5\n[xtbl]\ndh=100\nkhjf=sp\n[sp]\nmingcheng=商品名称\n"
               "[bad]\nnumber=12abc\nreal=1,5\ninf=inf\n");
    const IniFile ini(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_DOUBLE_EQ(ini.readFloat("floor", "GUIGE", 10000.0), 2500.5);
    EXPECT_EQ(ini.readInteger("XTBL", "dh", 7), 100);
    EXPECT_EQ(ini.readString("xtbl", "KHJF"), "sp");
    EXPECT_EQ(ini.readString("sp", "mingcheng"), QStringLiteral("商品名称"));
    // Missing section, missing key and unreadable numbers give the defaults.
    EXPECT_EQ(ini.readString("xs", "xs", QStringLiteral("零售")), QStringLiteral("零售"));
    EXPECT_EQ(ini.readInteger("xtbl", "none", 42), 42);
    // 12abc is not read as 12: a number must be readable as a whole, otherwise the default is
    // returned.
    EXPECT_EQ(ini.readInteger("bad", "number", 5), 5);
    // A comma used as the decimal point counts as unreadable, and so does inf.
    EXPECT_DOUBLE_EQ(ini.readFloat("bad", "real", 10000.0), 10000.0);
    EXPECT_DOUBLE_EQ(ini.readFloat("bad", "inf", 1.0), 1.0);
    // A missing section gives the default for bools too.
    EXPECT_TRUE(ini.readBool("othertreeview", "tree2", true));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    IniFile ini(path);
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readInteger("xtbl", "dh", 100), 100);
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeInteger("xtbl", "dh", 50);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(IniFile(path).readInteger("xtbl", "dh", 100), 50);
}

TEST_F(IniFileTest, BoolTexts) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Any number other than 0 is true, the words are matched without regard to case, the Chinese
    // words for yes and no are accepted, and surrounding spaces are trimmed. Each case is read
    // with the opposite default, so falling back to the default would fail the check.
    const Case cases[] = {
        {"1", true},      {"0", false},  {"-1", true},  {"2", true},  {"true", true},
        {"FALSE", false}, {"Yes", true}, {"no", false}, {"on", true}, {"OFF", false},
        {"是", true},     {"否", false}, {" 1 ", true},
    };
    IniFile ini(path);
    for (const Case& c : cases) {
        ini.writeString("b", "v", QString::fromUtf8(c.text));
        EXPECT_EQ(ini.readBool("b", "v", !c.expected), c.expected) << c.text;
    }
    // Unrecognised texts keep the default either way.
    ini.writeString("b", "v", "maybe");
    EXPECT_TRUE(ini.readBool("b", "v", true));
    EXPECT_FALSE(ini.readBool("b", "v", false));

    ini.writeBool("b", "t", true);
    ini.writeBool("b", "f", false);
    // writeBool stores 1 and 0, not words.
    EXPECT_EQ(ini.readString("b", "t"), "1");
    EXPECT_EQ(ini.readString("b", "f"), "0");
}

TEST_F(IniFileTest, FloatsAreWrittenShortAndReadBackExactly) {
    IniFile ini(path);
    ini.writeFloat("floor", "guige", 10000.0);
    // A whole value is written without a decimal part.
    EXPECT_EQ(ini.readString("floor", "guige"), "10000");
    for (double v : {0.1, 1.0 / 3.0, 123456.789, 1e-7, -2.5}) {
        ini.writeFloat("f", "v", v);
        // Exact equality: the written text must keep enough digits to give back the same double,
        // for example 1/3.
        EXPECT_EQ(ini.readFloat("f", "v"), v);
    }
    // Infinity cannot be written and is refused before the file is touched.
    EXPECT_THROW(ini.writeFloat("f", "v", std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
}

// Two accessors of one file, as two windows each holding their own: each sees the other's
// writes at once, also when the writes come within one clock tick and keep the file's size.
TEST_F(IniFileTest, AccessorsOfOneFileSeeEachOthersWrites) {
    IniFile a(path);
    IniFile b(path);
    a.writeString("xs", "xs", QStringLiteral("零售"));
    EXPECT_EQ(b.readString("xs", "xs"), QStringLiteral("零售"));
    for (int i = 0; i < 20; ++i) {
        a.writeInteger("n", "v", i % 10);
        // i % 10 keeps every written value to one digit, so the file's size never changes between
        // writes. The other accessor must still read the new value each time.
        ASSERT_EQ(b.readInteger("n", "v", -1), i % 10) << i;
        b.writeInteger("n", "w", i % 10);
        ASSERT_EQ(a.readInteger("n", "w", -1), i % 10) << i;
    }
    // A write through one accessor keeps what the other wrote.
    EXPECT_EQ(a.readString("xs", "xs"), QStringLiteral("零售"));
}

// A file left alone for a while is trusted by its stamp; a change made in place, of the same size
// and with its modification time put back (a copy that keeps times, a coarse clock), still shows.
TEST_F(IniFileTest, ChangesInPlaceShowEvenWithTheOldModificationTime) {
    // Sets both access and modification time to one fixed past second, so the change below cannot
    // be seen from the time.
    const auto backdate = [&] {
        const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    temp.write(QStringLiteral("sys.ini"), "[xtbl]\nkhjf=sp\n");
    backdate();
    QThread::msleep(2100);  // the file's change time is now old enough to be trusted
    IniFile ini(path);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ini.readString("xtbl", "khjf"), QStringLiteral("sp"));
    {
        QFile f(path);
        // ReadWrite without truncation overwrites the bytes in place; "sp" and "ze" have the same
        // length, so the size stays the same.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));  // in place: the same inode and size
        f.write("[xtbl]\nkhjf=ze\n");
    }
    backdate();
    EXPECT_EQ(ini.readString("xtbl", "khjf"), QStringLiteral("ze"));
    QFile::remove(path);
    // Once the file is gone, reads give the default instead of the earlier cached value.
    EXPECT_EQ(ini.readString("xtbl", "khjf", "none"), QStringLiteral("none"));
    temp.write(QStringLiteral("sys.ini"), "[xtbl]\nkhjf=bj\n");
    // A recreated file is read again by the same accessor.
    EXPECT_EQ(ini.readString("xtbl", "khjf"), QStringLiteral("bj"));
}

TEST_F(IniFileTest, WriteKeepsTheRestOfTheFileAndLeavesNoTemporaryFiles) {
    temp.write(QStringLiteral("sys.ini"),
               "; delivered settings\n\n[db]\nbianhao=FD01\nmingcheng=总店\n"
               "# the skin\n[skindata]\nskin=blue.skn\n");
    IniFile ini(path);
    // Upper-case names update the existing db/mingcheng entry instead of adding a second one, and
    // the keys keep their spelling from the file.
    ini.writeString("DB", "MINGCHENG", QStringLiteral("分店"));
    ini.writeString("xs", "name", QStringLiteral("销售方式"));

    const IniFile other(path);
    EXPECT_EQ(other.readString("db", "bianhao"), "FD01");
    EXPECT_EQ(other.readString("db", "mingcheng"), QStringLiteral("分店"));
    EXPECT_EQ(other.readString("skindata", "skin"), "blue.skn");
    // A new section is appended after the existing ones.
    EXPECT_EQ(other.sections(), (QStringList{"db", "skindata", "xs"}));
    EXPECT_EQ(other.keys("db"), (QStringList{"bianhao", "mingcheng"}));
    const QByteArray text = fileBytes(path);
    EXPECT_TRUE(text.contains("; delivered settings"));
    EXPECT_TRUE(text.contains("# the skin"));
    EXPECT_TRUE(text.contains("mingcheng=分店"));
    // Hidden files are listed too, so a temporary file left by a write would show here.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sys.ini"});
}

// A value can never break the file apart: a line break inside it would otherwise start a
// section or key of its own.
TEST_F(IniFileTest, LineBreaksInValuesStayInsideTheValue) {
    IniFile ini(path);
    ini.writeString("a", "k", "x\n[evil]\r\ny=1");
    // \n and \r\n each become one space, so the value stays on one line.
    EXPECT_EQ(ini.readString("a", "k"), "x [evil] y=1");
    EXPECT_FALSE(ini.sectionExists("evil"));
    EXPECT_EQ(ini.keys("a"), QStringList{"k"});
}

TEST_F(IniFileTest, NamesThatCannotBeWrittenAreRefused) {
    IniFile ini(path);
    // Refused keys: empty, containing '=', containing a line break, or starting with '[', ';' or
    // '#'.
    for (const char* key : {"", "a=b", "a\nb", "[x", ";c", "#c"})
        EXPECT_THROW(ini.writeString("s", QString::fromUtf8(key), "v"), std::invalid_argument)
            << key;
    // A section name containing ']' is refused as well.
    EXPECT_THROW(ini.writeString("s]", "k", "v"), std::invalid_argument);
    // No refused write creates the file.
    EXPECT_FALSE(ini.exists());
}

TEST_F(IniFileTest, DamagedLinesAreSkippedAndLaterWritesKeepTheGoodOnes) {
    // Damage covered: CRLF endings, a line without '=', bytes that are not valid UTF-8, a header
    // lacking ']', and further down a NUL byte inside a line.
    QByteArray damaged =
        "[xtbl]\r\ndh=100\r\nthis line has no equals sign\r\n"
        "garbage=\xff\xfe\x80 end\r\n"
        "[printshow\r\nxs_xs_pas=1\r\n"
        "[floor]\r\nguige=2500\r\n";
    damaged += QByteArray("nul=a\0b\n", 8);
    damaged += "[tail]\nlast=1\n";
    temp.write(QStringLiteral("sys.ini"), damaged);

    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("xtbl", "dh"), 100);
    // The line without '=' is dropped, while the line with invalid bytes is kept as a key.
    EXPECT_EQ(ini.keys("xtbl"), (QStringList{"dh", "garbage"}));
    // The value reads as what QString::fromUtf8 makes of the same bytes.
    EXPECT_EQ(ini.readString("xtbl", "garbage"), QString::fromUtf8("\xff\xfe\x80 end"));
    // The keys under a header without ']' stay in that section.
    EXPECT_EQ(ini.readInteger("printshow", "xs_xs_pas"), 1);
    EXPECT_FALSE(ini.valueExists("xtbl", "xs_xs_pas"));
    EXPECT_EQ(ini.readFloat("floor", "guige"), 2500.0);
    // Nothing after a NUL byte is lost.
    EXPECT_EQ(ini.readString("floor", "nul"), "ab");
    EXPECT_EQ(ini.readInteger("tail", "last"), 1);

    ini.writeInteger("xtbl", "dh", 200);
    const QByteArray text = fileBytes(path);
    EXPECT_FALSE(text.contains("this line has no equals sign"));
    // The write keeps the raw bytes of the garbage line, but not the line without '='.
    EXPECT_TRUE(text.contains("garbage=\xff\xfe\x80 end"));
    // The damaged header is written back with its closing ']'.
    EXPECT_TRUE(text.contains("[printshow]"));
    const IniFile reread(path);
    EXPECT_EQ(reread.sections(), (QStringList{"xtbl", "printshow", "floor", "tail"}));
    EXPECT_EQ(reread.readInteger("xtbl", "dh"), 200);
    EXPECT_EQ(reread.readInteger("printshow", "xs_xs_pas"), 1);
    EXPECT_EQ(reread.readInteger("tail", "last"), 1);
}

TEST_F(IniFileTest, ReplaceAndEraseSections) {
    temp.write(QStringLiteral("sys.ini"),
               "[a]\nx=1\n[grid]\ncol1=old\ncol2=old\ncol3=old\n[b]\ny=2\n");
    IniFile ini(path);
    // The replacement keys keep the order given, not sorted order, and the old col3 is removed.
    ini.replaceSection("GRID", {{"columns", "2"}, {"col2", QStringLiteral("名称")}, {"col1", "b"}});
    // The section keeps its place and spelling.
    EXPECT_EQ(ini.sections(), (QStringList{"a", "grid", "b"}));
    EXPECT_EQ(ini.keys("grid"), (QStringList{"columns", "col2", "col1"}));
    EXPECT_FALSE(ini.valueExists("grid", "col3"));
    EXPECT_EQ(ini.readString("grid", "col2"), QStringLiteral("名称"));
    EXPECT_EQ(ini.readInteger("a", "x"), 1);
    EXPECT_EQ(ini.readInteger("b", "y"), 2);

    ini.eraseSection("a");
    EXPECT_FALSE(ini.sectionExists("a"));
    EXPECT_EQ(IniFile(path).sections(), (QStringList{"grid", "b"}));
    const QByteArray before = fileBytes(path);
    ini.eraseSection("missing");
    // Erasing a missing section leaves the file byte for byte the same.
    EXPECT_EQ(fileBytes(path), before);

    // A bad key anywhere in the list refuses the whole replacement.
    EXPECT_THROW(ini.replaceSection("grid", {{"ok", "1"}, {"a=b", "2"}}), std::invalid_argument);
    // The refused replacement changes nothing, not even the valid first key.
    EXPECT_EQ(fileBytes(path), before);
}

// Where the file cannot be written, the write throws the settings message and the file, if
// any, keeps its content.
TEST_F(IniFileTest, FailedWritesThrowAndLeaveTheFileAlone) {
    temp.write(QStringLiteral("blocker"), "a file where a folder should be");
    const QString paths[] = {
        temp.path(QStringLiteral("missing/sys.ini")),
        temp.path(QStringLiteral("blocker/sys.ini")),
    };
    for (const QString& p : paths) {
        IniFile ini(p);
        try {
            ini.writeString("s", "k", "v");
            ADD_FAILURE() << "no error for " << p.toStdString();
        } catch (const std::runtime_error& e) {
            // The message is the fixed settings text followed by the path exactly as given.
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法写入设置文件: ") + p);
        }
    }
}

TEST_F(IniFileTest, ReadOnlyFolderRefusesWrites) {
    // The superuser can write into a read-only folder, so the check would not apply.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const QString folder = temp.path(QStringLiteral("ro"));
    QDir().mkpath(folder);
    const QString file = temp.write(QStringLiteral("ro/sys.ini"), "[a]\nx=1\n");
    // Only the folder loses write permission; the file itself stays writable. The write must still
    // fail, and the old value must still be read.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    IniFile ini(file);
    EXPECT_THROW(ini.writeInteger("a", "x", 2), std::runtime_error);
    EXPECT_EQ(ini.readInteger("a", "x"), 1);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
}  // namespace jxc
