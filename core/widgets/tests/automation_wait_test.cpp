// The waiting functions of the automation driver: a script keeps the program running while it
// waits for something another part (a timer, another process writing a file) brings about.

#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>

#include "core/testsupport/tempfolder.h"
#include "core/widgets/automation.h"

using namespace jxc;

namespace {

// A script literal for a path.
QString quotedPath(const QString& path) {
    return QStringLiteral("\"%1\"").arg(path);
}

// The file is written from a single-shot timer, so it appears only once an event loop runs after
// ms milliseconds. If the open fails, nothing is written and nothing is reported.
void writeLater(const QString& path, const QByteArray& content, int ms) {
    QTimer::singleShot(ms, [path, content] {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(content);
    });
}

}  // namespace

// The predicate counts its own calls. asked >= 2 shows that waitFor called it again after the
// program had run, not only once. The 20000 ms limit is only an upper bound.
TEST(AutomationWait, WaitForRunsTheProgramUntilThePredicateHolds) {
    test::TempFolder dir;
    const QString file = dir.path("ready.txt");
    // Only a running event loop lets the timer write the file.
    writeLater(file, "就绪\n", 100);
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        var path = %1;
        assert(readText(path) === "", "no file yet reads as empty text");
        var asked = 0;
        var done = waitFor(function () { ++asked; return readText(path) == "就绪\n"; }, 20000);
        assert(done === true, "waitFor returns true");
        assert(asked >= 2, "the predicate was asked again after the program ran: " + asked);
    )JS")
                                          .arg(quotedPath(file)));
    EXPECT_EQ(code, 0) << driver.errorText().toStdString();
}

// Even a zero-delay timer needs the event loop to fire. The file is absent when the script starts
// and present after wait(50), which shows that wait processes pending events.
TEST(AutomationWait, WaitRunsTheProgramMeanwhile) {
    test::TempFolder dir;
    const QString file = dir.path("tick.txt");
    writeLater(file, "tick", 0);
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        var path = %1;
        assert(readText(path) === "", "not written before the script waits");
        wait(50);
        assert(readText(path) === "tick", "written while waiting: " + readText(path));
    )JS")
                                          .arg(quotedPath(file)));
    EXPECT_EQ(code, 0) << driver.errorText().toStdString();
}

TEST(AutomationWait, FailuresEndTheScriptWithAClearMessage) {
    struct Case {
        const char* why;
        const char* script;
        const char* message;  // part of the error text
    };
    // Without a description, the error names the place of the call. Its expected text ends in 3
    // because the call follows one line of code and a blank line.
    const Case cases[] = {
        {"time-out names what was awaited",
         "waitFor(function () { return false; }, 50, '调制解调器收到6条短信');\n"
         "fail('went on after the time-out');",
         "调制解调器收到6条短信"},
        {"time-out without a text names the line of the call",
         "var x = 1;\n\nwaitFor(function () { return x > 2; }, 10);", "waitFor script:3"},
        {"an error in the predicate ends the wait at once",
         "waitFor(function () { throw new Error('broken sensor'); }, 20000);", "broken sensor"},
        {"a failed assert in the predicate ends the wait at once",
         "waitFor(function () { assert(false, 'store unreadable'); }, 20000);", "store unreadable"},
        {"something else than a function", "waitFor(true, 100);", "waitFor"},
        {"a file that is there but cannot be read (a folder)", "readText('/');", "不能读取文件: /"},
    };
    // A fresh driver for each case, so one case's error text cannot satisfy the checks of the
    // next.
    for (const Case& c : cases) {
        AutomationDriver driver;
        EXPECT_EQ(driver.runSource(QString::fromUtf8(c.script)), 1) << c.why;
        EXPECT_TRUE(driver.errorText().contains(QString::fromUtf8(c.message)))
            << c.why << ": " << driver.errorText().toStdString();
        // "went on" appears only in the first case's fail call, so its absence shows that no line
        // after the failure ran.
        EXPECT_FALSE(driver.errorText().contains("went on")) << c.why;
    }
}
