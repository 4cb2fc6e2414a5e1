/*
 * Turns one Request into one Response for the phone pages. handle() wraps route() in catch-all
 * handlers and adds the security headers to every answer. route() serves the stylesheet and the
 * login and logout POSTs, then looks up the session cookie in Sessions. After that, page() reads
 * the user's Access and figures through a leased read-only connection and fills a mustache
 * template. Each HTML page is a page template rendered into the "layout" template; both are loaded
 * once from Qt resources in the constructor. ReaderPool lends one connection per lease and takes
 * it back when the lease is destroyed.
 */
#include "phone/phonesite.h"

#include <kainjow/mustache.hpp>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include "core/db/database.h"
#include "core/util/inifile.h"
#include "core/util/money.h"
#include "phone/phonedata.h"
#include "security/users.h"
#include "shell/autobackup.h"

namespace jxc::phone {

namespace mst = kainjow::mustache;

// Names are compared without regard to case, and the first match wins. The result is empty when
// the header is absent.
QByteArray Response::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

void addSecurityHeaders(Response& r) {
    r.add("Content-Security-Policy",
          "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
          "frame-ancestors 'none'; base-uri 'none'");
    r.add("X-Content-Type-Options", "nosniff");
    r.add("X-Frame-Options", "DENY");
    r.add("Referrer-Policy", "same-origin");
    // A handler's own Cache-Control is kept. For example, staticFile's "private, max-age=3600"
    // stays, and only answers without one get no-store.
    if (r.header("Cache-Control").isEmpty()) r.add("Cache-Control", "no-store");
}

// ---------------------------------------------------------------------------------------------
// ReaderPool

ReaderPool::ReaderPool(QString database) : database_(std::move(database)) {}

ReaderPool::~ReaderPool() = default;

ReaderPool::Lease::Lease(ReaderPool& pool, std::unique_ptr<db::Database> db)
    : pool_(&pool), db_(std::move(db)) {}

// A connection goes back to the free list only if it is still held (a moved-from lease has none),
// was not discarded, and is not inside an open transaction. Any other connection is destroyed
// together with the lease.
ReaderPool::Lease::~Lease() {
    if (!db_ || !pool_) return;
    if (!ok_ || db_->transactionDepth() > 0) return;
    std::lock_guard lock(pool_->mutex_);
    pool_->free_.push_back(std::move(db_));
}

// Reuses the most recently returned connection while holding the mutex. A new connection is opened
// after the lock is released, so a slow open does not hold up other requests. free_ grows to the
// largest number of leases that were out at the same time.
ReaderPool::Lease ReaderPool::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            auto db = std::move(free_.back());
            free_.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    auto db = std::make_unique<db::Database>();
    // If this open throws, no lease exists and nothing is added to the pool.
    db->openReadOnly(database_);
    return Lease(*this, std::move(db));
}

// ---------------------------------------------------------------------------------------------
// Site

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

QString money(double v) {
    return moneyText(v);
}

// Sets a text that the template shows only when there is one (an empty text would still count
// as present to the template).
void setIf(mst::data& d, const char* key, const QString& value) {
    if (!value.isEmpty()) d.set(key, s(value));
}

QString quantity(double v) {
    return quantityText(v);
}

QString queryValue(const QList<QPair<QString, QString>>& query, const QString& key) {
    for (const auto& q : query)
        if (q.first == key) return q.second;
    return {};
}

// The value of one cookie of the request.
QString cookie(const Request& r, const QByteArray& name) {
    // Only one "cookie" header is read. Parts are split on ';' and trimmed, so "a=1;
    // jxc_session=abc" yields "abc". Matching on name plus '=' keeps a cookie named "jxc_session2"
    // from matching.
    const QByteArray all = r.headers.value("cookie");
    for (QByteArray part : all.split(';')) {
        part = part.trimmed();
        if (part.startsWith(name + '=')) return QString::fromLatin1(part.mid(name.size() + 1));
    }
    return {};
}

// A form posted as application/x-www-form-urlencoded.
QList<QPair<QString, QString>> formFields(const QByteArray& body) {
    QByteArray b = body;
    // In form encoding '+' stands for a space, but QUrlQuery leaves it as '+'. It is turned into
    // %20 before decoding, while a real plus sent as %2B still decodes to '+'.
    b.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(b)).queryItems(QUrl::FullyDecoded);
}

