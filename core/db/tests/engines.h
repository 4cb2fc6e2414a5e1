#pragma once
// The engine tests run once on each engine: on a fresh database file, and on a fresh database of
// the PostgreSQL server that JXC_TEST_SERVER names (a libpq connection string of a user that may
// create databases). Without that variable the server runs are skipped with a message.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QString>

#include <string>

#include "core/db/database.h"
#include "core/testsupport/tempfolder.h"

namespace jxc::test {

enum class EngineKind { File, Server };

inline std::string engineName(const ::testing::TestParamInfo<EngineKind>& info) {
    return info.param == EngineKind::File ? "File" : "Server";
}

// A new empty database of one engine, dropped again at the end.
class ScratchDatabase {
public:
    // The server to test on, empty when none is given.
    static QString server() { return qEnvironmentVariable("JXC_TEST_SERVER"); }
    // The engine that the tests of whole program folders run on (JXC_TEST_ENGINE=server or
    // the file).
    static EngineKind engine() {
        return qEnvironmentVariable("JXC_TEST_ENGINE") == QLatin1String("server")
                   ? EngineKind::Server
                   : EngineKind::File;
    }

    // Opens db on a new database; false when the engine is the server and none is given.
    bool open(EngineKind kind, TempFolder& dir, db::Database& db, const QString& file = "txl.mdb") {
        if (kind == EngineKind::File) {
            target_ = dir.path(file);
            db.openFile(target_, true);
            return true;
        }
        if (server().isEmpty()) return false;
        static int counter = 0;
        name_ = QStringLiteral("jxc_test_%1_%2").arg(getpid()).arg(++counter);
        admin_.openServer(server());
        admin_.execNative("DROP DATABASE IF EXISTS " + name_);
        admin_.execNative("CREATE DATABASE " + name_);
        target_ = server() + " dbname=" + name_;
        db.openServer(target_);
        return true;
    }
    // What another connection opens to reach the same database.
    const QString& target() const { return target_; }
    bool isServer() const { return !name_.isEmpty(); }

    ~ScratchDatabase() {
        if (name_.isEmpty()) return;
        try {
            admin_.execNative("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }

private:
    db::Database admin_;
    QString name_;
    QString target_;
};

}  // namespace jxc::test

#define JXC_SKIP_WITHOUT_SERVER()                                                            \
    GTEST_SKIP() << "no PostgreSQL server given (set JXC_TEST_SERVER to a libpq connection " \
                    "string)"
