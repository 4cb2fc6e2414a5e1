#include "phone/phoneserver.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>

#include "core/db/database.h"
#include "core/util/programfolder.h"
#include "phone/certificate.h"

namespace jxc::phone {

struct PhoneServer::Listener {
    PhoneServer* server = nullptr;
    bool plain = false;
    int fd = -1;
    MHD_Daemon* daemon = nullptr;

    bool admit() { return server->admit(); }
    void post(std::function<void()> job) { server->post(std::move(job)); }
    Site& site() { return server->site(); }

    ~Listener() {
        // The library closes the listening socket it was given, also when it failed to start.
        if (daemon)
            MHD_stop_daemon(daemon);
        else if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// What the server knows of one connection beyond what the library keeps.
struct Link {
    std::string target;  // the request target as sent, of the request being read
};

// One request, from its head to its answer.
struct Exchange {
    Request request;
    std::size_t received = 0;  // bytes of body, counted also past the limit
    bool tooLarge = false;     // over kMaxBody: read, dropped, and answered 413
    bool dispatched = false;
    std::optional<Response> reply;  // written by the thread that answered it, before resuming
};

// An answer of the server itself, for requests that never reach the pages (too large,
// malformed, of no known method), with the headers of every page.
Response refusal(int status) {
    const char* text = status == 413   ? "请求太大"
                       : status == 414 ? "地址太长"
                       : status == 431 ? "请求头太大"
                       : status == 400 ? "请求有误"
                       : status == 405 ? "只能查看"
                       : status == 503 ? "暂时不能查看"
                                       : "不能处理这个请求";
    Response r;
    r.status = status;
    r.body = QByteArray("<!DOCTYPE html><html lang=\"zh-CN\"><meta charset=\"utf-8\"><title>") +
             text + "</title><p>" + text + "</p></html>";
    if (status == 405) r.add("Allow", "GET, HEAD, POST");
    addSecurityHeaders(r);
    return r;
}

MHD_Result queue(MHD_Connection* c, const Response& r) {
    MHD_Response* m = MHD_create_response_from_buffer(
        std::size_t(r.body.size()), const_cast<char*>(r.body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!m) return MHD_NO;
    MHD_add_response_header(m, "Content-Type", r.contentType.constData());
    for (const auto& [name, value] : r.headers)
        MHD_add_response_header(m, name.constData(), value.constData());
    const MHD_Result ok = MHD_queue_response(c, unsigned(r.status), m);
    MHD_destroy_response(m);
    return ok;
}

Link* linkOf(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Link*>(info->socket_context) : nullptr;
}

void onConnection(void*, MHD_Connection*, void** context, MHD_ConnectionNotificationCode code) {
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *context = new Link;
    } else {
        delete static_cast<Link*>(*context);
        *context = nullptr;
    }
}

// The target as it came, before the library decodes it: the pages decode it as they always
// have, and its length is checked as sent.
void* onTarget(void*, const char* target, MHD_Connection* c) {
    if (Link* link = linkOf(c)) link->target = target;
    return nullptr;
}

void onCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
}

struct HeadCheck {
    Request* request;
    int count = 0;
    bool tooLong = false;
};

MHD_Result readHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto& h = *static_cast<HeadCheck*>(cls);
    const QByteArray name(key), text(value ? value : "");
    ++h.count;
    if (std::size_t(name.size() + text.size()) > PhoneServer::kMaxHeaderLine) h.tooLong = true;
    h.request->headers.insert(name.toLower(), text);
    return MHD_YES;
}

// The request's head as the pages take it; a status when the server refuses it.
int readHead(MHD_Connection* c, const char* method, const std::string& target, bool plain,
             Request& r) {
    const QByteArray m(method);
    if (m != "GET" && m != "HEAD" && m != "POST") return 405;
    if (target.size() > PhoneServer::kMaxTarget) return 414;
    HeadCheck check{&r};
    MHD_get_connection_values(c, MHD_HEADER_KIND, &readHeader, &check);
    if (check.count > PhoneServer::kMaxHeaders || check.tooLong) return 431;
    // A body announced larger than what is read at all is refused before any of it comes.
    if (const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Length"))
        if (std::strtoull(length, nullptr, 10) > PhoneServer::kMaxDropped) return 413;
    r.method = m;
    const std::size_t q = target.find('?');
    r.path = QUrl::fromPercentEncoding(QByteArray::fromStdString(target.substr(0, q)));
    if (q != std::string::npos) {
        QByteArray query = QByteArray::fromStdString(target.substr(q + 1));
        query.replace('+', "%20");
        r.query = QUrlQuery(QString::fromUtf8(query)).queryItems(QUrl::FullyDecoded);
    }
    r.plain = plain;
    return 0;
}

MHD_Result onRequest(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                     const char* data, std::size_t* size, void** context) {
    auto& listener = *static_cast<PhoneServer::Listener*>(cls);
    auto* x = static_cast<Exchange*>(*context);
    if (!x) {
        // The head has come: refuse it here, or wait for the body.
        x = new Exchange;
        *context = x;
        const Link* link = linkOf(c);
        if (!link) return MHD_NO;
        if (const int status = readHead(c, method, link->target, listener.plain, x->request))
            return queue(c, refusal(status));
        return MHD_YES;
    }
    if (*size > 0) {
        x->received += *size;
        // Past what is read at all, the rest is not read: the connection is closed.
        if (x->received > PhoneServer::kMaxDropped) return MHD_NO;
        if (x->received > PhoneServer::kMaxBody) {
            x->tooLarge = true;
            x->request.body.clear();
        } else {
            x->request.body.append(data, qsizetype(*size));
        }
        *size = 0;
        return MHD_YES;
    }
    if (x->tooLarge) return queue(c, refusal(413));
    if (x->reply) return queue(c, *x->reply);
    if (x->dispatched) return MHD_YES;
    // The whole request: answered on one of the server's threads while this loop goes on with
    // the other connections; the connection waits, suspended, for its answer.
    if (!listener.admit()) return queue(c, refusal(503));
    x->dispatched = true;
    MHD_suspend_connection(c);
    Site* site = &listener.site();
    listener.post([site, x, c] {
        try {
            x->reply = site->handle(x->request);
        } catch (...) {
            x->reply = refusal(500);
        }
        MHD_resume_connection(c);
    });
    return MHD_YES;
}

// A listening socket on the address and port (0: any free port).
int listenOn(const std::string& host, int port, QString* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        *error = QStringLiteral("地址 %1 不能使用").arg(QString::fromStdString(host));
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 64) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) *error = QStringLiteral("端口 %1 不能使用（可能已被其它程序占用）").arg(port);
    return fd;
}

