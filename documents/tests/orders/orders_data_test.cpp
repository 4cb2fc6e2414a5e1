// Saving, deleting, marking and converting reservations and supplier orders, without windows:
// each touches only its two tables, fails whole, and converts with the header's partner.

#include "core/db/dberror.h"
#include "documents/orders.h"
#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Fixture run once per order kind, reservation or supplier order; its helpers take the kind's
// tables and number prefix from orderInfo, so one test body covers both kinds.
class Orders : public test::PostingFixture, public ::testing::WithParamInterface<OrderKind> {
protected:
    OrderKind kind() const { return GetParam(); }
    const OrderInfo& info() const { return orderInfo(kind()); }
    // Reservations belong to customer KH1 and supplier orders to supplier GHS1.
    QString partner() const { return kind() == OrderKind::Reservation ? "KH1" : "GHS1"; }
    // A new order with a fresh number from the kind's prefix. The remark holds a single quote, so
    // saving must quote it. The total 27 matches no line sum, so a stored zjine of 35 shows it is
    // recomputed from the lines.
    OrderHeader newHeader() {
        OrderHeader h;
        h.number = m.nextNumber(QString::fromLatin1(info().prefix));
        h.store = "FD1";
        h.ownNumber = "Z-1";
        h.date = QDate(2026, 3, 5);
        h.partner = partner();
        h.discountText = "0.9";
        h.total = 27;
        h.deposit = 10;
        h.pickupDate = QDate(2026, 3, 9);
        h.remark = u8("备注'引号");
        return h;
    }
    // Builds a line as goods, price, 1, quantity, amount and delivered, the amount being price ×
    // quantity: line("SP1", 2, 10) has amount 20.
    static OrderLine line(const QString& goods, double quantity, double price,
                          double delivered = 0) {
        return {goods, price, 1, quantity, price * quantity, delivered};
    }
    // Reads one column of the header row with this number; the result is empty when no such row
    // exists.
    QString header(const QString& column, const QString& number) {
        return text(QStringLiteral("select %1 from %2 where liushuihao=")
                        .arg(column, QLatin1String(info().headerTable)) +
                    db::quoted(number));
    }
    int lineCount(const QString& number) {
        return count(QStringLiteral("select count(*) from %1 where liushuihao=")
                         .arg(QLatin1String(info().lineTable)) +
                     db::quoted(number));
    }
    // Every table except the order's two, which alone may change.
    QStringList others() {
        QStringList rows = dump();
        // Number counters change with every new number, so they are left out together with the
        // order's own two tables.
        rows.removeIf([this](const QString& r) {
            return r.startsWith(QLatin1String(info().headerTable) + ":") ||
                   r.startsWith(QLatin1String(info().lineTable) + ":") ||
                   r.startsWith("counter:") || r.startsWith("bianhao:");
        });
        return rows;
    }
};

TEST_P(Orders, SavingWritesHeaderAndLinesAndNothingElse) {
    OrderHeader h = newHeader();
    const QStringList before = others();
    EXPECT_EQ(saveOrder(m, kind(), h, {line("SP1", 2, 10), line("SP2", 3, 5, 1)}, false), u8("否"));
    EXPECT_EQ(others(), before);
    EXPECT_EQ(header("khbianhao", h.number), partner());
    EXPECT_DOUBLE_EQ(number("select zjine from " + QLatin1String(info().headerTable)), 35);
    EXPECT_DOUBLE_EQ(number("select zshuliang from " + QLatin1String(info().headerTable)), 5);
    EXPECT_DOUBLE_EQ(number("select zhekou from " + QLatin1String(info().headerTable)), 0.9);
    EXPECT_EQ(header("beizhu", h.number), u8("备注'引号"));
    EXPECT_EQ(lineCount(h.number), 2);
    // Every line carries the header's partner.
    EXPECT_EQ(count("select count(*) from " + QLatin1String(info().lineTable) +
                    " where khbianhao=" + db::quoted(partner())),
              2);
}