// A POST may come only from the pages themselves: a browser names the page it comes from, and
// that must be this very server.
bool sameOrigin(const Request& r) {
    QByteArray from = r.headers.value("origin");
    if (from.isEmpty()) from = r.headers.value("referer");
    // A request that names neither Origin nor Referer is accepted.
    if (from.isEmpty()) return true;
    const QUrl url(QString::fromLatin1(from));
    const QByteArray host = r.headers.value("host");
    if (!url.isValid() || host.isEmpty()) return false;
    QString authority = url.host();
    if (url.port() > 0) authority += ':' + QString::number(url.port());
    return authority.compare(QString::fromLatin1(host), Qt::CaseInsensitive) == 0;
}

// One phone page: its URL path, the id that also names its template, the heading, and the Access
// test that decides whether a user may see it.
struct PageInfo {
    const char* path;
    const char* id;
    const char* title;
    const char* tab;  // the short name in the row of tabs, which fits a phone's width
    bool (*allowed)(const Access&);
};
// The order here is both the order of the tabs and the order in which firstPage tries the pages.
const PageInfo kPages[] = {
    {"/today", "today", "今日营业", "今日", [](const Access& a) { return a.today(); }},
    {"/goods", "goods", "商品查询", "商品", [](const Access& a) { return a.goods(); }},
    {"/alarm", "alarm", "库存报警", "报警", [](const Access& a) { return a.alarm; }},
    {"/partners", "partners", "往来欠款", "欠款", [](const Access& a) { return a.partners(); }},
    {"/documents", "documents", "最近单据", "单据",
     [](const Access& a) { return !a.documents.isEmpty(); }},
    {"/unusual", "unusual", "今日异常", "异常", [](const Access& a) { return a.journal; }},
};

const PageInfo* pageOf(const QString& path) {
    for (const PageInfo& p : kPages)
        if (path == QLatin1String(p.path)) return &p;
    return nullptr;
}

QString firstPage(const Access& a) {
    for (const PageInfo& p : kPages)
        if (p.allowed(a)) return QString::fromLatin1(p.path);
    // This fallback applies when the user may see no page at all; page() then answers 403 on it.
    return QStringLiteral("/today");
}

// plain drops Secure, because the loopback listener has no TLS. end adds Max-Age=0, and with an
// empty token this tells the browser to delete the cookie.
QByteArray sessionCookie(const QString& token, bool plain, bool end) {
    QByteArray c =
        QByteArray(Site::kCookie) + '=' + token.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
    if (!plain) c += "; Secure";
    if (end) c += "; Max-Age=0";
    return c;
}

}  // namespace

// A template whose resource cannot be opened is skipped. templates_.value() then gives an empty
// string, and the page renders as empty.
Site::Site(Options options)
    : options_(std::move(options)), sessions_(options_.clock), readers_(options_.database) {
    for (const char* name : {"layout", "login", "today", "goods", "alarm", "partners", "documents",
                             "unusual", "message"}) {
        QFile f(QStringLiteral(":/phone/web/%1.html").arg(QLatin1String(name)));
        if (f.open(QIODevice::ReadOnly))
            templates_.insert(QString::fromLatin1(name), f.readAll().toStdString());
    }
}

Site::~Site() = default;

QDate Site::today() const {
    return options_.today ? options_.today() : QDate::currentDate();
}

// onRequest runs inside the try, so if it throws the answer becomes a 500. A DbError becomes a 503
// that shows the database's message, and any other std::exception becomes a 500.
Response Site::handle(const Request& request) {
    Response r;
    try {
        if (onRequest) onRequest(request);
        r = route(request);
    } catch (const db::DbError& e) {
        r = message(503, QStringLiteral("暂时不能查看"),
                    QStringLiteral("读取数据失败：") + e.message());
    } catch (const std::exception&) {
        r = message(500, QStringLiteral("出错了"), QStringLiteral("程序出错，请稍后再试。"));
    }
    addSecurityHeaders(r);
    return r;
}

