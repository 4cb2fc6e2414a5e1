#pragma once
// A program folder with a fresh database for the goods tests.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

namespace jxc::test {

class GoodsFixture : public jxc::test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }
    void exec(const QString& sql) { m.db().exec(sql); }
    QVariant scalar(const QString& sql) { return m.db().scalar(sql); }
    void addCategory(const QString& key, const QString& parent, const QString& name) {
        exec("insert into spfl (keyid, parentid, CataName) values (" + db::quoted(key) + ", " +
             db::quoted(parent) + ", " + db::quoted(name) + ")");
    }
    void addGoods(const QString& code, const QString& name, const QString& category = {},
                  const QString& categoryName = {}) {
        exec("insert into sp (bianhao, mingcheng, spfl, leixing, sfjkc, sfkb) values (" +
             db::quoted(code) + ", " + db::quoted(name) + ", " + db::quoted(category) + ", " +
             db::quoted(categoryName) + ", '是', '否')");
    }
    // Each dialog the windows open next runs the next of these steps (then is closed if it
    // is still open); a dialog beyond the steps is closed at once.
    void onDialogs(QList<std::function<void(QDialog*)>> steps) {
        auto queue = std::make_shared<QList<std::function<void(QDialog*)>>>(std::move(steps));
        WindowOpener::instance().onCreated = [queue, this](QDialog* d) {
            opened << d->objectName();
            std::function<void(QDialog*)> fn =
                queue->isEmpty() ? std::function<void(QDialog*)>() : queue->takeFirst();
            QTimer::singleShot(0, d, [d, fn] {
                if (fn) fn(d);
                if (d->isVisible()) d->reject();
            });
        };
    }

    ScriptedMessageService messages;
    QStringList opened;
};

}  // namespace jxc::test
