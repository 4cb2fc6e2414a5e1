/*
 * Extends ProgramFolderTest: SetUp empties the warehouse and supplier tables, seeds fixed rows,
 * makes YWY1 the user's staff code and hooks WindowOpener so that each dialog opened is recorded
 * in opened and then scripted or closed. TearDown removes that hook before the base teardown runs.
 * Tests drive windows through key, type and scan, which send real events rather than calling
 * slots, and reach the database through exec and scalar.
 */
#pragma once
// A program folder with warehouses, suppliers, staff, a fund account and goods for the tests of
// the document frame and the purchase window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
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

class FrameFixture : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A fatal failure in the base setup leaves no usable folder, so seeding is skipped.
        if (HasFatalFailure()) return;
        m.userStaffCode = "YWY1";
        exec("delete from ck");
        exec("delete from gy");
        // Existing accounts lose their default flag, so ZH1 below is the one account marked
        // default.
        exec("update gscc set sfmr='否'");
        exec("insert into ck (bianhao, mingcheng, sfmr) values ('CK1', '主仓库', '是')");
        exec("insert into ck (bianhao, mingcheng, sfmr) values ('CK2', '二仓', '是')");
        // CK3 is not marked default, so stepping through default warehouses visits only CK1 and
        // CK2.
        exec("insert into ck (bianhao, mingcheng, sfmr) values ('CK3', '外仓', '否')");
        exec(
            "insert into gy (bianhao, mingcheng, pinyin, sfmr, jiesuanje, yucunje, qiankuanje) "
            "values ('GY1', '甲供货商', 'jghs', '是', 0, 0, 0)");
        exec(
            "insert into gy (bianhao, mingcheng, pinyin, sfmr, jiesuanje, yucunje, qiankuanje) "
            "values ('GY2', '乙供货商', 'ygys', '否', 0, 0, 0)");
        exec(
            "insert into gy (bianhao, mingcheng, pinyin, sfmr, jiesuanje, yucunje, qiankuanje) "
            "values ('GY3', '丙材料行', 'bclh', '否', 0, 0, 0)");
        exec("insert into yewuyuan (bianhao, mingcheng) values ('YWY1', '张三')");
        exec(
            "insert into gscc (bianhao, leixing, kahao, sfmr, jine) "
            "values ('ZH1', '现金', '001', '是', 1000)");
        addGoods("SP1", "螺丝", "690001", 2.5);
        addGoods("SP2", "螺母", "690002", 1);
        // SP3 and SP4 share barcode 777, so a scan of it must choose between two goods.
        addGoods("SP3", "红漆", "777", 10);
        addGoods("SP4", "蓝漆", "777", 12);
        // SP5 passes 否 for stocked and SP6 passes 是 for bundle; the other goods keep the defaults.
        addGoods("SP5", "安装服务", "888", 50, "否");
        addGoods("SP6", "工具套装", "999", 80, "是", "是");
        // A dialog that a test does not expect is closed at once (and listed in opened).
        onDialogs({});
    }
    void TearDown() override {
        // The hook captures this fixture, so clearing it keeps a later window from calling into a
        // destroyed test.
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }

    void exec(const QString& sql) { m.db().exec(sql); }
    QVariant scalar(const QString& sql) { return m.db().scalar(sql); }
    void addGoods(const QString& code, const QString& name, const QString& barcode, double price,
                  const QString& stocked = "是", const QString& bundle = "否") {
        // The retail price lsjia is twice the purchase price (2.5 gives 5, 12 gives 24), and
        // avgPrice starts at 0.
        exec(QStringLiteral("insert into sp (bianhao, mingcheng, tiaoxingma, jinjia, lsjia, "
                            "avgPrice, sfjkc, sfkb) values (%1, %2, %3, %4, %5, 0, %6, %7)")
                 .arg(db::quoted(code), db::quoted(name), db::quoted(barcode))
                 .arg(price)
                 .arg(price * 2)
                 .arg(db::quoted(stocked), db::quoted(bundle)));
    }

    // Each dialog the windows open next runs the next of these steps (then is closed if it
    // is still open); a dialog beyond the steps is closed at once.
    void onDialogs(QList<std::function<void(QDialog*)>> steps) {
        // Shared so the hook copied into WindowOpener consumes the same steps across all its
        // calls.
        auto queue = std::make_shared<QList<std::function<void(QDialog*)>>>(std::move(steps));
        WindowOpener::instance().onCreated = [queue, this](QDialog* d) {
            opened << d->objectName();
            std::function<void(QDialog*)> fn =
                queue->isEmpty() ? std::function<void(QDialog*)>() : queue->takeFirst();
            // Deferred to the event loop with d as context, so the step runs once the dialog is up
            // and is dropped if d is destroyed first.
            QTimer::singleShot(0, d, [d, fn] {
                if (fn) fn(d);
                // Rejecting whatever the step left open keeps a modal dialog from blocking the
                // test.
                if (d->isVisible()) d->reject();
            });
        };
    }

    static void key(QWidget* w, int k, const QString& text = {}) {
        // Press and release are sent synchronously with no modifier; text carries the character,
        // e.g. "\r" for Return.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }
    // Typed as a user would: the field hears textEdited.
    static void type(QLineEdit* e, const QString& text) {
        e->selectAll();
        // insert replaces the selection and, unlike setText, emits textEdited.
        e->insert(text);
    }
    static void scan(QLineEdit* barcode, const QString& text) {
        // The text is set directly, and Return then submits it as a scanner ends a code.
        barcode->setText(text);
        key(barcode, Qt::Key_Return, "\r");
    }

    // Collects the messages shown during a test, read back through last, shown and verify.
    ScriptedMessageService messages;
    // objectName of each dialog opened, in order.
    QStringList opened;
};

}  // namespace jxc::test
