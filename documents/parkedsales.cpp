/*
 * Keeps a sales window's unsaved lines in the gdxs table, filed under a workstation name, so they
 * can be listed and taken back later. park turns the whole row list into QDataStream bytes, stores
 * them as base64 in neirong, and writes summary columns next to it (date, label, customer,
 * warehouse, line count, amount). list and listRows read only this workstation's summaries, newest
 * first. take reads the stored text and deletes its row in one transaction, then decodes it.
 * rowsOf turns a line set into rows for park, and restoreRows appends taken rows back into a line
 * set.
 */
#include "documents/parkedsales.h"

#include <QDataStream>
#include <QIODevice>
#include <QSysInfo>

#include "core/db/database.h"
#include "core/db/resultset.h"
#include "core/db/schema.h"
#include "core/util/money.h"

namespace jxc::documents {

namespace {

// Only ensureTable uses this name; every SQL text below spells gdxs itself, so the two must change
// together.
const QString kTable = QStringLiteral("gdxs");

// The lines in a form the program reads back exactly, types included (dates, numbers, texts).
QString encode(const QList<ParkedRow>& rows) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // encode and decode must use the same stream version, or stored rows no longer read back.
    out.setVersion(QDataStream::Qt_6_0);
    out << rows;
    return QString::fromLatin1(bytes.toBase64());
}

QList<ParkedRow> decode(const QString& text) {
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    QList<ParkedRow> rows;
    in >> rows;
    // A damaged or cut-short text gives an empty list, not partial rows, so take returns nothing,
    // as it does for a sale that is gone.
    return in.status() == QDataStream::Ok ? rows : QList<ParkedRow>{};
}

// Reads one column of a row as text; a column the row lacks gives an empty string.
QString lower(const ParkedRow& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}

}  // namespace

ParkedSales::ParkedSales(db::Database& db, QString workstation)
    : db_(db),
      workstation_(workstation.isEmpty() ? QSysInfo::machineHostName() : std::move(workstation)) {}

QList<ParkedRow> ParkedSales::rowsOf(const db::ResultSet& lines) {
    db::ResultSet rs = lines;
    QList<ParkedRow> rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        ParkedRow row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row.insert(rs.column(c).name.toLower(), rs.valueAt(r, c));
        rows << row;
    }
    return rows;
}

int ParkedSales::park(const QList<ParkedRow>& rows, const QString& customerName,
                      const QString& user, const QDateTime& when) {
    if (rows.isEmpty()) return 0;
    double amount = 0;
    for (const ParkedRow& row : rows)
        amount += row.value(QStringLiteral("xjjine")).toDouble();
    const QString label = customerName.isEmpty()
                              ? QStringLiteral("散客 ") + when.toString(QStringLiteral("HH:mm"))
                              : customerName;
    db::schema::ensureTable(db_, kTable);
    db::Transaction tx(db_);
    db_.exec(QStringLiteral("insert into gdxs(riqi,zhanzhao,czy,mingcheng,khbianhao,ckbianhao,"
                            "hangshu,jine,neirong) values(?,?,?,?,?,?,?,?,?)"),
             {when, workstation_, user, label, lower(rows.first(), "khbianhao"),
              lower(rows.first(), "ckbianhao"), int(rows.size()), moneyOf(moneyText(amount)),
              encode(rows)});
    // Read inside the same transaction, and filtered by workstation, so another workstation's
    // insert is never returned.
    const int id =
        db_.scalar(QStringLiteral("select max(id) from gdxs where zhanzhao=?"), {workstation_})
            .toInt();
    tx.commit();
    return id;
}

db::ResultSet ParkedSales::listRows() const {
    db::schema::ensureTable(db_, kTable);
    return db_.open(
        QStringLiteral("select id,riqi,mingcheng,khbianhao,ckbianhao,hangshu,jine from gdxs "
                       "where zhanzhao=? order by id desc"),
        {workstation_});
}

QList<ParkedSale> ParkedSales::list() const {
    db::ResultSet rs = listRows();
    QList<ParkedSale> out;
    for (rs.first(); !rs.eof(); rs.next()) {
        ParkedSale s;
        s.id = rs.asInt("id");
        s.when = rs.value("riqi").toDateTime();
        s.label = rs.asString("mingcheng");
        s.customer = rs.asString("khbianhao");
        s.warehouse = rs.asString("ckbianhao");
        s.lineCount = rs.asInt("hangshu");
        s.amount = rs.asDouble("jine");
        out << s;
    }
    return out;
}

QList<ParkedRow> ParkedSales::take(int id) {
    db::schema::ensureTable(db_, kTable);
    db::Transaction tx(db_);
    const QString text =
        db_.scalar(QStringLiteral("select neirong from gdxs where id=?"), {id}).toString();
    // Only the window whose delete removes the row has it: another that read it at the same
    // moment finds nothing deleted and takes nothing.
    if (text.isEmpty() || db_.exec(QStringLiteral("delete from gdxs where id=?"), {id}) != 1)
        return {};
    // Reached only when exactly one row was deleted; the early return above leaves without
    // committing.
    tx.commit();
    return decode(text);
}

void ParkedSales::discard(int id) {
    db::schema::ensureTable(db_, kTable);
    db_.exec(QStringLiteral("delete from gdxs where id=?"), {id});
}

int restoreRows(const QList<ParkedRow>& rows, db::ResultSet& lines) {
    for (const ParkedRow& row : rows) {
        // Every row becomes a new record; keys with no matching column in the set are dropped.
        lines.append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (lines.columnIndex(it.key()) >= 0) lines.setValue(it.key(), it.value());
        lines.post();
    }
    return int(rows.size());
}

QString earlierParkedSalesNotice(ParkedSales& store, const QDate& today) {
    QStringList earlier;
    for (const ParkedSale& s : store.list())
        if (s.when.date() < today)
            earlier << QStringLiteral("%1（%2）")
                           .arg(s.label, s.when.toString(QStringLiteral("MM-dd HH:mm")));
    if (earlier.isEmpty()) return {};
    return QStringLiteral("本机有 %1 张以前临时保存的销售单：%2。可在销售单中按“取单”取回。")
        .arg(earlier.size())
        .arg(earlier.join(QStringLiteral("、")));
}

}  // namespace jxc::documents
