/*
 * Reads one sale or return document, with its lines, staff, customer, payments and points, into a
 * ReceiptDoc and turns it into ESC/POS bytes. The kind picks both the header and line tables and
 * the title through tablesOf. composeReceipt builds one copy of the receipt, puts the printer
 * set-up and the optional drawer pulse in front of it once, and then repeats the copy.
 * composeTestPage prints lines that fill the configured width exactly, so that a wrong paper width
 * shows.
 */
#include "receipts/receipt.h"

#include "core/db/database.h"
#include "core/db/resultset.h"
#include "core/util/money.h"
#include "receipts/escpos.h"

namespace jxc::receipts {

namespace {

// The header table, the line table and the printed title for one kind of document.
struct Tables {
    const char* header;
    const char* lines;
    const char* title;
};

// Every kind other than Sale maps to the return tables.
Tables tablesOf(ReceiptKind kind) {
    return kind == ReceiptKind::Sale ? Tables{"yewuzhu", "yewuc", "销售小票"}
                                     : Tables{"th", "thc", "退货小票"};
}

// An empty code gives an empty name without running a query.
QString nameOf(db::Database& db, const char* table, const QString& code) {
    if (code.isEmpty()) return {};
    return db
        .scalar(
            QStringLiteral("select mingcheng from %1 where bianhao=?").arg(QLatin1String(table)),
            {code})
        .toString();
}

QString separator(int columns) {
    return QString(columns, u'-');
}

}  // namespace

// Returns nullopt when the header table has no row with that number.
std::optional<ReceiptDoc> readReceipt(db::Database& db, ReceiptKind kind, const QString& number) {
    const Tables t = tablesOf(kind);
    db::ResultSet h =
        db.open(QStringLiteral("select * from %1 where liushuihao=?").arg(QLatin1String(t.header)),
                {number});
    if (h.isEmpty()) return std::nullopt;
    h.first();
    ReceiptDoc d;
    d.kind = kind;
    d.number = number;
    d.date = h.asDate("riqi");
    d.staff = nameOf(db, "yewuyuan", h.asString("jbywybianhao"));
    d.quantity = h.asDouble("zshuliang");
    d.amount = h.asDouble("zjine");
    const double discount = h.asDouble("zhekou");
    // A stored discount of 0 means no discount and is read as 1, so composeReceipt prints no
    // discount line for it. The same holds for each line below.
    d.discount = discount == 0 ? 1 : discount;
    d.due = h.asDouble("yfjine");
    d.paid = h.asDouble("sfjine");
    // A null points column reads as 0.
    d.points = h.isNull("jifen") ? 0 : h.asDouble("jifen");
    // The document counts as a cash payment when the type text of its gscc account contains the
    // word for cash.
    d.cash =
        db.scalar(QStringLiteral("select leixing from gscc where bianhao=?"), {h.asString("gscc")})
            .toString()
            .contains(QStringLiteral("现金"));
    d.company = db.scalar(QStringLiteral("select userunitname from company")).toString();
    // Tenders are read only when table zfmx exists. Rows are filtered by the header table name as
    // well as the number, so a sale and a return sharing a number do not mix.
    if (db.tableExists(QStringLiteral("zfmx"))) {
        db::ResultSet parts = db.open(
            QStringLiteral("select zhmc,jine from zfmx where gl=? and liushuihao=? order by id"),
            {QString::fromLatin1(t.header), number});
        for (parts.first(); !parts.eof(); parts.next())
            d.tenders << qMakePair(parts.asString("zhmc"), parts.asDouble("jine"));
    }

    db::ResultSet c = db.open(
        QStringLiteral("select mingcheng,zbianhao,zhengjianlx,jifen from khinfo where bianhao=?"),
        {h.asString("khbianhao")});
    // When no customer row is found, the customer stays empty and showPoints stays false.
    if (!c.isEmpty()) {
        c.first();
        d.memberCard = c.asString("zbianhao");
        // A retail sale to the shop's retail customer without a card is a walk-in customer:
        // the receipt names nobody.
        const bool retailSale =
            kind == ReceiptKind::Sale && h.asString("sfpf") == QStringLiteral("零售");
        const bool walkIn = retailSale && d.memberCard.isEmpty() &&
                            c.asString("zhengjianlx") == QStringLiteral("零售客户");
        if (!walkIn) {
            d.customer = c.asString("mingcheng");
            d.totalPoints = c.asDouble("jifen");
            // Points are shown for a member card holder, or when this document itself earned
            // points.
            d.showPoints = !d.memberCard.isEmpty() || d.points != 0;
        }
    }

    db::ResultSet l = db.open(
        QStringLiteral("select l.*, (select mingcheng from sp where sp.bianhao=l.spbianhao) as "
                       "spmingcheng from %1 l where l.liushuihao=?")
            .arg(QLatin1String(t.lines)),
        {number});
    for (l.first(); !l.eof(); l.next()) {
        ReceiptLine line;
        line.name = l.asString("spmingcheng");
        // A line whose product has no name falls back to the product code.
        if (line.name.isEmpty()) line.name = l.asString("spbianhao");
        line.quantity = l.asDouble("shuliang");
        line.price = l.asDouble("danjia");
        const double lineDiscount = l.asDouble("zhekou");
        line.discount = lineDiscount == 0 ? 1 : lineDiscount;
        line.amount = l.asDouble("xjjine");
        // A carton sold as a carton reads "2箱 × 25.00", as the customer was told.
        if (l.columnIndex(QStringLiteral("dw")) >= 0 && !l.asString("dw").isEmpty()) {
            line.unit = l.asString("dw");
            line.quantity = l.asDouble("dwsl");
            line.price = l.asDouble("dwjia");
        }
        d.lines << line;
    }
    return d;
}

// The drawer pulse sits in the prefix, so the drawer opens once however many copies print. A
// copies setting of 0 or 1 gives one copy, and 3 gives three.
QByteArray composeReceipt(const ReceiptDoc& d, const ReceiptSettings& s, const QDateTime& printedAt,
                          bool reprint, bool openDrawer) {
    const int w = s.columns();
    const bool sale = d.kind == ReceiptKind::Sale;
    EscPos copy;
    // Double size doubles each character's width, so the company name is wrapped at half the
    // columns: 32 columns take 16.
    for (const QString& line : wrapToWidth(d.company, w / 2)) {
        copy.align(EscPos::Align::Centre).doubleSize(true).text(line);
    }
    copy.doubleSize(false).text(QString::fromUtf8(tablesOf(d.kind).title));
    copy.align(EscPos::Align::Left);
    copy.text(QStringLiteral("单号：") + d.number);
    const QString time = printedAt.time().toString(QStringLiteral("HH:mm"));
    // A first print shows the time (HH:mm) after the date. A reprint leaves the time off and adds
    // its own line with the reprint date and time.
    copy.text(QStringLiteral("日期：") + d.date.toString(QStringLiteral("yyyy-MM-dd")) +
              (reprint ? QString() : u' ' + time));
    if (reprint)
        copy.text(QStringLiteral("补打：") +
                  printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (!d.staff.isEmpty()) copy.text(QStringLiteral("收银员：") + d.staff);
    if (!d.customer.isEmpty())
        for (const QString& line : wrapToWidth(QStringLiteral("客户：") + d.customer, w))
            copy.text(line);
    copy.text(separator(w));
    for (const ReceiptLine& l : d.lines) {
        for (const QString& line : wrapToWidth(l.name, w))
            copy.text(line);
        QString figures =
            quantityText(l.quantity) + l.unit + QStringLiteral(" × ") + moneyText(l.price);
        if (l.discount != 1) figures += QStringLiteral(" 折扣") + quantityText(l.discount);
        // The amount sits flush right. When it cannot fit beside the figures, leftRight puts it on
        // a line of its own.
        for (const QString& line : leftRight(QStringLiteral("  ") + figures,
                                             QStringLiteral("= ") + moneyText(l.amount), w))
            copy.text(line);
    }
    copy.text(separator(w));
    const auto total = [&copy, w](const QString& label, const QString& value) {
        for (const QString& line : leftRight(label, value, w))
            copy.text(line);
    };
    total(QStringLiteral("数量"), quantityText(d.quantity));
    total(QStringLiteral("金额"), moneyText(d.amount));
    if (d.discount != 1) total(QStringLiteral("整单折扣"), quantityText(d.discount));
    // Only the amount-due row is printed in bold.
    copy.bold(true);
    total(sale ? QStringLiteral("应收") : QStringLiteral("应退"), moneyText(d.due));
    copy.bold(false);
    total(sale ? QStringLiteral("实收") : QStringLiteral("实退"), moneyText(d.paid));
    for (const auto& [account, part] : d.tenders)
        total(QStringLiteral("  ") + account, moneyText(part));
    // A tolerance of 0.00005 ignores rounding noise. For example, paid 100 against 86.5 due gives
    // a rest of 13.5, printed as change, while paid 80 against 100 due gives -20, printed as 20
    // still owed.
    const double rest = d.paid - d.due;
    if (rest > 0.00005)
        total(sale ? QStringLiteral("找零") : QStringLiteral("多退"), moneyText(rest));
    if (rest < -0.00005)
        total(sale ? QStringLiteral("欠款") : QStringLiteral("未退"), moneyText(-rest));
    if (d.showPoints) {
        copy.text(separator(w));
        if (!d.memberCard.isEmpty()) total(QStringLiteral("会员卡号"), d.memberCard);
        total(QStringLiteral("本次积分"), quantityText(d.points));
        total(QStringLiteral("累计积分"), quantityText(d.totalPoints));
    }
    copy.text(separator(w));
    if (!s.footer.isEmpty()) {
        copy.align(EscPos::Align::Centre);
        for (const QString& line : wrapToWidth(s.footer, w))
            copy.text(line);
    }
    copy.align(EscPos::Align::Centre);
    // The document number is printed as a QR code when the settings ask for one, and as a Code 128
    // barcode otherwise.
    if (s.qrCode)
        copy.qrCode(d.number);
    else
        copy.barcode128(d.number);
    copy.align(EscPos::Align::Left).feed(4);
    if (s.cut) copy.cut();

    EscPos job;
    job.initialise();
    if (openDrawer) job.drawerPulse();
    QByteArray bytes = job.bytes();
    for (int i = 0; i < std::max(1, s.copies); ++i)
        bytes += copy.bytes();
    return bytes;
}

// The dashes, the wide characters and the eights each fill exactly one line when s.columns()
// matches the paper, so the page shows at once whether the width setting is right.
QByteArray composeTestPage(const ReceiptSettings& s, const QString& company) {
    const int w = s.columns();
    EscPos page;
    page.initialise()
        .align(EscPos::Align::Centre)
        .doubleSize(true)
        .text(QStringLiteral("打印测试页"));
    page.doubleSize(false).align(EscPos::Align::Left);
    if (!company.isEmpty()) page.text(company);
    page.text(QStringLiteral("连接：") + s.target());
    page.text(QStringLiteral("纸宽：%1 毫米，每行 %2 列").arg(s.paperMm).arg(w));
    page.text(QString(w, u'-'));
    page.text(QString(w / 2, QChar(0x4E2D)));  // 中: every column of a line of wide characters
    page.text(QString(w, u'8'));
    for (const QString& line : leftRight(QStringLiteral("金额"), moneyText(1234.5), w))
        page.text(line);
    page.text(QString(w, u'-'));
    if (!s.footer.isEmpty()) page.align(EscPos::Align::Centre).text(s.footer);
    page.align(EscPos::Align::Left).feed(4);
    if (s.cut) page.cut();
    return page.bytes();
}

}  // namespace jxc::receipts