Response Site::route(const Request& r) {
    // HEAD is treated as GET here.
    const bool get = r.method == "GET" || r.method == "HEAD";
    if (r.path == QLatin1String("/static/style.css")) {
        if (!get) return message(405, QStringLiteral("不支持的请求"), QStringLiteral("只能查看。"));
        return staticFile(r.path);
    }
    // The login and logout POSTs are matched before the known-path check, so any other POST to a
    // known page gets the 405 below.
    if (r.path == QLatin1String("/login") && r.method == "POST") return login(r);
    if (r.path == QLatin1String("/logout") && r.method == "POST") return logout(r);
    const bool known = r.path == QLatin1String("/") || r.path == QLatin1String("/login") ||
                       pageOf(r.path) != nullptr;
    if (!known)
        return message(404, QStringLiteral("没有这个页面"), QStringLiteral("没有这个页面。"));
    if (!get) return message(405, QStringLiteral("不支持的请求"), QStringLiteral("只能查看。"));

    const QString token = cookie(r, kCookie);
    // The session is looked up even for /login, so that a visitor who is already logged in is sent
    // on.
    const std::optional<Session> session = sessions_.use(token);
    if (r.path == QLatin1String("/login")) {
        if (session) return redirect(QStringLiteral("/"));
        // The login page still needs a connection, because render() reads the company name from
        // the database.
        ReaderPool::Lease db = readers_.acquire();
        return render(
            *db, 200, QStringLiteral("login"), QStringLiteral("登录"),
            [&] {
                mst::data d;
                if (queryValue(r.query, QStringLiteral("expired")) == QLatin1String("1")) {
                    d.set("message", s(QStringLiteral("登录已过期，请重新登录。")));
                    d.set("kind", std::string("info"));
                }
                return QString::fromStdString(mst::mustache(templates_.value("login")).render(d));
            }(),
            nullptr, nullptr);
    }
    if (!session) {
        // A cookie that no longer opens a session: it ran out or was never ours.
        Response out = redirect(token.isEmpty() ? QStringLiteral("/login")
                                                : QStringLiteral("/login?expired=1"));
        if (!token.isEmpty()) out.add("Set-Cookie", sessionCookie({}, r.plain, true));
        return out;
    }
    return page(r, *session);
}

Response Site::login(const Request& r) {
    if (!sameOrigin(r))
        return message(403, QStringLiteral("不能登录"), QStringLiteral("请从登录页面登录。"));
    const auto fields = formFields(r.body);
    const QString name = queryValue(fields, QStringLiteral("name")).trimmed();
    const QString password = queryValue(fields, QStringLiteral("password"));
    ReaderPool::Lease db = readers_.acquire();
    // Shows the login page again with an error, keeping the name that was typed but not the
    // password.
    const auto again = [&](int status, const QString& text) {
        mst::data d;
        d.set("message", s(text));
        d.set("kind", std::string("error"));
        d.set("name", s(name));
        return render(*db, status, QStringLiteral("login"), QStringLiteral("登录"),
                      QString::fromStdString(mst::mustache(templates_.value("login")).render(d)),
                      nullptr, nullptr);
    };
    const QString wrong = QStringLiteral("用户名或密码不对。");
    const auto locked = [&](std::chrono::seconds left) {
        // Rounds up to whole minutes: 61 s gives 2, 60 s gives 1, and 1 s gives 1.
        const auto minutes = (left.count() + 59) / 60;
        return again(
            429,
            QStringLiteral("密码输错次数太多，该用户已被锁定，请 %1 分钟后再试。").arg(minutes));
    };
    // Input that is too long or has an empty name gets the same 401 text as a wrong password.
    if (name.isEmpty() || name.size() > 100 || password.size() > 200) return again(401, wrong);
    // The lock-out is checked before the password, so the password of a locked name is not tested
    // at all.
    if (const auto left = sessions_.lockedFor(name)) return locked(*left);

    security::LoginCheck check;
    {
        std::lock_guard lock(passwordCheck_);
        // checkLogin runs under passwordCheck_, so only one check runs at a time.
        check = security::checkLogin(*db, name, password);
    }
    switch (check.outcome) {
        case security::LoginCheck::Outcome::LoggedIn: {
            // A success resets the failure count for this name. It then opens a session and sends
            // the user to the first page their rights allow.
            sessions_.succeeded(name);
            const QString token = sessions_.open(check.userId, name);
            Response out = redirect(firstPage(readAccess(*db, check.userId)));
            out.add("Set-Cookie", sessionCookie(token, r.plain, false));
            return out;
        }
        case security::LoginCheck::Outcome::WrongPassword:
            // When failed() returns true, this attempt started the lock-out, so the answer shows
            // the full kLockout time.
            if (sessions_.failed(name)) return locked(Sessions::kLockout);
            return again(401, wrong);
        case security::LoginCheck::Outcome::UnknownName:
            // An unknown name is not passed to failed(), so it never counts towards a lock-out. It
            // still gets the same 401 text.
            break;
    }
    return again(401, wrong);
}

