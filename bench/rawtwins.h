/*
 * Hand-written SQLite versions of posting a credit sale and of deleting one, used as the cost
 * floor that the program's own path is timed against. RawStatements holds prepared statements by
 * the index that prepare returns. It binds doubles or text from an initializer list by position,
 * and writes one hash-chained journal entry per journal call. RawSale and RawReversal prepare all
 * their statements in the constructor, ending with prepareJournal. Each save or reverse then runs
 * inside one BEGIN IMMEDIATE … COMMIT, with the journal entry written last, so the entry commits
 * with the document. Statements are finalized in the destructor, so a twin must be destroyed
 * before its connection is closed.
 */
#pragma once
// The raw twins of a sale and of its deletion: the statements the posting and the reversal of a
// credit sale with points run, written for SQLite, prepared once and bound for every document,
// on a connection of their own. What they cost is the floor the program's own path is measured
// against. The number of a document is drawn the raw way too, in a transaction of its own as
// a window draws it. Each writes its journal entry as the program does (the chain's head read,
// the entry hashed with it, the entry and the new head written; a deletion's entry keeps the
// deleted rows as JSON), since every posting and deletion does.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <cstdio>
#include <ctime>
#include <variant>
#include <vector>

#include "documents/documentdata.h"

namespace jxc::bench {

// A journal entry as the program hashes it: its place, time, content, author and the previous
// hash, each field ended by a unit separator, hashed with SHA-256.
struct JournalEntry {
    // Member initializers run before this body, so user and station already hold their fixed
    // values when the field list below reads them.
    JournalEntry(qint64 place, const QByteArray& kind, const QByteArray& document,
                 const QByteArray& number, const QByteArray& partner, double amount,
                 const QByteArray& detail, const QByteArray& previous) {
        // The format yields 19 characters, such as "2026-12-12 09:30:00", so 32 bytes leave room
        // for the terminator.
        char text[32];
        const std::time_t now = std::time(nullptr);
        std::tm local;
        // The time is local, so the same moment gives a different text and hash under another time
        // zone.
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        time = text;
        char amountText[64];
        // Four fixed decimals make the hashed text depend only on the value: 385 becomes
        // "385.0000".
        std::snprintf(amountText, sizeof amountText, "%.4f", amount);
        QByteArray joined;
        joined.reserve(256 + detail.size());
        // Each of the eleven fields is followed by 0x1f, so changing the order, the separator or
        // any field changes every hash from this entry on.
        for (const QByteArray& f :
             {QByteArray::number(place), time, kind, document, number, partner,
              QByteArray(amountText), user, station, detail, previous}) {
            joined += f;
            joined += '\x1f';
        }
        // The 32-byte digest becomes 64 hex characters, stored as this entry's hash and read back
        // as the next entry's previous.
        hash = QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex();
    }
    QByteArray time;
    QByteArray user = "基准", station = "bench";
    QByteArray hash;
};

// Copying is deleted because two copies would each finalize the same statements in their
// destructors.
class RawStatements {
public:
    explicit RawStatements(sqlite3* db) : db_(db) {}
    ~RawStatements() {
        for (sqlite3_stmt* st : statements_)
            sqlite3_finalize(st);
    }
    RawStatements(const RawStatements&) = delete;
    RawStatements& operator=(const RawStatements&) = delete;

protected:
    using Value = std::variant<double, QByteArray>;
    // The returned index is the statement's only handle, and subclasses keep it in a member. A
    // statement that fails to prepare stops the program through qFatal.
    int prepare(const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db_));
        statements_.push_back(st);
        return int(statements_.size()) - 1;
    }
    static void bind(sqlite3_stmt* st, int i, const QByteArray& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as
        // lines[i].goods.toUtf8() may die right after binding.
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // The first parameter lets a caller bind leading parameters another way. journal binds
    // parameter 1 as an int64 and passes 2, so its eleven values land on parameters 2 to 12.
    void bindAll(sqlite3_stmt* st, std::initializer_list<Value> values, int first = 1) {
        int i = first - 1;
        for (const Value& v : values) {
            ++i;
            if (const double* d = std::get_if<double>(&v))
                sqlite3_bind_double(st, i, *d);
            else
                bind(st, i, std::get<QByteArray>(v));
        }
    }
    // Runs a statement, reading every value of every row it returns.
    void run(int index, std::initializer_list<Value> values) {
        // Bindings survive sqlite3_reset, so every call rebinds all parameters it uses by
        // position.
        sqlite3_stmt* st = statements_[size_t(index)];
        bindAll(st, values);
        // Reading each column as text puts the conversion cost into the measurement. The reset
        // then readies the statement for its next run without preparing it again.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }
    sqlite3_stmt* statement(int index) const { return statements_[size_t(index)]; }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db_));
    }

    // The journal's statements, prepared by a twin that writes entries.
    void prepareJournal() {
        // The single head row with id 1 holds the last entry's place and hash.
        journalHead_ = prepare("select xh,hash from czrztou where id=1");
        journalEntry_ = prepare(
            "insert into czrz(xh,sj,lx,dj,djh,dw,je,czy,gzz,nr,qhash,hash) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?)");
        journalNewHead_ = prepare("update czrztou set xh=?,hash=? where id=1");
    }

    // One entry after the chain's head, written as the program writes it (JournalEntry).
    void journal(const QByteArray& kind, const QByteArray& document, const QByteArray& number,
                 const QByteArray& partner, double amount, const QByteArray& detail) {
        // With no head row, the entry gets place 1 and an empty previous hash.
        sqlite3_stmt* head = statement(journalHead_);
        sqlite3_int64 place = 1;
        QByteArray previous;
        if (sqlite3_step(head) == SQLITE_ROW) {
            place = sqlite3_column_int64(head, 0) + 1;
            // The column text is only valid until the reset below, so it is copied into previous
            // first.
            previous = reinterpret_cast<const char*>(sqlite3_column_text(head, 1));
        }
        sqlite3_reset(head);
        // For a head of (41, H), the entry takes place 42 and is hashed with H.
        const JournalEntry e(place, kind, document, number, partner, amount, detail, previous);
        const QByteArray &time = e.time, &user = e.user, &station = e.station, &hash = e.hash;
        sqlite3_stmt* entry = statement(journalEntry_);
        sqlite3_bind_int64(entry, 1, place);
        // The amount stays a double here, while the hash used its four-decimal text.
        bindAll(entry,
                {QByteArray(time), kind, document, number, partner, amount, user, station, detail,
                 previous, hash},
                2);
        sqlite3_step(entry);
        sqlite3_reset(entry);
        // The head is updated last, so the next call reads this entry's place and hash. All three
        // writes belong to the caller's open transaction.
        sqlite3_stmt* newHead = statement(journalNewHead_);
        sqlite3_bind_int64(newHead, 1, place);
        bind(newHead, 2, hash);
        sqlite3_step(newHead);
        sqlite3_reset(newHead);
    }

    sqlite3* db_;

