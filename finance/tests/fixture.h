#pragma once
// A program folder with a fresh database for the finance tests.

#include <gtest/gtest.h>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/windowopener.h"

namespace jxc::test {

class FinanceFixture : public jxc::test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        // Each test sets up the accounts it needs, the sales window's own one included.
        m.db().exec("delete from gscc");
    }
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }

    void addAccount(const QString& code, const QString& type, const QString& card, double amount,
                    const QString& isDefault = QStringLiteral("否")) {
        db().exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) values(?,?,?,?,?,?)",
                  {code, type, card, amount, isDefault, QDate(2026, 1, 5)});
    }
    void addStaff(const QString& code, const QString& name) {
        db().exec("insert into yewuyuan(bianhao,mingcheng) values(?,?)", {code, name});
    }
    double balance(const QString& code) {
        return db().scalar("select jine from gscc where bianhao=" + db::quoted(code)).toDouble();
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

}  // namespace jxc::test
