#pragma once
// Serves the pages read from a phone: HTTPS on the shop's network with the program's own
// certificate, and, when asked for, plain HTTP on the loopback address. The requests are
// answered on threads of the server's own, through connections of their own, so the windows
// never wait for a phone and a phone never waits for the windows.

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "phone/phonesettings.h"
#include "phone/phonesite.h"

namespace httplib {
class Server;
}

namespace jxc::phone {

class PhoneServer {
public:
    struct Options {
        QString programFolder;  // where the certificate is kept (data/phone/)
        QString database;       // the file, or the server's connection string
        PhoneSettings settings;
        ClockFn clock;
        std::function<QDate()> today;
        int threads = 8;
    };
    explicit PhoneServer(Options options);
    ~PhoneServer();
    PhoneServer(const PhoneServer&) = delete;
    PhoneServer& operator=(const PhoneServer&) = delete;

    // Listens on the ports of the settings (port 0: any free port, for tests). False, with the
    // reason in Chinese, when it cannot (a port in use, no certificate, no database).
    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const { return running_; }

    int port() const { return port_; }
    int localPort() const { return localPort_; }
    QString fingerprint() const { return fingerprint_; }
    Site& site() { return *site_; }

private:
    Options options_;
    std::unique_ptr<Site> site_;
    std::unique_ptr<httplib::Server> tls_;
    std::unique_ptr<httplib::Server> plain_;
    std::thread tlsThread_, plainThread_;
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
