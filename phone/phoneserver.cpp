#include "phone/phoneserver.h"

#include <httplib.h>

#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrlQuery>
#include <chrono>

#include "core/db/database.h"
#include "phone/certificate.h"

namespace jxc::phone {

namespace {

// What a page request may carry at most: the login form is the largest.
constexpr size_t kMaxBody = 16 * 1024;

Request requestOf(const httplib::Request& in, bool plain) {
    Request r;
    r.method = QByteArray::fromStdString(in.method);
    r.path = QString::fromStdString(in.path);
    for (const auto& [key, value] : in.params)
        r.query.append({QString::fromStdString(key), QString::fromStdString(value)});
    for (const auto& [key, value] : in.headers)
        r.headers.insert(QByteArray::fromStdString(key).toLower(),
                         QByteArray::fromStdString(value));
    r.body = QByteArray::fromStdString(in.body);
    r.plain = plain;
    return r;
}

void answer(const Response& from, httplib::Response& to, bool head) {
    to.status = from.status;
    for (const auto& [name, value] : from.headers)
        to.set_header(name.toStdString(), value.toStdString());
    if (head) {
        to.set_header("Content-Type", from.contentType.toStdString());
        return;
    }
    to.set_content(from.body.toStdString(), from.contentType.toStdString());
}

// An answer of the server itself, for requests that never reach the pages (too large,
// malformed, of no known method).
std::string errorPage(int status) {
    const char* text = status == 413   ? "请求太大"
                       : status == 414 ? "地址太长"
                       : status == 400 ? "请求有误"
                       : status == 404 ? "没有这个页面"
                       : status == 405 ? "只能查看"
                                       : "不能处理这个请求";
    return std::string("<!DOCTYPE html><html lang=\"zh-CN\"><meta charset=\"utf-8\"><title>") +
           text + "</title><p>" + text + "</p></html>";
}

void configure(httplib::Server& server, Site& site, bool plain, int threads) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    server.set_payload_max_length(kMaxBody);
    // A connection holds one of the threads while it lasts: one that sends nothing is let go
    // soon, and a browser's connection stays open just long enough for the page's style.
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(20);
    const auto handler = [&site, plain](const httplib::Request& in, httplib::Response& out) {
        answer(site.handle(requestOf(in, plain)), out, in.method == "HEAD");
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    const httplib::Server::Handler refuse = [](const httplib::Request&, httplib::Response& out) {
        out.status = 405;
        out.set_header("Allow", "GET, HEAD, POST");
        out.set_content(errorPage(405), "text/html; charset=utf-8");
    };
    server.Put(".*", refuse);
    server.Delete(".*", refuse);
    server.Patch(".*", refuse);
    server.Options(".*", refuse);
    server.set_error_handler([](const httplib::Request&, httplib::Response& out) {
        if (!out.body.empty()) return;
        out.set_content(errorPage(out.status), "text/html; charset=utf-8");
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& out, std::exception_ptr) {
            out.status = 500;
            out.set_content(errorPage(500), "text/html; charset=utf-8");
        });
}

}  // namespace

PhoneServer::PhoneServer(Options options) : options_(std::move(options)) {
    site_ =
        std::make_unique<Site>(Site::Options{options_.database, options_.clock, options_.today});
}

PhoneServer::~PhoneServer() {
    stop();
}

bool PhoneServer::start(QString* error) {
    stop();
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        stop();
        return false;
    };
    try {
        // The books must open for reading before anyone is told the page is there.
        db::Database probe;
        probe.openReadOnly(options_.database);
    } catch (const db::DbError& e) {
        return fail(QStringLiteral("不能读取数据：") + e.message());
    }
    CertificateFiles certificate;
    try {
        QStringList names = reachableAddresses(options_.settings);
        names << QHostInfo::localHostName();
        certificate = ensureCertificate(options_.programFolder + "/data/phone", names);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    fingerprint_ = certificate.fingerprint;
    auto tls =
        std::make_unique<httplib::SSLServer>(QFile::encodeName(certificate.certificate).constData(),
                                             QFile::encodeName(certificate.key).constData());
    if (!tls->is_valid())
        return fail(QStringLiteral("不能使用证书：%1").arg(certificate.certificate));
    configure(*tls, *site_, false, options_.threads);
    const std::string host =
        options_.settings.address.isEmpty() ? "0.0.0.0" : options_.settings.address.toStdString();
    if (options_.settings.port == 0)
        port_ = tls->bind_to_any_port(host);
    else
        port_ = tls->bind_to_port(host, options_.settings.port) ? options_.settings.port : -1;
    if (port_ <= 0)
        return fail(
            QStringLiteral("端口 %1 不能使用（可能已被其它程序占用）").arg(options_.settings.port));
    tls_ = std::move(tls);
    if (options_.settings.localPort > 0) {
        auto plain = std::make_unique<httplib::Server>();
        configure(*plain, *site_, true, options_.threads);
        // Plain HTTP never leaves this computer.
        if (!plain->bind_to_port("127.0.0.1", options_.settings.localPort))
            return fail(QStringLiteral("端口 %1 不能使用（可能已被其它程序占用）")
                            .arg(options_.settings.localPort));
        localPort_ = options_.settings.localPort;
        plain_ = std::move(plain);
        plainThread_ = std::thread([this] { plain_->listen_after_bind(); });
    }
    tlsThread_ = std::thread([this] { tls_->listen_after_bind(); });
    // A stop can only reach a server whose loop runs: wait for it to come up.
    for (httplib::Server* server : {tls_.get(), plain_.get()})
        while (server && !server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_ = true;
    return true;
}

void PhoneServer::stop() {
    for (auto* server : {tls_.get(), plain_.get()})
        if (server) server->stop();
    if (tlsThread_.joinable()) tlsThread_.join();
    if (plainThread_.joinable()) plainThread_.join();
    tls_.reset();
    plain_.reset();
    running_ = false;
    port_ = 0;
    localPort_ = 0;
}

QStringList reachableAddresses(const PhoneSettings& settings) {
    if (!settings.address.isEmpty() && settings.address != QLatin1String("0.0.0.0"))
        return {settings.address};
    QStringList out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                out << a.toString();
        }
    }
    // The addresses of a shop's own network come first.
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const auto rank = [](const QString& x) {
            return x.startsWith("192.168.") ? 0 : x.startsWith("10.") ? 1 : 2;
        };
        return rank(a) < rank(b);
    });
    return out;
}

QString pageAddress(const QString& address, int port) {
    return QStringLiteral("https://%1:%2/").arg(address).arg(port);
}

}  // namespace jxc::phone
