#pragma once
// What the journal adds to a sale, on either engine: each sale is posted whole (its journal entry
// included), then an entry alone is written in a transaction of its own that commits, timed
// around the entry, as the counter writes one sale after another (entry_us, entry_cpu_us; the
// file's connection knows the chain's head it wrote last). Then, after a change made outside
// the program's transactions, an entry that must read the head again, as after another
// workstation wrote (entry_reread_cpu_us, in a transaction that is rolled back). The counters give
// the medians and the share of the sale's time and CPU that its entry takes (target: at most 5 %).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

#include "core/db/database.h"
#include "core/services/journal.h"

namespace jxc::bench {

inline void measureJournalShare(benchmark::State& state, db::Database& db,
                                const std::function<void()>& postOneSale) {
    const auto cpuUs = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
    };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    const journal::Entry entry{QString::fromUtf8(journal::kind::Posting),
                               QString::fromUtf8("销售单"),
                               "XS0",
                               QString::fromUtf8("李四"),
                               400,
                               QString::fromUtf8("20 行")};
    std::vector<double> saleWall, saleCpu, entryWall, entryCpu, rereadWall, rereadCpu;
    QElapsedTimer t;
    const auto measure = [&](std::vector<double>& wall, std::vector<double>& cpu, auto&& work) {
        const double c = cpuUs();
        t.start();
        work();
        wall.push_back(t.nsecsElapsed() / 1e3);
        cpu.push_back(cpuUs() - c);
    };
    const auto appendOne = [&] { benchmark::DoNotOptimize(journal::append(db, entry)); };
    for (auto _ : state) {
        measure(saleWall, saleCpu, postOneSale);
        db.begin();
        measure(entryWall, entryCpu, appendOne);
        db.commit();
        // A change made outside the program's transactions (as by another workstation) makes
        // the next entry read the head again.
        db.exec(QStringLiteral("update czrztou set xh=xh where id=1"));
        db.begin();
        measure(rereadWall, rereadCpu, appendOne);
        db.rollback();
        // Left as the counter leaves it: the last entry committed by this connection.
        db.begin();
        appendOne();
        db.commit();
    }
    const double wall = median(entryWall);
    const double cpu = median(entryCpu);
    state.counters["entry_reread_cpu_us"] = median(rereadCpu);
    state.counters["sale_us"] = median(saleWall);
    state.counters["sale_cpu_us"] = median(saleCpu);
    state.counters["entry_us"] = wall;
    state.counters["entry_cpu_us"] = cpu;
    state.counters["share_pct"] = 100 * wall / median(saleWall);
    state.counters["share_cpu_pct"] = 100 * cpu / median(saleCpu);
}

}  // namespace jxc::bench