TEST_P(Orders, DeliveredFlagFollowsTheLines) {
    struct Case {
        QList<OrderLine> lines;
        const char* done;
    };
    // The flag is 是 only when no line is short; an order with no lines counts as delivered, and
    // 2.6 of 3 also gives 是.
    const Case cases[] = {
        {{}, "是"},                                            // nothing is short
        {{line("SP1", 3, 1, 2)}, "否"},                        // 2 of 3 delivered
        {{line("SP1", 3, 1, 3), line("SP2", 1, 1, 5)}, "是"},  // all delivered, one over
        {{line("SP1", 3, 1, 2.6)}, "是"},                      // whole numbers compared
    };
    for (const Case& c : cases) {
        OrderHeader h = newHeader();
        EXPECT_EQ(saveOrder(m, kind(), h, c.lines, false), u8(c.done));
        EXPECT_EQ(header("sfdh", h.number), u8(c.done));
    }
}

TEST_P(Orders, EditingRewritesTheRecordAndReopensIt) {
    OrderHeader h = newHeader();
    // First saved fully delivered; the edit adds an undelivered 2×4 line, which reopens the order,
    // rewrites the remark and keeps a single header with two lines, the second of amount 8.
    saveOrder(m, kind(), h, {line("SP1", 1, 10, 1)}, false);
    ASSERT_EQ(header("sfdh", h.number), u8("是"));
    h.remark = "second";
    saveOrder(m, kind(), h, {line("SP1", 1, 10, 1), line("SP2", 2, 4)}, true);
    EXPECT_EQ(header("sfdh", h.number), u8("否"));
    EXPECT_EQ(header("beizhu", h.number), "second");
    EXPECT_EQ(lineCount(h.number), 2);
    EXPECT_EQ(count("select count(*) from " + QLatin1String(info().headerTable)), 1);
    const auto back = readOrderLines(m, kind(), h.number);
    ASSERT_EQ(back.size(), 2);
    EXPECT_DOUBLE_EQ(back[1].amount, 8);
}

