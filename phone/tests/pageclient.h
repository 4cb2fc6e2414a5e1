#pragma once
// A small blocking HTTP/1.1 client for the page's tests and benchmarks, over TLS (OpenSSL) or
// plain TCP: whole requests, raw bytes, bodies streamed piece by piece (so that a test's own
// memory stays flat while it sends hundreds of megabytes), and silent connections. Every wait
// is bounded by the time-out given, which only guards against a hang.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jxc::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
    int status = 0;  // 0: no answer (the connection closed or timed out first)
    HttpHeaders headers;
    std::string body;
    // The value of the first header of that name (any case), empty when none.
    std::string header(std::string_view name) const {
        for (const auto& [key, value] : headers)
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return value;
        return {};
    }
    explicit operator bool() const { return status != 0; }
};

class PageClient {
public:
    struct Options {
        int port = 0;
        bool tls = true;
        std::string caFile;  // verify the server's certificate against it (else no check)
        std::string host = "127.0.0.1";
        std::string source;  // the local address to connect from (another "device")
        int timeoutMs = 10000;
    };
    explicit PageClient(Options options) : o_(std::move(options)) {
        // A server that closes a connection in the middle of an upload must not end the test.
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~PageClient() { close(); }
    PageClient(const PageClient&) = delete;
    PageClient& operator=(const PageClient&) = delete;

    // Opens the TCP connection and, over TLS, shakes hands. False when either fails.
    bool connect() {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        timeval tv{o_.timeoutMs / 1000, (o_.timeoutMs % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!o_.source.empty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, o_.source.c_str(), &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return fail();
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(o_.port));
        ::inet_pton(AF_INET, o_.host.c_str(), &to.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return fail();
        if (!o_.tls) return true;
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (!ctx_) return fail();
        // A server may close without a TLS goodbye; that reads as the end, not as an error.
        SSL_CTX_set_options(ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
        if (!o_.caFile.empty()) {
            if (SSL_CTX_load_verify_locations(ctx_, o_.caFile.c_str(), nullptr) != 1) return fail();
            SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        }
        ssl_ = SSL_new(ctx_);
        if (!o_.caFile.empty())
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), o_.host.c_str());
        SSL_set_fd(ssl_, fd_);
        if (SSL_connect(ssl_) != 1) return fail();
        return true;
    }
    bool connected() const { return fd_ >= 0; }
    void close() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) ::close(fd_);
        ssl_ = nullptr;
        ctx_ = nullptr;
        fd_ = -1;
        buffer_.clear();
    }

    // Sends the bytes; false when the server has closed the connection (or it broke).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const int n =
                ssl_ ? SSL_write(ssl_, bytes.data(), int(std::min<size_t>(bytes.size(), 1 << 20)))
                     : int(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
            if (n <= 0) return false;
            bytes.remove_prefix(size_t(n));
        }
        return true;
    }

    // Whether the server has sent something (or closed) that has not been read yet.
    bool answered() {
        if (ssl_ && SSL_pending(ssl_) > 0) return true;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (!ssl_) return true;
        // Over TLS the bytes may be only the server's session tickets: look without waiting.
        const int flags = ::fcntl(fd_, F_GETFL);
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        char c;
        const int n = SSL_peek(ssl_, &c, 1);
        const int error = n > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, n);
        ::fcntl(fd_, F_SETFL, flags);
        ERR_clear_error();
        return error != SSL_ERROR_WANT_READ;
    }

    // Sends pieces from the source until it returns an empty piece or the server answers or
    // closes; returns the bytes sent. The server's answer is left to readReply().
    size_t stream(const std::function<std::string_view()>& next) {
        size_t sent = 0;
        for (std::string_view piece = next(); !piece.empty(); piece = next()) {
            if (answered() || !send(piece)) break;
            sent += piece.size();
        }
        return sent;
    }

    // Reads one answer: its head, then its body by Content-Length or chunks, or up to the
    // close. A status of 0 when the connection closed (or timed out) before a whole head came.
    HttpReply readReply(bool head = false) {
        HttpReply r;
        size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return r;
        const std::string top = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        size_t at = top.find("\r\n");
        const std::string statusLine = top.substr(0, at);
        if (statusLine.rfind("HTTP/1.", 0) != 0 || statusLine.size() < 12) return r;
        const int status = std::atoi(statusLine.c_str() + 9);
        while (at != std::string::npos) {
            const size_t next = top.find("\r\n", at + 2);
            const std::string line =
                top.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                r.headers.emplace_back(line.substr(0, colon), value);
            }
            at = next;
        }
        if (!head && status != 204 && status != 304 && status >= 200) {
            const std::string length = r.header("Content-Length");
            if (!length.empty()) {
                const size_t n = std::stoul(length);
                while (buffer_.size() < n)
                    if (!fill()) return r;
                r.body = buffer_.substr(0, n);
                buffer_.erase(0, n);
            } else if (r.header("Transfer-Encoding").find("chunked") != std::string::npos) {
                for (;;) {
                    size_t eol;
                    while ((eol = buffer_.find("\r\n")) == std::string::npos)
                        if (!fill()) return r;
                    const size_t n = std::stoul(buffer_.substr(0, eol), nullptr, 16);
                    while (buffer_.size() < eol + 2 + n + 2)
                        if (!fill()) return r;
                    r.body += buffer_.substr(eol + 2, n);
                    buffer_.erase(0, eol + 2 + n + 2);
                    if (n == 0) break;
                }
            } else {
                while (fill()) {
                }
                r.body = std::move(buffer_);
                buffer_.clear();
            }
        }
        r.status = status;
        return r;
    }

    // Whether the server closed the connection (nothing more to read) within the time-out.
    bool closedByServer() {
        while (fill()) {
        }
        return lastReadClosed_;
    }

    // A whole request on this connection (connecting first when needed).
    HttpReply request(const std::string& method, const std::string& path,
                      const HttpHeaders& headers = {}, const std::string& body = {}) {
        if (!connected() && !connect()) return {};
        std::string text = method + " " + path + " HTTP/1.1\r\nHost: " + o_.host + ":" +
                           std::to_string(o_.port) + "\r\n";
        for (const auto& [key, value] : headers)
            text += key + ": " + value + "\r\n";
        if (!body.empty() || method == "POST")
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        text += "\r\n" + body;
        if (!send(text)) return {};
        HttpReply r = readReply(method == "HEAD");
        if (!r || r.header("Connection") == "close") close();
        return r;
    }

private:
    bool fail() {
        close();
        return false;
    }
    // Reads what has come; false at the close or the time-out.
    bool fill() {
        char chunk[16384];
        const int n =
            ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : int(::recv(fd_, chunk, sizeof chunk, 0));
        if (n <= 0) {
            const int error = errno;
            // Anything but a time-out means the connection is over.
            lastReadClosed_ = n == 0 || (ssl_ && SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN) ||
                              (error != EAGAIN && error != EWOULDBLOCK);
            if (ssl_) ERR_clear_error();
            return false;
        }
        buffer_.append(chunk, size_t(n));
        return true;
    }

    Options o_;
    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string buffer_;
    bool lastReadClosed_ = false;
};

}  // namespace jxc::test