int portOf(int fd) {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return -1;
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

PhoneServer::PhoneServer(Options options) : options_(std::move(options)) {
    site_ = std::make_unique<Site>(Site::Options{options_.database, options_.clock, options_.today,
                                                 settingsPath(options_.programFolder)});
}

PhoneServer::~PhoneServer() {
    stop();
}

bool PhoneServer::listen(Listener& listener, const std::string& host, int port, bool tls,
                         QString* error) {
    listener.server = this;
    listener.plain = !tls;
    listener.fd = listenOn(host, port, error);
    if (listener.fd < 0) return false;
    const ConnectionLimits& limits = options_.limits;
    const MHD_OptionItem tlsOptions[] = {
        {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(certificatePem_.c_str())},
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(keyPem_.c_str())},
        {MHD_OPTION_HTTPS_PRIORITIES, 0,
         const_cast<char*>("NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2")},
        {MHD_OPTION_END, 0, nullptr},
    };
    const MHD_OptionItem none[] = {{MHD_OPTION_END, 0, nullptr}};
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    if (tls) flags |= MHD_USE_TLS;
    listener.daemon =
        MHD_start_daemon(flags, 0, nullptr, nullptr, &onRequest, &listener,                //
                         MHD_OPTION_LISTEN_SOCKET, listener.fd,                            //
                         MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,            //
                         MHD_OPTION_CONNECTION_LIMIT, unsigned(limits.connections),        //
                         MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(limits.perAddress),  //
                         MHD_OPTION_CONNECTION_TIMEOUT, unsigned(limits.idleSeconds),      //
                         MHD_OPTION_NOTIFY_CONNECTION, &onConnection, nullptr,             //
                         MHD_OPTION_URI_LOG_CALLBACK, &onTarget, nullptr,                  //
                         MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, nullptr,               //
                         MHD_OPTION_ARRAY, tls ? tlsOptions : none,                        //
                         MHD_OPTION_END);
    if (!listener.daemon) {
        listener.fd = -1;  // closed by the library
        *error = tls ? QStringLiteral("不能使用证书：%1")
                           .arg(options_.programFolder + "/data/phone/cert.pem")
                     : QStringLiteral("端口 %1 不能使用").arg(port);
        return false;
    }
    return true;
}

bool PhoneServer::start(QString* error) {
    stop();
    QString why;
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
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
    if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES)
        return fail(QStringLiteral("本机的网页服务库不支持 HTTPS"));
    CertificateFiles certificate;
    try {
        QStringList names = reachableAddresses(options_.settings);
        names << QHostInfo::localHostName();
        certificate = ensureCertificate(options_.programFolder + "/data/phone", names);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    fingerprint_ = certificate.fingerprint;
    certificatePem_ = readAll(certificate.certificate).toStdString();
    keyPem_ = readAll(certificate.key).toStdString();
    if (certificatePem_.empty() || keyPem_.empty())
        return fail(QStringLiteral("不能使用证书：%1").arg(certificate.certificate));

    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    for (int i = 0; i < std::max(1, options_.threads); ++i)
        threads_.emplace_back([this] { work(); });

    const std::string host =
        options_.settings.address.isEmpty() ? "0.0.0.0" : options_.settings.address.toStdString();
    tls_ = std::make_unique<Listener>();
    if (!listen(*tls_, host, options_.settings.port, true, &why)) return fail(why);
    port_ = portOf(tls_->fd);
    if (options_.settings.localPort > 0) {
        // Plain HTTP never leaves this computer.
        plain_ = std::make_unique<Listener>();
        if (!listen(*plain_, "127.0.0.1", options_.settings.localPort, false, &why))
            return fail(why);
        localPort_ = portOf(plain_->fd);
    }
    running_ = true;
    return true;
}

void PhoneServer::stop() {
    {
        // Requests from now on are refused; those being answered are given back to their
        // connections first, since a daemon cannot stop while one of them waits.
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        idle_.wait(lock, [this] { return inFlight_ == 0; });
    }
    tls_.reset();
    plain_.reset();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    running_ = false;
    port_ = 0;
    localPort_ = 0;
}

bool PhoneServer::admit() {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    ++inFlight_;
    return true;
}

void PhoneServer::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

void PhoneServer::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A request admitted but not yet posted keeps the threads until it has been answered.
        wake_.wait(lock, [this] { return !jobs_.empty() || (stopping_ && inFlight_ == 0); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
        --inFlight_;
        idle_.notify_all();
        wake_.notify_all();
    }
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
