// The upkeep of a shop of years: opening it, upgrading it, backing it up and checking the copy,
// and clearing its business data, each on a copy of the shop that JXC_SHOP names (made by
// tools/shopgen). Each runs once; besides its whole time, each reports its longest step: between
// two lines of the upgrade's log, two steps of the backup's bar, two tables of the clearing. The
// upgrade and the clearing run on a worker thread behind a progress dialog, and their longest step
// is how long the bar stands still. The backup window's 备份, 立即备份 (the automatic backup and
// its check) and 恢复 are run as the window runs them, and report the longest time the window
// thread's event loop did not turn meanwhile: the longest a window waited to paint.
//
//   JXC_SHOP=shops/y10 JXC_SCRATCH=/tmp bin/jxc_upkeep_bench
//
// JXC_SCRATCH is where the copies go (the shop's own parent folder when unset); a copy of ten
// years takes as much room as the shop, and the backup window's run takes four times that.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <filesystem>

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "shell/clearing.h"
#include "shell/fbackup.h"
#include "shell/upgrade.h"

using namespace jxc;

namespace {

double cpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

QString shopFolder() {
    const QString folder = qEnvironmentVariable("JXC_SHOP");
    if (folder.isEmpty()) qFatal("JXC_SHOP must name a program folder made by jxc_shopgen");
    return QFileInfo(folder).absoluteFilePath();
}

QString scratchFolder() {
    const QString scratch = qEnvironmentVariable("JXC_SCRATCH");
    return scratch.isEmpty() ? QFileInfo(shopFolder()).absolutePath() : scratch;
}

// A copy of the shop's program folder, its database whole in one file, removed at the end.
struct ShopCopy {
    QString folder;
    ShopCopy() {
        {
            // What the log still holds goes into the file first, so that the file is the shop.
            db::Database d;
            d.openFile(databasePath(shopFolder()));
            d.execNative("pragma wal_checkpoint(TRUNCATE)");
        }
        folder = scratchFolder() + "/upkeep-copy";
        std::filesystem::remove_all(folder.toStdString());
        std::filesystem::copy(shopFolder().toStdString(), folder.toStdString(),
                              std::filesystem::copy_options::recursive);
    }
    ~ShopCopy() { std::filesystem::remove_all(folder.toStdString()); }
};

// The longest stretch between two moments at which a window could paint.
struct Gaps {
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    void start() {
        clock.start();
        last = 0;
        longest = 0;
    }
    void mark() {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    double longestMs() const { return longest / 1e6; }
};

// Opening the shop as the program starts: the settings, the file and a first read of every
// table (which finds a damaged file before any window does).
void BM_OpenShop(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        Tdm m;
        if (m.start(shopFolder()).status != StartupResult::Status::Ok) qFatal("cannot open");
        state.counters["wall_ms"] = t.nsecsElapsed() / 1e6;
        state.counters["cpu_ms"] = cpuMs() - cpu;
    }
}
BENCHMARK(BM_OpenShop)->Iterations(1)->Unit(benchmark::kMillisecond);

// "升级数据库" on the shop as it is (nothing to do), and on the shop as a release before the
// indexes of the stock rows, the movements and the document dates left it: the upgrade then
// makes those indexes over the years of rows.
void upgrade(benchmark::State& state, bool olderFile) {
    for (auto _ : state) {
        ShopCopy copy;
        Tdm m;
        if (m.start(copy.folder).status != StartupResult::Status::Ok) qFatal("cannot open");
        int dropped = 0;
        if (olderFile) {
            for (const char* index :
                 {"ix_kc_spbianhao_ckbianhao", "ix_floor_spbianhao_ckbianhao", "ix_gsccmx_lsh",
                  "ix_khhk_caozuo", "ix_gyhk_caozuo", "ix_jfmx_djh", "ix_jh_riqi",
                  "ix_yewuzhu_riqi", "ix_th_riqi", "ix_gsth_riqi"}) {
                if (!m.db().indexExists(QString::fromLatin1(index))) continue;
                m.db().execNative(QStringLiteral("drop index %1").arg(QLatin1String(index)));
                ++dropped;
            }
        }
        Gaps gaps;
        int lines = 0;
        const double cpu = cpuMs();
        gaps.start();
        const UpgradeOutcome outcome = upgradeDatabase(m, [&](const QString&) {
            gaps.mark();
            ++lines;
        });
        gaps.mark();
        state.counters["wall_ms"] = gaps.last / 1e6;
        state.counters["cpu_ms"] = cpuMs() - cpu;
        state.counters["longest_without_paint_ms"] = gaps.longestMs();
        state.counters["log_lines"] = lines;
        state.counters["indexes_made"] = dropped;
        if (!outcome.ok) state.SkipWithError(qPrintable(outcome.error));
    }
}
void BM_UpgradeCurrentFile(benchmark::State& state) {
    upgrade(state, false);
}
void BM_UpgradeOlderFile(benchmark::State& state) {
    upgrade(state, true);
}
BENCHMARK(BM_UpgradeCurrentFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpgradeOlderFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// "备份" of the backup window, called directly: the copy written through the engine's online
// backup from a snapshot, a few pages at a time; the longest step between two moves of the bar
// (the stages 40, 50, 70, the copy's steps, 100) is how long the bar stands still, the window
// itself waiting for none of it (BM_BackupWindowWaits). Then the check a restore makes of the copy
// before it replaces anything.
void BM_BackupAndCheck(benchmark::State& state) {
    Tdm m;
    if (m.start(shopFolder()).status != StartupResult::Status::Ok) qFatal("cannot open");
    setDm(&m);
    const QString target = scratchFolder() + "/upkeep-backup";
    for (auto _ : state) {
        std::filesystem::remove_all(target.toStdString());
        Gaps gaps;
        const double cpu = cpuMs();
        gaps.start();
        const BackupResult result =
            backupDatabase(target, QDateTime(QDate(2026, 1, 1), QTime(12, 0)), [&](int) {
                gaps.mark();
                return true;
            });
        gaps.mark();
        if (result.status != BackupStatus::Ok) state.SkipWithError(qPrintable(result.error));
        state.counters["backup_wall_ms"] = gaps.last / 1e6;
        state.counters["backup_cpu_ms"] = cpuMs() - cpu;
        state.counters["longest_bar_step_ms"] = gaps.longestMs();
        state.counters["copy_MB"] = QFileInfo(result.file).size() / 1048576.0;
        QElapsedTimer check;
        check.start();
        benchmark::DoNotOptimize(isProgramDatabase(result.file));
        state.counters["check_wall_ms"] = check.nsecsElapsed() / 1e6;
    }
    std::filesystem::remove_all(target.toStdString());
    setDm(nullptr);
}
BENCHMARK(BM_BackupAndCheck)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest time the window thread's event loop does not turn while the window works: a timer
// at 10 ms on that thread marks each turn, the start and the end.
struct LoopWatch {
    Gaps gaps;
    QTimer timer;
    LoopWatch() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { gaps.mark(); });
    }
    template <class F>
    void run(F&& f) {
        gaps.start();
        timer.start();
        f();
        gaps.mark();
        timer.stop();
    }
};

