#pragma once
// The shop of the posting tests, with a stock row for every goods item in both warehouses and
// sized stock, and a dump of the database that compares what the program compares.

#include <QHash>
#include <QSet>
#include <cmath>

#include "documents/reversals.h"
#include "documents/tests/posting/fixture.h"

namespace jxc::test {

class ReversalFixture : public PostingFixture {
protected:
    // Every row of every table as text, sorted, with real numbers on the four decimals the
    // program keeps money and averages to. The number counter (tceshi) and the journal (czrz and
    // its head) are left out: a deletion never gives a number back, and is itself journalled.
    // withCounters false leaves out the counter columns (id) too, for comparing two histories that
    // wrote the same rows in another order. The average cost of the goods in averagesLeftOut shows
    // as "*" (see averages()).
    QStringList stateOf(bool withCounters = true, const QStringList& averagesLeftOut = {}) {
        QStringList rows;
        for (const QString& table : db().tables()) {
            if (table == QLatin1String("tceshi") || table.startsWith(QLatin1String("czrz")))
                continue;
            db::ResultSet rs = db().open("select * from " + table);
            const bool goods = table == QLatin1String("sp");
            QSet<QString> counters;
            for (const db::ColumnInfo& c : db().columns(table))
                if (c.type == db::JetType::AutoNumber) counters.insert(c.name.toLower());
            for (rs.first(); !rs.eof(); rs.next()) {
                const bool averageLeftOut =
                    goods && averagesLeftOut.contains(rs.asString("bianhao"));
                QStringList values;
                for (int c = 0; c < rs.columnCount(); ++c) {
                    if (!withCounters && counters.contains(rs.column(c).name.toLower())) continue;
                    const QVariant v = rs.value(c);
                    if (averageLeftOut &&
                        rs.column(c).name.compare("avgPrice", Qt::CaseInsensitive) == 0)
                        values << "*";
                    else if (v.typeId() == QMetaType::Double)
                        values << QString::number(std::round(v.toDouble() * 10000) / 10000 + 0.0,
                                                  'f', 4);
                    else
                        values << v.toString();
                }
                rows << table + ": " + values.join('|');
            }
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The average cost of every goods item.
    QHash<QString, double> averages() {
        QHash<QString, double> out;
        db::ResultSet rs = db().open("select bianhao,avgPrice from sp");
        for (rs.first(); !rs.eof(); rs.next())
            out.insert(rs.asString("bianhao"), rs.asDouble("avgPrice"));
        return out;
    }

    // The difference of two states, for a readable failure.
    static QString difference(const QStringList& expected, const QStringList& actual) {
        QStringList out;
        for (const QString& row : expected)
            if (!actual.contains(row)) out << "- " + row;
        for (const QString& row : actual)
            if (!expected.contains(row)) out << "+ " + row;
        return out.join('\n');
    }
};

}  // namespace jxc::test
