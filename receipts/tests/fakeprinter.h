#pragma once
// Fake receipt printers for the tests: a network printer on a TCP port of the loopback address
// and a serial printer on a pseudo-terminal. Each keeps every byte it received and answers the
// paper status request as it is told: with paper, out of paper, or not at all (a printer that
// stalls).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace jxc::test {

enum class PrinterAnswer { Paper, NoPaper, Silent };

// Answers the status requests found in what came in so far; returns the bytes to send back.
inline QByteArray statusAnswers(const QByteArray& received, qsizetype& answered,
                                PrinterAnswer answer) {
    QByteArray out;
    const QByteArray request("\x10\x04\x04", 3);
    qsizetype at = received.indexOf(request, answered);
    while (at >= 0) {
        if (answer == PrinterAnswer::Paper) out.append(char(0x12));
        if (answer == PrinterAnswer::NoPaper) out.append(char(0x72));
        answered = at + request.size();
        at = received.indexOf(request, answered);
    }
    return out;
}

class FakeNetworkPrinter {
public:
    explicit FakeNetworkPrinter(PrinterAnswer answer, int port = 0) : answer_(answer) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeNetworkPrinter() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    QByteArray received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // A port that nobody listens on: a printer that refuses the connection.
    static int closedPort() {
        FakeNetworkPrinter p(PrinterAnswer::Silent);
        return p.port();
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            qsizetype answered = 0;
            QByteArray mine;
            while (!stop_) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 50) <= 0) continue;
                char buffer[4096];
                const ssize_t n = ::read(c, buffer, sizeof buffer);
                if (n <= 0) break;
                mine.append(buffer, n);
                {
                    std::lock_guard lock(mutex_);
                    received_.append(buffer, n);
                }
                const QByteArray reply = statusAnswers(mine, answered, answer_);
                if (!reply.isEmpty()) (void)!::write(c, reply.constData(), size_t(reply.size()));
            }
            ::close(c);
        }
    }

    PrinterAnswer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

// A serial printer on a pseudo-terminal: the program opens path() as its port.
class FakeSerialPrinter {
public:
    explicit FakeSerialPrinter(PrinterAnswer answer) : answer_(answer) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master_);
        ::unlockpt(master_);
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        // Raw: the line discipline must neither echo nor translate the job's bytes.
        const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        keepOpen_ = slave;
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeSerialPrinter() {
        stop_ = true;
        thread_.join();
        ::close(keepOpen_);
        ::close(master_);
    }
    const QString& path() const { return path_; }
    QByteArray received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void serve() {
        qsizetype answered = 0;
        QByteArray mine;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN)) continue;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) continue;
            mine.append(buffer, n);
            {
                std::lock_guard lock(mutex_);
                received_.append(buffer, n);
            }
            const QByteArray reply = statusAnswers(mine, answered, answer_);
            if (!reply.isEmpty()) (void)!::write(master_, reply.constData(), size_t(reply.size()));
        }
    }

    PrinterAnswer answer_;
    int master_ = -1;
    int keepOpen_ = -1;
    QString path_;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

}  // namespace jxc::test