private:
    std::vector<sqlite3_stmt*> statements_;
    int journalHead_ = -1, journalEntry_ = -1, journalNewHead_ = -1;
};

// A credit sale: the number, the checks, the goods' points, the points movement, the header, the
// customer's totals and ledger row, the netting read, the fund movement, the lines and their
// stock.
class RawSale : public RawStatements {
public:
    // The IN list gets exactly lineCount markers, and save binds one per line, so each save
    // expects that many lines.
    RawSale(sqlite3* db, int lineCount) : RawStatements(db) {
        number_ = prepare("insert into tceshi(t) values('1')");
        exists_ = prepare("select count(*) from yewuzhu where liushuihao=?");
        warehouse_ = prepare("select count(*) from ck where bianhao=?");
        QByteArray marks = "?";
        for (int i = 1; i < lineCount; ++i)
            marks += ",?";
        goods_ = prepare("select bianhao,jifen,sfjkc from sp where bianhao in (" + marks + ")");
        points_ = prepare(
            "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) "
            "values(?,?,?,?,?,?,?,?)");
        customerPoints_ =
            prepare("update khinfo set jifen=iif(jifen is null,0,jifen)+? where bianhao=?");
        header_ = prepare(
            "insert into yewuzhu(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,"
            "jbywybianhao,zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,"
            "beizhu,sfpf,djzhuangtai,sfshangchuan,jifen) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        customer_ = prepare(
            "update khinfo set jiesuanje=iif(jiesuanje is null,0,jiesuanje)+?,"
            "qiankuanje=iif(qiankuanje is null,0,qiankuanje)+? where bianhao=?");
        ledger_ = prepare(
            "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) "
            "values(?,?,?,?,?,?,?)");
        balances_ = prepare("select qiankuanje,yucunje from khinfo where bianhao=?");
        movement_ = prepare(
            "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values(?,?,?,?,?,?,?,?)");
        account_ = prepare("update gscc set jine=jine+? where bianhao=?");
        line_ = prepare(
            "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,zhekou,shuliang,xjjine,"
            "ywybianhao,khbianhao,xsrq,xh,xhsl,avgprice,sfpf,zdyms,tcds) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        stock_ = prepare(
            "update kc set kcshuliang=iif(kcshuliang is null,0,kcshuliang)-? "
            "where spbianhao=? and ckbianhao=?");
        prepareJournal();
    }

