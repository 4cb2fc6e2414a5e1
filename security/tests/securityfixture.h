#pragma once
// A program folder with the delivered settings and a fresh database, its data module in use.

#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"

namespace jxc::test {

class SecurityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        const StartupResult r = m.start(dir.path());
        ASSERT_EQ(r.status, StartupResult::Status::Ok) << r.message.toStdString();
        setDm(&m);
    }
    void TearDown() override { setDm(nullptr); }

    db::Database& db() { return m.db(); }

    // Adds a user straight into the table; returns its id.
    int insertUser(const QString& name, const QString& password, const QString& staff = {}) {
        db().exec("insert into log(name,password,memo,ywybianhao,qx) values (" + db::quoted(name) +
                  "," + db::quoted(password) + ",''," + db::quoted(staff) + ",'')");
        return int(db().lastInsertId());
    }
    void insertStaff(const QString& code, const QString& name) {
        db().exec("insert into yewuyuan(bianhao,mingcheng) values (" + db::quoted(code) + "," +
                  db::quoted(name) + ")");
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    int passIdOf(const QString& key) {
        return db().scalar("select id from pass where compass=" + db::quoted(key)).toInt();
    }
    // Makes the next statement of that kind on logpass fail inside the engine.
    void failOnLogpass(const QString& event) {
        db().execNative("create trigger fail_logpass before " + event +
                        " on logpass begin select raise(abort, 'refused by test'); end");
    }

    TempFolder dir;
    Tdm m;
};

}  // namespace jxc::test
