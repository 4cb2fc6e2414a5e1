#pragma once
// What the journal adds to a sale, on either engine: each sale is posted whole (its journal entry
// included), then the entry alone is written inside a transaction that is rolled back, and an
// empty transaction the same way; the entry's cost is the difference of the last two. The
// counters give the medians and the share of the sale's time and CPU that its entry takes
// (target: at most 5 %).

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
    std::vector<double> saleWall, saleCpu, entryWall, entryCpu, emptyWall, emptyCpu;
    QElapsedTimer t;
    const auto measure = [&](std::vector<double>& wall, std::vector<double>& cpu, auto&& work) {
        const double c = cpuUs();
        t.start();
        work();
        wall.push_back(t.nsecsElapsed() / 1e3);
        cpu.push_back(cpuUs() - c);
    };
    for (auto _ : state) {
        measure(saleWall, saleCpu, postOneSale);
        measure(entryWall, entryCpu, [&] {
            db.begin();
            benchmark::DoNotOptimize(journal::append(db, entry));
            db.rollback();
        });
        measure(emptyWall, emptyCpu, [&] {
            db.begin();
            db.rollback();
        });
    }
    const double wall = std::max(0.0, median(entryWall) - median(emptyWall));
    const double cpu = std::max(0.0, median(entryCpu) - median(emptyCpu));
    state.counters["sale_us"] = median(saleWall);
    state.counters["sale_cpu_us"] = median(saleCpu);
    state.counters["entry_us"] = wall;
    state.counters["entry_cpu_us"] = cpu;
    state.counters["share_pct"] = 100 * wall / median(saleWall);
    state.counters["share_cpu_pct"] = 100 * cpu / median(saleCpu);
}

}  // namespace jxc::bench