Response Site::logout(const Request& r) {
    if (!sameOrigin(r))
        return message(403, QStringLiteral("不能退出"), QStringLiteral("请从页面上退出。"));
    // The session named by the cookie is closed, and the cookie is cleared whether or not a
    // session was found.
    sessions_.close(cookie(r, kCookie));
    Response out = redirect(QStringLiteral("/login"));
    out.add("Set-Cookie", sessionCookie({}, r.plain, true));
    return out;
}

Response Site::redirect(const QString& to) {
    Response r;
    // A 303 makes the browser follow with a GET, so after a login or logout POST a reload does not
    // send the form again.
    r.status = 303;
    r.add("Location", to.toUtf8());
    r.body = "<!DOCTYPE html><title>jxc</title><a href=\"" + to.toUtf8() + "\">继续</a>";
    return r;
}

Response Site::staticFile(const QString& path) {
    // Only the last path segment is used: "/static/style.css" opens ":/phone/web/style.css".
    QFile f(QStringLiteral(":/phone/web") + path.mid(path.lastIndexOf('/')));
    Response r;
    if (!f.open(QIODevice::ReadOnly))
        return message(404, QStringLiteral("没有这个页面"), QStringLiteral("没有这个页面。"));
    r.contentType = "text/css; charset=utf-8";
    r.body = f.readAll();
    r.add("Cache-Control", "private, max-age=3600");
    return r;
}

QString Site::companyName(db::Database& db) {
    const QVariant name = db.scalar(QStringLiteral("select userunitname from company"));
    // A null or empty name falls back to the default text.
    return name.toString().isEmpty() ? QStringLiteral("进销存") : name.toString();
}

