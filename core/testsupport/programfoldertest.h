#pragma once
// A test with its own program folder: the delivered template, a new database and a started data
// module that is the process-wide one while the test runs.

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"

namespace jxc::test {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
        setDm(&m);
    }
    void TearDown() override { setDm(nullptr); }

    db::Database& db() { return m.db(); }

    TempFolder dir;
    Tdm m;
};

}  // namespace jxc::test