    // A number drawn and committed on its own.
    QString drawNumber(const char* prefix) {
        // It runs outside save's transaction, in autocommit, so each number is committed at once.
        // A new rowid of 17 with prefix "XS" gives "XS17".
        sqlite3_stmt* st = statement(number_);
        sqlite3_step(st);
        sqlite3_reset(st);
        return QString::fromLatin1(prefix) + QString::number(sqlite3_last_insert_rowid(db_));
    }

    // Saves the sale of h and lines: h.owed > 0 is owed by the customer, every goods item earns
    // its points.
    void save(const documents::DocumentHeader& h, const QList<documents::DocumentLine>& lines) {
        // These UTF-8 copies stay alive for the whole transaction. The date is ISO, such as
        // "2026-12-12".
        const QByteArray no = h.number.toUtf8(), customer = h.partner.toUtf8(),
                         warehouse = h.warehouse.toUtf8(), staff = h.staff.toUtf8(),
                         account = h.account.toUtf8(), day = h.date.toString(Qt::ISODate).toUtf8(),
                         way = h.salesWay.toUtf8();
        // IMMEDIATE takes the write lock at the start, so no later statement waits to upgrade it.
        exec("BEGIN IMMEDIATE");
        run(exists_, {no});
        run(warehouse_, {warehouse});
        // Points add each matching goods row's jifen once, whatever its quantity. A code repeated
        // across lines matches one row and counts once.
        double points = 0, quantity = 0, total = 0;
        {
            sqlite3_stmt* st = statement(goods_);
            for (int i = 0; i < lines.size(); ++i)
                bind(st, i + 1, lines[i].goods.toUtf8());
            while (sqlite3_step(st) == SQLITE_ROW)
                points += sqlite3_column_double(st, 1);  // one of each goods item
            sqlite3_reset(st);
        }
        // Twenty lines of quantity 2 and amount 20 give a quantity of 40 and a total of 400.
        for (const documents::DocumentLine& l : lines) {
            quantity += l.quantity;
            total += l.amount;
        }
        run(points_, {customer, staff, day, points, "销售", no, "增加", no});
        run(customerPoints_, {points, customer});
        // Values bind by position to the 22 columns. The 9th to 12th are total, due, paid and
        // owed, the 17th is total minus due (400 − 400 = 0), and the last is the points.
        run(header_, {"FD1",         no,    "",     day,    customer, warehouse, staff,   quantity,
                      total,         h.due, h.paid, h.owed, 1.0,      0.0,       account, "处理",
                      total - h.due, "",    way,    h.owed, "",       points});
        // The customer's settled total grows by what was paid and the debt grows by what is owed:
        // 385 and 15.
        run(customer_, {h.paid, h.owed, customer});
        run(ledger_, {day, customer, staff, "加欠款，减应付", h.owed, no, "销售"});
        // The balances are read only for the cost of the read; nothing is kept.
        run(balances_, {customer});
        run(movement_,
            {account, h.paid, "客户欠款销售", staff, h.partnerName.toUtf8(), "yewuzhu", no, day});
        run(account_, {h.paid, account});
        // Each line is inserted, then its goods' stock in the header's warehouse drops by the
        // line's quantity.
        for (const documents::DocumentLine& l : lines) {
            const QByteArray goods = l.goods.toUtf8();
            run(line_, {no, goods, warehouse, l.price, l.discount, l.quantity, l.amount, staff,
                        customer, day, "", 1.0, l.avgPrice, way, "", 0.0});
            run(stock_, {l.quantity, goods, warehouse});
        }
        // The entry, and one more had any line been sold below its cost.
        bool below = false;
        // With price 10, discount 1 and average 6, 10 is not below 5.99995, so the line does not
        // count. The 0.00005 margin keeps rounding noise from counting.
        for (const documents::DocumentLine& l : lines)
            below = below || (l.avgPrice > 0 && l.price * l.discount < l.avgPrice - 0.00005);
        benchmark::DoNotOptimize(below);
        // The detail is the line count and "行", such as "20 行". It is written before COMMIT, so
        // the sale and its entry commit together.
        journal("保存单据", "销售单", no, h.partnerName.toUtf8(), total,
                QByteArray::number(lines.size()) + " 行");
        exec("COMMIT");
    }

private:
    int number_, exists_, warehouse_, goods_, points_, customerPoints_, header_, customer_, ledger_,
        balances_, movement_, account_, line_, stock_;
};