// Uses a fixed company name and takes no database, so it can still answer when reading the
// database has failed, as in handle()'s 503. Without a session it adds a link back to the login
// page.
Response Site::message(int status, const QString& title, const QString& text,
                       const Session* session) {
    mst::data d;
    d.set("message", s(text));
    if (!session) {
        mst::data link;
        link.set("href", std::string("/login"));
        link.set("label", s(QStringLiteral("返回登录")));
        d.set("link", link);
    }
    Response r;
    r.status = status;
    mst::data layout;
    layout.set("title", s(title));
    layout.set("company", s(QStringLiteral("进销存")));
    layout.set("page", std::string("message"));
    layout.set("content", mst::mustache(templates_.value("message")).render(d));
    layout.set("now", s(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")));
    if (session) layout.set("user", s(session->userName));
    r.body = QByteArray::fromStdString(mst::mustache(templates_.value("layout")).render(layout));
    return r;
}

// Pass access to get the row of tabs, which lists only the pages the user may see and marks the
// one whose id equals page. A null session leaves out the user's name.
Response Site::render(db::Database& db, int status, const QString& page, const QString& title,
                      const QString& content, const Session* session, const Access* access) {
    mst::data layout;
    layout.set("title", s(title));
    layout.set("company", s(companyName(db)));
    layout.set("page", s(page));
    layout.set("content", s(content));
    layout.set("now", s(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")));
    if (session) layout.set("user", s(session->userName));
    if (access) {
        mst::data nav{mst::data::type::list};
        for (const PageInfo& p : kPages) {
            if (!p.allowed(*access)) continue;
            mst::data item;
            item.set("href", std::string(p.path));
            item.set("label", s(QString::fromUtf8(p.tab)));
            item.set("title", s(QString::fromUtf8(p.title)));
            item.set("current", page == QLatin1String(p.id));
            nav.push_back(item);
        }
        layout.set("hasNav", true);
        layout.set("nav", nav);
    }
    Response r;
    r.status = status;
    r.body = QByteArray::fromStdString(mst::mustache(templates_.value("layout")).render(layout));
    return r;
}

namespace {

// Applies one formatter to today, yesterday and the month, so each row shows the same figure
// across three columns.
mst::data salesRow(const char* key, const char* label, const TodayFigures& t,
                   const std::function<QString(const SalesFigures&)>& value) {
    mst::data row;
    row.set("key", std::string(key));
    row.set("label", std::string(label));
    row.set("today", s(value(t.today)));
    row.set("yesterday", s(value(t.yesterday)));
    row.set("month", s(value(t.month)));
    return row;
}

// Each section is added only when the matching right is set, and the template shows a section only
// when its key is present.
mst::data todayData(const TodayFigures& t, const Access& a) {
    mst::data d;
    d.set("day", s(t.day.toString("yyyy-MM-dd")));
    d.set("weekday", s(QLocale(QLocale::Chinese, QLocale::China).dayName(t.day.dayOfWeek())));
    if (a.sales) {
        mst::data sales;
        sales.set("todayNet", s(money(t.today.net())));
        sales.set("todayProfit", s(money(t.today.profit)));
        mst::data rows{mst::data::type::list};
        rows.push_back(salesRow("sales", "销售额", t, [](auto& f) { return money(f.sales); }));
        rows.push_back(salesRow("returns", "退货额", t, [](auto& f) { return money(f.returns); }));
        rows.push_back(salesRow("net", "净销售额", t, [](auto& f) { return money(f.net()); }));
        rows.push_back(salesRow("profit", "毛利", t, [](auto& f) { return money(f.profit); }));
        rows.push_back(salesRow("saleDocuments", "销售单数", t,
                                [](auto& f) { return QString::number(f.saleDocuments); }));
        rows.push_back(salesRow("returnDocuments", "退货单数", t,
                                [](auto& f) { return QString::number(f.returnDocuments); }));
        sales.set("rows", rows);
        d.set("sales", sales);
    }
    if (a.accounts) {
        mst::data accounts;
        mst::data list{mst::data::type::list};
        // The totals are summed from the raw doubles and formatted once at the end, not added up
        // from the formatted texts.
        double in = 0, out = 0, net = 0, yesterday = 0, month = 0;
        for (const AccountFigures& f : t.accounts) {
            mst::data row;
            row.set("code", s(f.account));
            row.set("name", s(f.name));
            row.set("in", s(money(f.in)));
            row.set("out", s(money(f.out)));
            row.set("net", s(money(f.net)));
            row.set("yesterday", s(money(f.yesterday)));
            row.set("month", s(money(f.month)));
            list.push_back(row);
            in += f.in;
            out += f.out;
            net += f.net;
            yesterday += f.yesterday;
            month += f.month;
        }
        // With no accounts, hasAccounts is false while the totals still read as zero.
        accounts.set("hasAccounts", !t.accounts.isEmpty());
        accounts.set("list", list);
        accounts.set("totalIn", s(money(in)));
        accounts.set("totalOut", s(money(out)));
        accounts.set("totalNet", s(money(net)));
        accounts.set("totalYesterday", s(money(yesterday)));
        accounts.set("totalMonth", s(money(month)));
        d.set("accounts", accounts);
    }
    return d;
}

mst::data goodsData(const QString& q, const QList<GoodsHit>& hits, const Access& a) {
    mst::data d;
    d.set("q", s(q));
    d.set("searched", !q.trimmed().isEmpty());
    // Reaching kMaxGoodsHits means the list may have been cut off, so the page says there may be
    // more.
    d.set("more", hits.size() >= kMaxGoodsHits);
    d.set("max", s(QString::number(kMaxGoodsHits)));
    mst::data list{mst::data::type::list};
    for (const GoodsHit& h : hits) {
        mst::data item;
        item.set("code", s(h.code));
        item.set("name", s(h.name));
        QStringList meta{h.code};
        if (!h.barcode.isEmpty()) meta << QStringLiteral("条码 ") + h.barcode;
        for (const QString& part : {h.size, h.model, h.colour, h.unit})
            if (!part.isEmpty()) meta << part;
        for (const GoodsHit::Unit& u : h.units)
            meta << QStringLiteral("1%1=%2%3").arg(u.name, quantity(u.factor), h.unit) +
                        (u.barcode.isEmpty() ? QString() : QStringLiteral(" 条码 ") + u.barcode);
        item.set("meta", s(meta.join(QStringLiteral(" · "))));
        mst::data prices{mst::data::type::list};
        const auto price = [&](const char* key, const std::string& label, double v) {
            mst::data p;
            p.set("key", std::string(key));
            p.set("label", label);
            p.set("value", s(money(v)));
            prices.push_back(p);
        };
        if (a.salePrices) {
            price("retail", "零售价", h.retail);
            price("wholesale", "批发价", h.wholesale);
        }
        if (a.purchasePrice) price("purchase", "进价", h.purchase);
        if (a.averageCost) price("average", "移动平均价", h.averageCost);
        // A further unit's own prices, under the same rights as the base unit's.
        for (const GoodsHit::Unit& u : h.units) {
            const std::string per = ("/" + u.name).toStdString();
            if (a.salePrices) {
                price("retail", "零售价" + per, u.retail);
                price("wholesale", "批发价" + per, u.wholesale);
            }
            if (a.purchasePrice) price("purchase", "进价" + per, u.purchase);
        }
        // A price list is built only when a price right is set; hasPrices follows the same rights.
        item.set("hasPrices", a.salePrices || a.purchasePrice || a.averageCost);
        item.set("prices", prices);
        mst::data stock{mst::data::type::list};
        for (const GoodsHit::Stock& st : h.stock) {
            mst::data row;
            row.set("warehouse", s(st.warehouse));
            row.set("quantity", s(quantity(st.quantity)));
            stock.push_back(row);
        }
        item.set("stock", stock);
        item.set("total", s(quantity(h.total)));
        // The stock rows are built either way; only hasStock decides whether the template shows
        // them.
        item.set("hasStock", a.stock);
        list.push_back(item);
    }
    d.set("hits", list);
    return d;
}

mst::data alarmData(const QList<AlarmLine>& lines) {
    mst::data d;
    mst::data list{mst::data::type::list};
    for (const AlarmLine& l : lines) {
        mst::data item;
        item.set("name", s(l.name));
        QStringList meta;
        for (const QString& part : {l.model, l.size, l.colour})
            if (!part.isEmpty()) meta << part;
        setIf(item, "meta", meta.join(QStringLiteral(" · ")));
        item.set("stock", s(quantity(l.stock)));
        item.set("upper", s(quantity(l.upper)));
        item.set("lower", s(quantity(l.lower)));
        setIf(item, "supplier", l.supplier);
        // above picks the upper-limit text; otherwise the line is below the lower limit.
        item.set("side", std::string(l.above ? "above" : "below"));
        item.set("state",
                 s(l.above ? QStringLiteral("高于库存上限") : QStringLiteral("低于库存下限")));
        list.push_back(item);
    }
    d.set("lines", list);
    return d;
}

mst::data partnerGroup(const char* id, const char* title, const char* nameTitle,
                       const QList<PartnerBalance>& rows) {
    mst::data g;
    g.set("id", std::string(id));
    g.set("title", std::string(title));
    g.set("nameTitle", std::string(nameTitle));
    mst::data list{mst::data::type::list};
    double owes = 0, owe = 0;
    for (const PartnerBalance& p : rows) {
        mst::data row;
        row.set("name", s(p.name));
        row.set("owesUs", s(money(p.owesUs)));
        row.set("weOwe", s(money(p.weOwe)));
        list.push_back(row);
        owes += p.owesUs;
        owe += p.weOwe;
    }
    g.set("hasRows", !rows.isEmpty());
    g.set("rows", list);
    g.set("totalOwesUs", s(money(owes)));
    g.set("totalWeOwe", s(money(owe)));
    return g;
}

mst::data documentsData(const QList<DocumentSummary>& docs) {
    mst::data d;
    mst::data list{mst::data::type::list};
    for (const DocumentSummary& doc : docs) {
        mst::data item;
        item.set("kind", s(kindName(doc.kind)));
        item.set("number", s(doc.number));
        item.set("date", s(doc.date.toString("yyyy-MM-dd")));
        item.set("partner", s(doc.partner));
        setIf(item, "warehouse", doc.warehouse);
        setIf(item, "staff", doc.staff);
        item.set("amount", s(money(doc.amount)));
        item.set("paid", s(money(doc.paid)));
        item.set("owed", s(money(doc.owed)));
        setIf(item, "remark", doc.remark.trimmed());
        mst::data lines{mst::data::type::list};
        for (const DocumentSummary::Line& l : doc.lines) {
            mst::data row;
            row.set("goods", s(l.goods));
            row.set("price", s(money(l.price)));
            row.set("quantity", s(quantity(l.quantity)));
            row.set("amount", s(money(l.amount)));
            lines.push_back(row);
        }
        item.set("lines", lines);
        list.push_back(item);
    }
    d.set("docs", list);
    return d;
}

// Only the count and whether there are any entries, for the notice on the today page.
mst::data unusualCount(const QList<UnusualEntry>& entries) {
    mst::data d;
    d.set("count", s(QString::number(entries.size())));
    d.set("any", !entries.isEmpty());
    return d;
}

mst::data unusualData(const QList<UnusualEntry>& entries) {
    mst::data d;
    mst::data list{mst::data::type::list};
    for (const UnusualEntry& e : entries) {
        mst::data item;
        item.set("time", s(e.time.toString("HH:mm:ss")));
        item.set("kind", s(e.kind));
        item.set("user", s(e.user));
        setIf(item, "workstation", e.workstation);
        // The document and number are joined by a space and trimmed, so "" and "A12" give "A12",
        // and two empty values leave the key unset.
        setIf(item, "document", (e.document + u' ' + e.number).trimmed());
        setIf(item, "partner", e.partner);
        // A zero amount is left out rather than shown as a figure.
        if (e.amount != 0) item.set("amount", s(money(e.amount)));
        setIf(item, "detail", e.detail);
        list.push_back(item);
    }
    d.set("entries", list);
    d.set("count", s(QString::number(entries.size())));
    return d;
}

}  // namespace

// route() lets through only "/" and the paths in kPages, so pageOf below is never null.
Response Site::page(const Request& r, const Session& session) {
    if (r.path == QLatin1String("/")) {
        ReaderPool::Lease db = readers_.acquire();
        return redirect(firstPage(readAccess(*db, session.userId)));
    }
    const PageInfo& info = *pageOf(r.path);
    const QString id = QString::fromLatin1(info.id);
    const QString title = QString::fromUtf8(info.title);
    ReaderPool::Lease db = readers_.acquire();
    try {
        const Access access = readAccess(*db, session.userId);
        // A page the user may not see is still drawn inside the layout with its tabs, with status
        // 403.
        if (!info.allowed(access)) {
            Response out = render(
                *db, 403, id, title,
                QString::fromStdString(mst::mustache(templates_.value("message")).render([&] {
                    mst::data d;
                    d.set("message", s(QStringLiteral("您没有权限查看此页。")));
                    return d;
                }())),
                &session, &access);
            return out;
        }
        mst::data d;
        if (id == QLatin1String("today")) {
            d = todayData(readToday(*db, today()), access);
            if (access.journal) {
                d.set("unusual", unusualCount(readUnusual(*db, today())));
                // A backup that failed or is missing is the owner's business as well.
                if (!options_.settingsFile.isEmpty()) {
                    const autobackup::State backups =
                        autobackup::state(IniFile(options_.settingsFile), today());
                    if (backups.needsAttention()) {
                        mst::data b;
                        b.set("text", s(backups.text));
                        d.set("backup", b);
                    }
                }
            }
        } else if (id == QLatin1String("unusual")) {
            d = unusualData(readUnusual(*db, today()));
        } else if (id == QLatin1String("goods")) {
            const QString q = queryValue(r.query, QStringLiteral("q")).left(100);
            d = goodsData(q, searchGoods(*db, q), access);
        } else if (id == QLatin1String("alarm")) {
            d = alarmData(readAlarm(*db));
        } else if (id == QLatin1String("partners")) {
            mst::data groups{mst::data::type::list};
            if (access.customers)
                groups.push_back(
                    partnerGroup("customers", "客户", "客户名称", readBalances(*db, true)));
            if (access.suppliers)
                groups.push_back(
                    partnerGroup("suppliers", "供货商", "供货商名称", readBalances(*db, false)));
            d.set("groups", groups);
        } else {
            d = documentsData(readLastDocuments(*db, access.documents));
        }
        const QString content =
            QString::fromStdString(mst::mustache(templates_.value(id)).render(d));
        return render(*db, 200, id, title, content, &session, &access);
    } catch (const db::DbError&) {
        // A connection that raised a DbError is discarded, so the lease, destroyed after the
        // rethrow, does not return it to the pool. handle() turns the rethrown error into a 503.
        db.discard();
        throw;
    }
}

}  // namespace jxc::phone
