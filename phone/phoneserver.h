#pragma once
// Serves the pages read from a phone: HTTPS on the shop's network with the program's own
// certificate, and, when asked for, plain HTTP on the loopback address.
//
// One event loop per listener (libmicrohttpd) reads every connection, so a connection that
// sends nothing costs a socket and a little memory, never a thread. A request whose head and
// body have come is handed to a few threads of the server's own, which answer it through
// connections to the books of their own; the loop goes on reading the other connections
// meanwhile. The windows never wait for a phone, and a phone never waits for the windows.

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "phone/phonesettings.h"
#include "phone/phonesite.h"

namespace jxc::phone {

// How many connections the server keeps at most, and how long a silent one.
struct ConnectionLimits {
    int connections = 256;  // at once, on each listener
    int perAddress = 64;    // at once from one address (a phone's browser opens at most 6)
    int idleSeconds = 10;   // a connection that sends nothing for this long is closed
};

class PhoneServer {
public:
    // What one request may carry. The head is read into a fixed memory of its connection;
    // a head that does not fit is refused before any of it reaches the pages.
    static constexpr std::size_t kConnectionMemory = 32 * 1024;
    static constexpr std::size_t kMaxTarget = 8 * 1024;      // path and query: else 414
    static constexpr std::size_t kMaxHeaderLine = 8 * 1024;  // one header: else 431
    static constexpr int kMaxHeaders = 100;                  // else 431
    static constexpr std::size_t kMaxBody = 16 * 1024;       // the login form is the largest
    // A body over kMaxBody is read and dropped up to this size, so that its sender reads the
    // 413 instead of a connection reset; a larger one is refused at once (its length known)
    // or cut off (chunks), and the connection closed.
    static constexpr std::size_t kMaxDropped = 1024 * 1024;

    struct Options {
        QString programFolder;  // where the certificate is kept (data/phone/)
        QString database;       // the file, or the server's connection string
        PhoneSettings settings;
        ClockFn clock;
        std::function<QDate()> today;
        int threads = 4;  // that answer requests (each reads the books through its own connection)
        ConnectionLimits limits;
    };
    explicit PhoneServer(Options options);
    ~PhoneServer();
    PhoneServer(const PhoneServer&) = delete;
    PhoneServer& operator=(const PhoneServer&) = delete;

    // Listens on the ports of the settings (port 0: any free port, for tests). False, with the
    // reason in Chinese, when it cannot (a port in use, no certificate, no database).
    bool start(QString* error = nullptr);
    // Lets the requests being answered finish, then closes every connection.
    void stop();
    bool isRunning() const { return running_; }

    int port() const { return port_; }
    int localPort() const { return localPort_; }
    QString fingerprint() const { return fingerprint_; }
    Site& site() { return *site_; }

    struct Listener;

private:
    friend struct Listener;
    bool listen(Listener& listener, const std::string& host, int port, bool tls, QString* error);
    // Counts a request in before its connection waits for the threads; false when the server
    // is stopping. Each request admitted is then posted: its job gives the connection back.
    bool admit();
    void post(std::function<void()> job);
    void work();

    Options options_;
    std::unique_ptr<Site> site_;
    std::unique_ptr<Listener> tls_;
    std::unique_ptr<Listener> plain_;
    std::string certificatePem_, keyPem_;

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a job came, or the threads are to end
    std::condition_variable idle_;  // a job ended
    std::deque<std::function<void()>> jobs_;
    int inFlight_ = 0;  // handed over and not yet given back to its connection
    bool stopping_ = false;

    std::atomic<bool> running_{false};
    int port_ = 0;
    int localPort_ = 0;
    QString fingerprint_;
};

// The addresses a phone on the shop's network can reach this computer by (IPv4, not the
// loopback), the first most likely; the listen address alone when the settings name one.
QStringList reachableAddresses(const PhoneSettings& settings);
// The address to open on a phone: https://ADDRESS:PORT/
QString pageAddress(const QString& address, int port);

}  // namespace jxc::phone