TEST_P(Orders, AFailedSaveChangesNothingAndSaysWhy) {
    OrderHeader h = newHeader();
    saveOrder(m, kind(), h, {line("SP1", 1, 10)}, false);
    struct Case {
        const char* cause;
        const char* remedy;
        const char* message;
    };
    // The causes name the kind's tables through %L and %P, which are replaced before each cause
    // runs.
    const QString lineTable = QLatin1String(info().lineTable);
    const QString partnerTable = QLatin1String(info().partnerTable);
    // Each cause makes the edit fail: a trigger aborting line inserts, a deleted goods record, or
    // an emptied partner table. The last has no remedy, so it must stay last.
    const Case cases[] = {
        {"create trigger fail_line before insert on %L begin select raise(abort, 'line "
         "refused'); end",
         "drop trigger fail_line", "line refused"},
        {"delete from sp where bianhao='SP2'",
         "insert into sp(bianhao,mingcheng,jinjia) values('SP2','螺母',4)", "商品已不存在：SP2"},
        {"delete from %P", "", "已不存在："},
    };
    for (const Case& c : cases) {
        db().execNative(u8(c.cause).replace("%L", lineTable).replace("%P", partnerTable));
        // The dump after the cause is what a failed save must leave: no open transaction and
        // nothing changed.
        const QStringList caused = dump();
        OrderHeader edited = h;
        edited.remark = "changed";
        try {
            saveOrder(m, kind(), edited, {line("SP1", 5, 10), line("SP2", 1, 4)}, true);
            ADD_FAILURE() << "the save did not fail: " << c.cause;
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(u8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(dump(), caused) << c.cause;
        // Restores the state for the next case.
        if (*c.remedy) db().execNative(u8(c.remedy));
    }
}

TEST_P(Orders, ANewNumberIsStoredOnlyOnce) {
    OrderHeader h = newHeader();
    // Saving the same number again as new throws and leaves every table as it was.
    saveOrder(m, kind(), h, {line("SP1", 1, 10)}, false);
    const QStringList before = dump();
    EXPECT_THROW(saveOrder(m, kind(), h, {line("SP1", 1, 10)}, false), db::DbError);
    EXPECT_EQ(dump(), before);
}

TEST_P(Orders, DeletingRemovesHeaderAndLinesOnly) {
    // A second order shows that deletion touches only the given number's header and lines.
    OrderHeader keep = newHeader();
    saveOrder(m, kind(), keep, {line("SP1", 1, 10)}, false);
    OrderHeader gone = newHeader();
    saveOrder(m, kind(), gone, {line("SP1", 1, 10), line("SP2", 1, 4)}, false);
    const QStringList before = others();
    deleteOrder(m, kind(), gone.number);
    EXPECT_EQ(others(), before);
    EXPECT_EQ(header("liushuihao", gone.number), QString());
    EXPECT_EQ(lineCount(gone.number), 0);
    EXPECT_EQ(lineCount(keep.number), 1);
}

TEST_P(Orders, AFailedDeletionKeepsTheLines) {
    OrderHeader h = newHeader();
    saveOrder(m, kind(), h, {line("SP1", 1, 10)}, false);
    // A trigger refusing deletes from the header table makes the deletion fail; the dump shows
    // that the lines are kept too.
    db().execNative(QStringLiteral("create trigger fail_del before delete on %1 begin select "
                                   "raise(abort, 'kept'); end")
                        .arg(QLatin1String(info().headerTable)));
    const QStringList before = dump();
    try {
        deleteOrder(m, kind(), h.number);
        ADD_FAILURE() << "the deletion did not fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("kept"));
    }
    EXPECT_EQ(dump(), before);
}

TEST_P(Orders, MarkingSetsTheFlag) {
    OrderHeader h = newHeader();
    saveOrder(m, kind(), h, {line("SP1", 2, 10)}, false);
    EXPECT_FALSE(isOrderDone(m, kind(), h.number));
    markOrderDone(m, kind(), h.number);
    EXPECT_TRUE(isOrderDone(m, kind(), h.number));
    // Marking an unknown number throws.
    EXPECT_THROW(markOrderDone(m, kind(), "NONE"), db::DbError);
}

TEST_P(Orders, ConversionTakesTheHeadersPartnerAndTheOrderedPrice) {
    OrderHeader h = newHeader();
    saveOrder(m, kind(), h, {line("SP1", 2, 7.5), line("SP3", 1, 3)}, false);
    // A line's partner is not what the conversion goes by.
    db().exec("update " + QLatin1String(info().lineTable) + " set khbianhao='OTHER'");
    // No refusal, so the prefill is read; its partner is the header's, although every line now
    // says OTHER.
    ASSERT_EQ(conversionRefusal(m, kind(), h.number, "CK2"), QString());
    const DocumentPrefill p = conversionPrefill(m, kind(), h.number, "CK2");
    EXPECT_EQ(p.partner, partner());
    EXPECT_EQ(p.partnerName, kind() == OrderKind::Reservation ? u8("李四") : u8("五金厂"));
    EXPECT_EQ(p.warehouseName, u8("二号仓"));
    // The deposit of 10 is shown with two decimals.
    EXPECT_EQ(p.note, u8("预付款：10.00"));
    // A deposit of four decimals is shown as kept, as every amount is.
    db().exec(QStringLiteral("update %1 set sfjine=22.185").arg(QLatin1String(info().headerTable)));
    EXPECT_EQ(conversionPrefill(m, kind(), h.number, "CK2").note, u8("预付款：22.185"));
    ASSERT_EQ(p.lines.size(), 2);
    // Reservations carry the price in danjia and supplier orders in jinjia; either keeps the
    // ordered 7.5.
    const char* price = kind() == OrderKind::Reservation ? "danjia" : "jinjia";
    EXPECT_DOUBLE_EQ(p.lines[0].value(price).toDouble(), 7.5);  // not sp.jinjia 8
    // Each prefilled line takes the chosen warehouse CK2, the header's partner and the order
    // number.
    EXPECT_EQ(p.lines[0].value("ckbianhao").toString(), "CK2");
    EXPECT_EQ(p.lines[0].value("khbianhao").toString(), partner());
    EXPECT_EQ(p.lines[0].value("liushuihao").toString(), h.number);
    if (kind() == OrderKind::Reservation) {
        EXPECT_EQ(p.lines[0].value("sfpf").toString(), u8("客户预定"));
        EXPECT_DOUBLE_EQ(p.lines[0].value("tcds").toDouble(), 0.5);
    }
}

TEST_P(Orders, ConversionRefusals) {
    OrderHeader empty = newHeader();
    // An order without lines is stored as delivered, so its flag is reset to 否 to reach the
    // no-lines refusal.
    saveOrder(m, kind(), empty, {}, false);
    db().exec("update " + QLatin1String(info().headerTable) + " set sfdh='否'");
    EXPECT_EQ(conversionRefusal(m, kind(), empty.number, "CK1"), u8(kNoLinesToConvert));

    OrderHeader h = newHeader();
    saveOrder(m, kind(), h, {line("SP1", 1, 10)}, false);
    // An unknown warehouse, and then a deleted goods record, are each refused by name.
    EXPECT_EQ(conversionRefusal(m, kind(), h.number, "NOCK"), u8("仓库已不存在：NOCK"));
    db().exec("delete from sp where bianhao='SP1'");
    EXPECT_EQ(conversionRefusal(m, kind(), h.number, "CK1"), u8("商品已不存在：SP1"));

    OrderHeader done = newHeader();
    saveOrder(m, kind(), done, {line("SP2", 1, 10, 1)}, false);
    // A delivered reservation is refused; an arrived order is asked about by the list.
    EXPECT_EQ(conversionRefusal(m, kind(), done.number, "CK1"),
              kind() == OrderKind::Reservation ? u8(kReservationDelivered) : QString());
}

TEST_P(Orders, AConversionMarksItsSourceWithTheDocumentOrNotAtAll) {
    const OrderHeader h = newHeader();
    saveOrder(m, kind(), h, {line("SP1", 3, 9)}, false);
    // With false, a conversion of an order already done is refused; the true used below asks for a
    // second receipt.
    const ConversionSource source{kind(), h.number, false};
    // The document's posting fails: the record stays open.
    EXPECT_THROW(postConverted(m, source, []() -> PostingResult { throw db::DbError("失败"); }),
                 db::DbError);
    EXPECT_FALSE(isOrderDone(m, kind(), h.number));
    // A posting that succeeds marks the order done.
    postConverted(m, source, [] { return PostingResult{}; });
    EXPECT_TRUE(isOrderDone(m, kind(), h.number));
    // Converted again by a program that began before the first finished: refused.
    try {
        postConverted(m, source, [] { return PostingResult{}; });
        ADD_FAILURE() << "converted twice";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), u8(kAlreadyConverted));
    }
    // A second receipt of an arrived order, asked for, goes through.
    postConverted(m, {kind(), h.number, true}, [] { return PostingResult{}; });
    // Deleted meanwhile.
    deleteOrder(m, kind(), h.number);
    // After the order is deleted, a conversion throws.
    EXPECT_THROW(postConverted(m, source, [] { return PostingResult{}; }), db::DbError);
}

// Names each instance after its kind, so the test names end in Reservation or SupplierOrder.
INSTANTIATE_TEST_SUITE_P(Kinds, Orders,
                         ::testing::Values(OrderKind::Reservation, OrderKind::SupplierOrder),
                         [](const ::testing::TestParamInfo<OrderKind>& info) {
                             return info.param == OrderKind::Reservation ? "Reservation"
                                                                         : "SupplierOrder";
                         });

}  // namespace
