#pragma once
// A program folder with a fresh database, goods with prices, sizes and stock, and an empty
// line set of each document kind, for the line dialog tests.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/linedialogs.h"
#include "documents/tb_xz_frm.h"

namespace jxc::test {

class DialogsFixture : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        m.userId = 2;
        // SP1: priced in every class, with a discount class and two sizes.
        addGoods("SP1", 5, {10, 9, 8, 7, 6}, "A", 4.5, 0.5);
        exec(
            "insert into floor (spbianhao, guige, js, ckbianhao, sl) values "
            "('SP1', '60x60', 3600, '', 0)");
        exec(
            "insert into floor (spbianhao, guige, js, ckbianhao, sl) values "
            "('SP1', '100x200', 20000, '', 0)");
        // SP2: no discount class, no sizes.
        addGoods("SP2", 3, {4, 3.5, 3, 2.5, 2}, "", 2.25, 0);
        exec("insert into spdz (mc, hydj, dzbl) values ('A', '金卡', 0.85)");
        exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 8, 'CK1')");
    }
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }

    void exec(const QString& sql) { m.db().exec(sql); }
    void addGoods(const QString& code, double purchase, QList<double> prices,
                  const QString& discountClass, double avg, double commission) {
        m.db().exec(
            "insert into sp (bianhao, mingcheng, jinjia, lsjia, pfjia, pfjia2, pfjia3, "
            "pfjia4, avgPrice, ygtc, mc, sfjkc, sfkb) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '是', '否')",
            {code, code + "名", purchase, prices[0], prices[1], prices[2], prices[3], prices[4],
             avg, commission, discountClass});
    }
    db::ResultSet goods(const QString& code) {
        db::ResultSet rs = m.db().open("select * from sp where bianhao=" + db::quoted(code));
        rs.first();
        return rs;
    }

    static const char* lineTable(documents::DocumentKind kind) {
        switch (kind) {
            case documents::DocumentKind::Purchase:
                return "jhc";
            case documents::DocumentKind::Sale:
                return "yewuc";
            case documents::DocumentKind::CustomerReturn:
                return "thc";
            case documents::DocumentKind::SupplierReturn:
                return "gsthc";
        }
        return "yewuc";
    }

    // A line context as a document window fills it, over an empty batch-cached line set.
    documents::LineContext context(documents::DocumentKind kind) {
        documents::LineContext c;
        c.kind = kind;
        c.lines = m.db().open(QStringLiteral("select * from %1 where 1=2").arg(lineTable(kind)));
        c.lines.setBatchUpdates(true);
        c.sizes = &sizes;
        c.number = "XS100";
        c.warehouse = "CK1";
        c.warehouseName = "主仓库";
        c.partner = "KH1";
        c.staff = "YWY1";
        c.salesWay = "零售";
        return c;
    }
    // Appends a plain line of the goods to the context's lines.
    void addLine(documents::LineContext& c, const QString& goods, double quantity,
                 const QString& size = {}) {
        documents::LineEntry e;
        e.price = 10;
        e.quantity = quantity;
        e.size = size;
        e.sizeFactor = documents::sizeFactorOf(size);
        documents::appendLine(c, this->goods(goods), e);
    }

    // Each dialog opened next runs the next step (then is closed if still open).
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
    documents::SizedStock sizes;
    QStringList opened;
};

}  // namespace jxc::test
