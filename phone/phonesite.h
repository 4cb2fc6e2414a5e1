#pragma once
// The pages read from a phone, independent of the sockets they come through: a request in, a
// response out. Every page needs a session and the permission of the window that shows the
// same data; nothing here ever writes to the books (the connections it reads through cannot).

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "phone/sessions.h"

namespace jxc::db {
class Database;
}

namespace jxc::phone {

struct Request {
    QByteArray method;  // GET, POST, ...
    QString path;       // decoded, without the query
    QList<QPair<QString, QString>> query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    // Came over the plain loopback listener (no TLS): its cookie cannot be Secure.
    bool plain = false;
};

struct Response {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
    void add(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
};

// The headers every answer carries, the server's own refusals included: no script, no style
// or picture from elsewhere, no frames, no guessing of content types, not kept in a cache.
void addSecurityHeaders(Response& r);

// Read-only connections to the books, one per request at a time; a connection that failed is
// dropped and a new one opened for the next request.
class ReaderPool {
public:
    explicit ReaderPool(QString database);
    ~ReaderPool();
    class Lease {
    public:
        Lease(ReaderPool& pool, std::unique_ptr<db::Database> db);
        ~Lease();
        Lease(Lease&&) = default;
        db::Database& operator*() { return *db_; }
        // The connection failed: it goes away instead of back into the pool.
        void discard() { ok_ = false; }

    private:
        ReaderPool* pool_;
        std::unique_ptr<db::Database> db_;
        bool ok_ = true;
    };
    // Throws db::DbError when no connection can be opened.
    Lease acquire();

private:
    QString database_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<db::Database>> free_;
};

class Site {
public:
    struct Options {
        QString database;  // the file, or the server's connection string
        ClockFn clock;     // sessions and lock-outs; the system's steady clock when empty
        std::function<QDate()> today;  // the current date when empty
        QString settingsFile;          // data/sys.ini, where the automatic backups' state is kept
    };
    explicit Site(Options options);
    ~Site();

    // Answers one request; never throws.
    Response handle(const Request& request);

    Sessions& sessions() { return sessions_; }
    // Runs before each request is answered, on the thread that answers it (tests use it to
    // hold a request while they look at the rest of the program).
    std::function<void(const Request&)> onRequest;

    static constexpr const char* kCookie = "jxc_session";

private:
    Response route(const Request& request);
    Response login(const Request& request);
    Response logout(const Request& request);
    Response page(const Request& request, const Session& session);
    Response staticFile(const QString& path);
    Response render(db::Database& db, int status, const QString& page, const QString& title,
                    const QString& content, const Session* session, const struct Access* access);
    Response message(int status, const QString& title, const QString& text,
                     const Session* session = nullptr);
    Response redirect(const QString& to);
    QString companyName(db::Database& db);
    QDate today() const;

    Options options_;
    Sessions sessions_;
    ReaderPool readers_;
    // One password check at a time: each takes tens of megabytes for a moment.
    std::mutex passwordCheck_;
    QHash<QString, std::string> templates_;
};

}  // namespace jxc::phone