// The deletion of a sale: the header and lines read, the customer's totals and points, the
// netting read, the account, the goods' facts, the stock of each line and the five deletes.
class RawReversal : public RawStatements {
public:
    // As in RawSale, the goods IN list has lineCount markers, one per line of the sale being
    // deleted.
    RawReversal(sqlite3* db, int lineCount) : RawStatements(db) {
        header_ = prepare("select * from yewuzhu where liushuihao=?");
        lines_ = prepare("select * from yewuc where liushuihao=?");
        customer_ = prepare(
            "update khinfo set jiesuanje=iif(jiesuanje is null,0,jiesuanje)-?,"
            "qiankuanje=iif(qiankuanje is null,0,qiankuanje)-?,"
            "jifen=iif(jifen is null,0,jifen)-? where bianhao=?");
        balances_ = prepare("select qiankuanje,yucunje,mingcheng from khinfo where bianhao=?");
        account_ = prepare("update gscc set jine=jine-? where bianhao=?");
        QByteArray marks = "?";
        for (int i = 1; i < lineCount; ++i)
            marks += ",?";
        goods_ = prepare("select bianhao,jifen,sfjkc from sp where bianhao in (" + marks + ")");
        stock_ = prepare(
            "update kc set kcshuliang=iif(kcshuliang is null,0,kcshuliang)+? "
            "where spbianhao=? and ckbianhao=?");
        deleteHeader_ = prepare("delete from yewuzhu where liushuihao=?");
        deleteLines_ = prepare("delete from yewuc where liushuihao=?");
        deleteLedger_ = prepare("delete from khhk where caozuo=?");
        deleteMovement_ = prepare("delete from gsccmx where gl=? and lsh=?");
        deletePoints_ = prepare("delete from jfmx where djh=?");
        prepareJournal();
    }

