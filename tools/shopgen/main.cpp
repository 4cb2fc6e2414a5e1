// jxc_shopgen: makes a program folder holding a shop of some years, or checks the books of one.
//
//   jxc_shopgen [--years N | --days N] [--seed S] [--last yyyy-MM-dd] [--goods N]
//               [--customers N] [--suppliers N] [--sales N] [--server CONNINFO] FOLDER
//   jxc_shopgen --check FOLDER
//
// FOLDER must not hold a database yet. With --server the books go to that PostgreSQL database
// (it must be empty; FOLDER's data/sys.ini then points at it), else to FOLDER/txl.mdb.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "tools/shopgen/shopgen.h"

using namespace jxc;

namespace {

// Exit code 2 marks a bad command line, apart from the 1 used when opening, copying or writing
// fails. main returns this value unchanged.
int usage() {
    std::fprintf(stderr,
                 "usage: jxc_shopgen [--years N | --days N] [--seed S] [--last yyyy-MM-dd]\n"
                 "                   [--goods N] [--customers N] [--suppliers N] [--sales N]\n"
                 "                   [--server CONNINFO] FOLDER\n"
                 "       jxc_shopgen --check FOLDER\n");
    return 2;
}

// Prints each problem on its own line, then one summary line with the time taken. Exits 0 only
// when no problem was found; it exits 1 when some were, or when the folder cannot be started.
int check(const QString& folder) {
    Tdm m;
    if (m.start(folder).status != StartupResult::Status::Ok) {
        std::fprintf(stderr, "cannot open the program folder %s\n", qPrintable(folder));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const QStringList problems = shopgen::checkBooks(m.db());
    for (const QString& p : problems)
        std::printf("%s\n", qPrintable(p));
    std::printf("books %s (checked in %.1f s)\n", problems.isEmpty() ? "agree" : "DISAGREE",
                t.elapsed() / 1000.0);
    return problems.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The program name is dropped. Options are then taken off the front of the list, each one
    // consuming its own value.
    QStringList args = app.arguments().mid(1);
    shopgen::Options o;
    QString server, folder;
    bool checkOnly = false;
    try {
        // A later option overrides an earlier one that sets the same field: --years followed by
        // --days leaves the --days value. An unknown "--" option, or a second folder, ends in
        // usage.
        while (!args.isEmpty()) {
            const QString a = args.takeFirst();
            // Takes the next argument as a whole number. A missing value, text that is not a
            // number, or a value below 0 throws, and the catch below turns that into usage.
            const auto number = [&]() {
                if (args.isEmpty()) throw std::invalid_argument("missing value");
                bool ok = false;
                const qlonglong v = args.takeFirst().toLongLong(&ok);
                if (!ok || v < 0) throw std::invalid_argument("bad number");
                return v;
            };
            // --years counts 365 days to a year, leap days aside: --years 3 gives 1095 days.
            if (a == "--years")
                o.days = int(number() * 365);
            else if (a == "--days")
                o.days = int(number());
            else if (a == "--seed")
                o.seed = quint64(number());
            else if (a == "--goods")
                o.size.goods = int(number());
            else if (a == "--customers")
                o.size.customers = int(number());
            else if (a == "--suppliers")
                o.size.suppliers = int(number());
            else if (a == "--sales")
                o.size.salesPerDay = int(number());
            else if (a == "--last") {
                // --last must be an ISO date, otherwise the run ends in usage. Without --last,
                // lastDay keeps whatever Options starts with.
                if (args.isEmpty()) return usage();
                o.lastDay = QDate::fromString(args.takeFirst(), Qt::ISODate);
                if (!o.lastDay.isValid()) return usage();
            } else if (a == "--server") {
                if (args.isEmpty()) return usage();
                server = args.takeFirst();
            } else if (a == "--check")
                checkOnly = true;
            else if (a.startsWith("--") || !folder.isEmpty())
                return usage();
            else
                folder = a;
        }
    } catch (const std::invalid_argument&) {
        return usage();
    }
    if (folder.isEmpty()) return usage();
    folder = QFileInfo(folder).absoluteFilePath();
    // --check needs only the folder; any size options given with it are parsed and then ignored.
    if (checkOnly) return check(folder);
    // Zero goods, customers or suppliers is refused for generation before anything is written to
    // the folder.
    if (o.size.goods < 1 || o.size.customers < 1 || o.size.suppliers < 1) return usage();

    // This test comes before copyTemplate, so a folder that already holds a database is left
    // untouched.
    if (QFileInfo::exists(databasePath(folder))) {
        std::fprintf(stderr, "%s already holds a database\n", qPrintable(folder));
        return 1;
    }
    QString error;
    if (!copyTemplate(folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    try {
        if (server.isEmpty()) {
            db::schema::createNewDatabase(databasePath(folder));
        } else {
            db::Database d;
            d.openServer(server);
            // Only a server database with no tables is accepted. The schema is created there
            // before the folder's settings point at it.
            if (!d.tables().isEmpty()) {
                std::fprintf(stderr, "the server database is not empty\n");
                return 1;
            }
            db::schema::createNewDatabase(d);
            // The connection string goes into the settings file before Tdm::start below, so start
            // opens the server database rather than a file.
            IniFile(settingsPath(folder)).writeString("database", "server", server);
        }
        Tdm m;
        if (m.start(folder).status != StartupResult::Status::Ok) {
            std::fprintf(stderr, "cannot open the new program folder\n");
            return 1;
        }
        if (!m.db().isServer()) {
            // What the generator writes does not depend on when each day reaches the disk: the
            // file is whole once it ends. A larger cache keeps the indexes of the lines at hand.
            m.db().execNative("pragma synchronous=OFF");
            // A negative cache_size is counted in KiB: -262144 asks for 256 MiB.
            m.db().execNative("pragma cache_size=-262144");
        }
        QElapsedTimer t;
        t.start();
        // Prints on every 30th day done and on the last day. done counts from 1, so the first line
        // appears after day 30.
        o.progress = [&](const QDate& day, int done) {
            if (done % 30 != 0 && day != o.lastDay) return;
            std::printf("%s  %5d days  %7.1f s\n", qPrintable(day.toString(Qt::ISODate)), done,
                        t.elapsed() / 1000.0);
            std::fflush(stdout);
        };
        const shopgen::Summary s = shopgen::generateShop(m, o);
        // Folds the write-ahead log into the database file and empties the log, so the folder's
        // database file holds everything.
        if (!m.db().isServer()) m.db().execNative("pragma wal_checkpoint(TRUNCATE)");
        std::printf(
            "%d days in %.1f s: %lld sales (%lld lines), %lld purchases (%lld lines), %lld "
            "customer returns, %lld supplier returns, %lld transfers, %lld payments, %lld "
            "repayments, %lld counts, %lld other income and expenses\n",
            o.days, t.elapsed() / 1000.0, s.sales, s.saleLines, s.purchases, s.purchaseLines,
            s.customerReturns, s.supplierReturns, s.transfers, s.payments, s.repayments, s.counts,
            s.otherRecords);
    } catch (const db::DbError& e) {
        // A DbError from schema creation, the server connection or the generator ends the run with
        // exit code 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
