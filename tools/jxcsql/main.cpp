// jxcsql: runs statements of the program's dialect on a database, for administrators.
//
//   jxcsql [--new] DATABASE [STATEMENT ...]
//   jxcsql --copy FROM TO
//
// DATABASE is a file, or a PostgreSQL server's libpq connection string ("dbname=shop",
// "service=shop", "postgresql://host/shop"). --new makes a new database with the schema and
// the delivered rows (a new file, or an empty server database). --copy moves every table and
// row from one database to another, either way between the engines, in one transaction on the
// target, checked before it commits; the target must hold no data.
//
// Each statement runs in turn; with none given, statements are read from standard input, one
// per line. A query prints a header line of column names and one line per row, separated by
// tabs. Any error prints the engine's text to standard error and ends with exit code 1.

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "core/db/copy.h"
#include "core/db/database.h"
#include "core/db/schema.h"

using namespace jxc::db;

namespace {

QString field(const QVariant& v, JetType type) {
    if (!v.isValid() || v.isNull()) return {};
    if (type == JetType::Currency) return QString::number(v.toDouble(), 'f', 4);
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString("yyyy-MM-dd");
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString("yyyy-MM-dd")
                                            : dt.toString("yyyy-MM-dd HH:mm:ss");
        }
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? "1" : "0";
        case QMetaType::QByteArray:
            return QString("<%1 bytes>").arg(v.toByteArray().size());
        default: {
            QString s = v.toString();
            // One row per line: tabs and line breaks inside a value would break the layout.
            s.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
            return s;
        }
    }
}

bool isQuery(const QString& sql) {
    const QString s = sql.trimmed();
    return s.startsWith("select", Qt::CaseInsensitive) || s.startsWith('(');
}

void run(Database& db, const QString& sql, QTextStream& out) {
    if (!isQuery(sql)) {
        db.exec(sql);
        return;
    }
    ResultSet rs = db.open(sql);
    out << rs.columnNames().join('\t') << '\n';
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << field(rs.value(c), rs.column(c).type);
        out << cells.join('\t') << '\n';
    }
    out.flush();
}

int usage() {
    std::fputs("用法: jxcsql [--new] 数据库 [语句 ...]\n      jxcsql --copy 源数据库 目标数据库\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool create = false;
    if (!args.isEmpty() && args.first() == "--copy") {
        if (args.size() != 3) return usage();
        try {
            Database from, to;
            from.openAny(args[1]);
            to.openAny(args[2], true);
            const QList<TableCopy> copied = copyDatabase(from, to);
            qint64 rows = 0;
            for (const TableCopy& t : copied)
                rows += t.rows;
            QTextStream(stdout)
                << QStringLiteral("已复制 %1 个表, %2 行\n").arg(copied.size()).arg(rows);
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    if (!args.isEmpty() && args.first() == "--new") {
        create = true;
        args.removeFirst();
    }
    if (args.isEmpty() || args.first().startsWith("--")) return usage();
    const QString file = args.takeFirst();
    QTextStream out(stdout);
    try {
        Database db;
        if (create && Database::isServerAddress(file)) {
            db.openServer(file);
            schema::createNewDatabase(db);
        } else if (create) {
            if (QFile::exists(file)) {
                std::fprintf(
                    stderr, "%s\n",
                    QStringLiteral("文件已经存在: %1").arg(file).toLocal8Bit().constData());
                return 1;
            }
            schema::createNewDatabase(file);
        }
        if (!db.isOpen()) db.openAny(file);
        if (!args.isEmpty()) {
            for (const QString& sql : args)
                run(db, sql, out);
        } else {
            QTextStream in(stdin);
            QString line;
            while (in.readLineInto(&line)) {
                if (line.trimmed().isEmpty()) continue;
                run(db, line, out);
            }
        }
    } catch (const DbError& e) {
        out.flush();
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