    // Every amount it undoes is read back from the stored header, not taken from the caller.
    void reverse(const QString& number) {
        const QByteArray no = number.toUtf8();
        exec("BEGIN IMMEDIATE");
        QByteArray customer, account;
        double paid = 0, owed = 0, points = 0, total = 0;
        // The deleted rows, kept in the journal as JSON.
        QByteArray kept = "{\"headerTable\":\"yewuzhu\",\"header\":[";
        {
            sqlite3_stmt* st = statement(header_);
            bind(st, 1, no);
            // If no header is found, customer and account stay empty, paid, owed, points and total
            // stay 0, and the header array stays empty.
            if (sqlite3_step(st) == SQLITE_ROW) {
                appendJsonRow(kept, st);
                // Header columns are matched by name without regard to case, so their order in
                // select * does not matter.
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const char* name = sqlite3_column_name(st, c);
                    if (!qstricmp(name, "khbianhao"))
                        customer = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    else if (!qstricmp(name, "gscc"))
                        account = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    else if (!qstricmp(name, "sfjine"))
                        paid = sqlite3_column_double(st, c);
                    else if (!qstricmp(name, "qkjine"))
                        owed = sqlite3_column_double(st, c);
                    else if (!qstricmp(name, "jifen"))
                        points = sqlite3_column_double(st, c);
                    else if (!qstricmp(name, "zjine"))
                        total = sqlite3_column_double(st, c);
                }
            }
            sqlite3_reset(st);
        }
        kept += "],\"lineTable\":\"yewuc\",\"lines\":[";
        struct Line {
            QByteArray goods, warehouse;
            double quantity;
        };
        std::vector<Line> lines;
        {
            sqlite3_stmt* st = statement(lines_);
            bind(st, 1, no);
            // Line fields are taken by position: columns 1, 2 and 4 of yewuc are the goods, the
            // warehouse and the quantity.
            while (sqlite3_step(st) == SQLITE_ROW) {
                // A comma goes before every row but the first, keeping the lines array valid JSON.
                if (!lines.empty()) kept += ',';
                appendJsonRow(kept, st);
                lines.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                 sqlite3_column_double(st, 4)});
            }
            sqlite3_reset(st);
        }
        // kept now reads {"headerTable":"yewuzhu","header":[…],"lineTable":"yewuc","lines":[…]}.
        kept += "]}";
        // Paid, owed and points are subtracted, undoing the totals and points that the save added.
        run(customer_, {paid, owed, points, customer});
        QByteArray name;
        {
            sqlite3_stmt* st = statement(balances_);
            bind(st, 1, customer);
            // The customer's name goes into the journal; if it is empty, the code is used instead.
            if (sqlite3_step(st) == SQLITE_ROW)
                name = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            sqlite3_reset(st);
        }
        run(account_, {paid, account});
        {
            sqlite3_stmt* st = statement(goods_);
            for (size_t i = 0; i < lines.size(); ++i)
                bind(st, int(i) + 1, lines[i].goods);
            while (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            sqlite3_reset(st);
        }
        // Stock is returned to each line's own warehouse, by that line's quantity.
        for (const Line& l : lines)
            run(stock_, {l.quantity, l.goods, l.warehouse});
        // The five deletes key on the number: the ledger by caozuo, and the fund movement by gl
        // "yewuzhu" together with lsh.
        run(deleteHeader_, {no});
        run(deleteLines_, {no});
        run(deleteLedger_, {no});
        run(deleteMovement_, {"yewuzhu", no});
        run(deletePoints_, {no});
        // The entry follows the deletes and precedes COMMIT, with the header's total as its
        // amount.
        journal("删除单据", "销售单", no, name.isEmpty() ? customer : name, total, kept);
        exec("COMMIT");
    }

private:
    // A row as a JSON object keyed by its columns' names in lower case.
    static void appendJsonRow(QByteArray& out, sqlite3_stmt* st) {
        out += '{';
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (c > 0) out += ',';
            appendJsonText(out, QByteArray(sqlite3_column_name(st, c)).toLower());
            out += ':';
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    out += "null";
                    break;
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    // Integers and floats both pass through a double at shortest form: 15 gives
                    // "15" and 385.5 gives "385.5".
                    out += QByteArray::number(sqlite3_column_double(st, c), 'g',
                                              QLocale::FloatingPointShortest);
                    break;
                default:
                    appendJsonText(
                        out, QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                        sqlite3_column_bytes(st, c)));
            }
        }
        out += '}';
    }
    static void appendJsonText(QByteArray& out, const QByteArray& text) {
        out += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
        out += '"';
    }

    int header_, lines_, customer_, balances_, account_, goods_, stock_, deleteHeader_,
        deleteLines_, deleteLedger_, deleteMovement_, deletePoints_;
};

}  // namespace jxc::bench
