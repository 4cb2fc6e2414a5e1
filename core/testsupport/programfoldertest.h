#pragma once
// A test with its own program folder: the delivered template, a new database and a started data
// module that is the process-wide one while the test runs.
//
// The database is a file, or, when JXC_TEST_ENGINE=server, a new database of the PostgreSQL
// server that JXC_TEST_SERVER names (sys.ini then points at it), so that the same tests prove
// both engines.

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/db/tests/engines.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

namespace jxc::test {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        if (ScratchDatabase::engine() == EngineKind::Server) {
            db::Database server;
            ASSERT_TRUE(scratch.open(EngineKind::Server, dir, server))
                << "JXC_TEST_ENGINE=server needs JXC_TEST_SERVER";
            db::schema::createNewDatabase(server);
            IniFile(settingsPath(dir.path())).writeString("database", "server", scratch.target());
        } else {
            db::schema::createNewDatabase(databasePath(dir.path()));
        }
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
        setDm(&m);
    }
    void TearDown() override { setDm(nullptr); }

    db::Database& db() { return m.db(); }
    bool onServer() const { return scratch.isServer(); }

    TempFolder dir;
    ScratchDatabase scratch;
    Tdm m;
};

}  // namespace jxc::test