// The backup window on a copy of the shop, as its buttons run it: 备份 into a dated folder,
// 立即备份 (the automatic backup, checked before it is kept: the one the program also makes at
// the first start of a day and at exit), and 恢复 of the copy 备份 made. Each reports its whole
// time and the longest the window thread waited.
void BM_BackupWindowWaits(benchmark::State& state) {
    for (auto _ : state) {
        ShopCopy copy;
        Tdm m;
        if (m.start(copy.folder).status != StartupResult::Status::Ok) qFatal("cannot open");
        setDm(&m);
        ScriptedMessageService messages;
        const QString manual = scratchFolder() + "/upkeep-window-backup";
        const QString automatic = scratchFolder() + "/upkeep-window-auto";
        std::filesystem::remove_all(manual.toStdString());
        std::filesystem::remove_all(automatic.toStdString());
        {
            TFbackup w;
            w.show();
            const auto report = [&](const char* name, const LoopWatch& watch,
                                    const QString& expected) {
                state.counters[std::string(name) + "_ms"] = watch.gaps.last / 1e6;
                state.counters[std::string(name) + "_longest_wait_ms"] = watch.gaps.longestMs();
                if (!messages.last().startsWith(expected))
                    state.SkipWithError(
                        qPrintable(QString::fromLatin1(name) + ": " + messages.last()));
            };
            w.findChild<QLineEdit*>("RzEdit1")->setText(manual);
            LoopWatch backup;
            backup.run([&] { w.backup(); });
            report("backup", backup, QStringLiteral("数据库备份成功！"));

            autobackup::setFolder(m.settings(), automatic);
            LoopWatch checked;
            checked.run([&] { w.backupNow(); });
            report("auto_backup_checked", checked, QStringLiteral("数据库备份成功！"));
            std::filesystem::remove_all(automatic.toStdString());

            const QStringList stamps = QDir(manual).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (stamps.isEmpty()) qFatal("no backup to restore");
            w.findChild<QLineEdit*>("RzEdit2")->setText(manual + "/" + stamps.first() + "/" +
                                                        kBackupFileName);
            LoopWatch restore;
            restore.run([&] { w.restore(); });
            report("restore", restore, QStringLiteral("数据恢复成功！"));
        }
        std::filesystem::remove_all(manual.toStdString());
        setDm(nullptr);
    }
}
BENCHMARK(BM_BackupWindowWaits)->Iterations(1)->Unit(benchmark::kMillisecond);

// "保留基本数据": the documents and movements go, the master data stays, in one transaction; the
// progress dialog moves on at each table.
void BM_ClearBusinessData(benchmark::State& state) {
    for (auto _ : state) {
        ShopCopy copy;
        Tdm m;
        if (m.start(copy.folder).status != StartupResult::Status::Ok) qFatal("cannot open");
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        Gaps gaps;
        gaps.start();
        clearBusinessData(m.db(), {}, [&](int, int) { gaps.mark(); });
        gaps.mark();
        state.counters["wall_ms"] = t.nsecsElapsed() / 1e6;
        state.counters["cpu_ms"] = cpuMs() - cpu;
        state.counters["longest_without_paint_ms"] = gaps.longestMs();
    }
}
BENCHMARK(BM_ClearBusinessData)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The backup window is made without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
