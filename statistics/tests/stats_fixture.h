#pragma once
// A shop with two days of documents posted through the real postings: purchases on both days,
// a sale with an ordinary, a sized and a service line, a customer return and a supplier return.

#include <gtest/gtest.h>

#include <QDate>
#include <ostream>

#include "core/db/quote.h"
#include "documents/documentdata.h"
#include "documents/tests/posting/fixture.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace jxc::test {

class StatsFixture : public PostingFixture {
protected:
    static inline const QDate kDay1{2026, 3, 5};
    static inline const QDate kDay2{2026, 3, 6};

    void SetUp() override {
        PostingFixture::SetUp();
        if (HasFatalFailure()) return;
        db().exec(
            "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
            "values('KH2','王五商店',0,0,0,0)");
        db().exec("insert into yewuyuan(bianhao,mingcheng) values('YWY2','赵六')");
        db().exec("insert into spfl(keyid,parentid,CataName) values('S1','','五金')");
        db().exec("insert into spfl(keyid,parentid,CataName) values('S2','S1','紧固件')");
        db().exec("update sp set spfl='S2', leixing='紧固' where bianhao='SP1'");
        db().exec("update sp set spfl='S1', leixing='板材' where bianhao='SP2'");
        seedDocuments();
    }

    // A line as a document window fills it: amount = price × quantity × size factor.
    static documents::DocumentLine item(const QString& goods, double quantity, double price,
                                        double avgPrice = 0, double sizeFactor = 1,
                                        const QString& size = {}, double commission = 0) {
        documents::DocumentLine l = line(goods, quantity, price);
        l.amount = price * quantity * sizeFactor;
        l.avgPrice = avgPrice;
        l.sizeFactor = sizeFactor;
        l.size = size;
        l.commission = commission;
        l.remark = size.isEmpty() ? QString() : u8("按面积");
        return l;
    }

    QString post(documents::DocumentKind kind, const QDate& date,
                 const QList<documents::DocumentLine>& lines, const QString& partner = {},
                 const QString& staff = "YWY1", const QString& warehouse = "CK1") {
        documents::DocumentHeader h = header(kind);
        h.date = date;
        h.staff = staff;
        h.warehouse = warehouse;
        if (!partner.isEmpty()) {
            h.partner = partner;
            h.partnerName = text("select mingcheng from " +
                                 QString(kind == documents::DocumentKind::Purchase ||
                                                 kind == documents::DocumentKind::SupplierReturn
                                             ? "gy"
                                             : "khinfo") +
                                 " where bianhao=" + db::quoted(partner));
        }
        QList<documents::DocumentLine> placed = lines;
        for (auto& l : placed)
            l.warehouse = warehouse;
        double due = 0;
        for (const auto& l : placed)
            due += l.amount;
        pay(h, placed, due);
        documents::post(kind, m, h, placed, {});
        return h.number;
    }

    // Day 1: purchase SP1 10 × 3.00 and SP2 20 × 2.00; sale to KH1 of SP1 10 × 5.00 at an
    // average cost of 3.20 (commission 0.5 a piece), SP2 4 × 30.00 sized 2.5 at a recorded
    // cost of 10.00, the service FW1 1 × 50.00. Day 2: purchase SP2 4 × 2.50; customer return
    // of SP1 2 × 5.00 at 3.20 by KH1; supplier return of SP1 2 × 3.00; sale to KH2 by YWY2 of
    // SP2 1 × 6.00 at 2.00 from CK2.
    void seedDocuments() {
        using documents::DocumentKind;
        post(DocumentKind::Purchase, kDay1, {item("SP1", 10, 3), item("SP2", 20, 2)});
        post(DocumentKind::Sale, kDay1,
             {item("SP1", 10, 5, 3.2, 1, {}, 0.5), item("SP2", 4, 30, 10, 2.5, "1250x200"),
              item("FW1", 1, 50)});
        post(DocumentKind::Purchase, kDay2, {item("SP2", 4, 2.5)});
        post(DocumentKind::CustomerReturn, kDay2, {item("SP1", 2, 5, 3.2, 1, {}, 0.5)});
        post(DocumentKind::SupplierReturn, kDay2, {item("SP1", 2, 3)});
        post(DocumentKind::Sale, kDay2, {item("SP2", 1, 6, 2)}, "KH2", "YWY2", "CK2");
    }

    // The rows of a statement as "column=value" maps keyed by the first column's text.
    QHash<QString, QVariantMap> rowsByKey(const QString& sql) {
        QHash<QString, QVariantMap> out;
        db::ResultSet rs = db().open(sql);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QVariantMap row;
            for (int c = 0; c < rs.columnCount(); ++c)
                row.insert(rs.column(c).name, rs.valueAt(r, c));
            const QVariant key = rs.valueAt(r, 0);
            out.insert(key.typeId() == QMetaType::QDate ? key.toDate().toString(Qt::ISODate)
                                                        : key.toString(),
                       row);
        }
        return out;
    }
    // The sum of one column over a statement's rows.
    double total(const QString& sql, const QString& column) {
        db::ResultSet rs = db().open(sql);
        double sum = 0;
        const int c = rs.columnIndex(column);
        for (int r = 0; r < rs.recordCount(); ++r)
            sum += rs.valueAt(r, c).toDouble();
        return sum;
    }
};

}  // namespace jxc::test
