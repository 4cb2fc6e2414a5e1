/*
 * Sends one print job to whichever printer connection the settings choose and returns an empty
 * string on success or a message for the user. Device files are written with non-blocking writes,
 * waiting through poll under a single deadline. Network and serial printers are first sent the
 * paper status request, and the job goes out through writeAll only when the printer answers that
 * it has paper. CUPS queues get the bytes as a raw document, and on any failing step the job is
 * cancelled.
 */
#include "receipts/printerlink.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTcpSocket>
#include <cerrno>
#include <cstring>

namespace jxc::receipts {

namespace {

// Common errno values get short user texts; any other code falls back to strerror, decoded in the
// local 8-bit encoding.
QString systemError(int code) {
    switch (code) {
        case ENOENT:
            return QStringLiteral("设备不存在");
        case EACCES:
        case EPERM:
            return QStringLiteral("没有权限使用该设备");
        case EBUSY:
            return QStringLiteral("设备正被占用");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("打印机未连接");
        default:
            return QString::fromLocal8Bit(std::strerror(code));
    }
}

// The milliseconds are shown as seconds with at most two significant digits: 1500 reads as 1.5 and
// 3000 as 3.
QString timeoutText(int ms) {
    return QStringLiteral("打印机无响应（%1 秒）").arg(ms / 1000.0, 0, 'g', 2);
}

QString sendToDevice(const ReceiptSettings& s, const QByteArray& bytes) {
    // A path outside /dev is a plain file (a printer shared as a file, or the tests' fake
    // printer): made when missing, written at its end.
    const bool plainFile = !s.device.startsWith(QLatin1String("/dev/"));
    // O_NONBLOCK keeps the open and each write from hanging on a printer that does not answer, so
    // that only poll waits, under the deadline.
    const int fd =
        ::open(s.device.toLocal8Bit().constData(),
               O_WRONLY | O_NONBLOCK | O_CLOEXEC | (plainFile ? O_CREAT | O_APPEND : 0), 0644);
    if (fd < 0) return s.device + QStringLiteral("：") + systemError(errno);
    // One deadline covers the whole job rather than each write.
    QDeadlineTimer deadline(s.timeoutMs);
    qsizetype written = 0;
    QString error;
    while (written < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        // The remaining time is clamped at 0, so once the deadline has passed poll returns at once
        // and the time-out branch reports it.
        const int ready = ::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready == 0) {
            error = timeoutText(s.timeoutMs);
            break;
        }
        // An interrupted poll is not an error; the loop goes on to try the write.
        if (ready < 0 && errno != EINTR) {
            error = systemError(errno);
            break;
        }
        if (p.revents & (POLLERR | POLLHUP)) {
            error = QStringLiteral("打印机未连接");
            break;
        }
        // A write may take only part of the rest; `written` moves on by what was taken, and the
        // loop continues until every byte is out.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            // When the device is full or the write was interrupted, the loop polls again instead
            // of failing.
            if (errno == EAGAIN || errno == EINTR) continue;
            error = systemError(errno);
            break;
        }
        written += n;
    }
    ::close(fd);
    return error;
}

// Asks a printer that answers for its paper. Empty when it has paper.
template <typename Device>
QString askForPaper(Device& device, int timeoutMs) {
    // Only one byte of answer is read. A missing answer byte, or one without the paper-out bits
    // set, counts as paper present.
    device.write(kPaperStatusRequest, 3);
    if (!device.waitForBytesWritten(timeoutMs)) return timeoutText(timeoutMs);
    if (!device.bytesAvailable() && !device.waitForReadyRead(timeoutMs))
        return timeoutText(timeoutMs);
    const QByteArray answer = device.read(1);
    if (!answer.isEmpty() && (quint8(answer[0]) & kPaperOutBits) != 0)
        return QStringLiteral("打印机缺纸");
    return {};
}

template <typename Device>
QString writeAll(Device& device, const QByteArray& bytes, int timeoutMs) {
    // The wait is clamped to at least 1 ms, because Qt reads a wait of -1 as no time-out at all.
    device.write(bytes);
    QDeadlineTimer deadline(timeoutMs);
    while (device.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !device.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return timeoutText(timeoutMs);
    }
    return {};
}

QString sendToNetwork(const ReceiptSettings& s, const QByteArray& bytes) {
    // An empty host is rejected before any connection is tried.
    if (s.host.isEmpty()) return QStringLiteral("没有填写打印机的地址");
    QTcpSocket socket;
    socket.connectToHost(s.host, quint16(s.port));
    // Only a refused connection and an unknown host get their own text; every other connection
    // failure is reported as a time-out.
    if (!socket.waitForConnected(s.timeoutMs)) {
        if (socket.error() == QAbstractSocket::ConnectionRefusedError)
            return s.target() + QStringLiteral("：连接被拒绝");
        if (socket.error() == QAbstractSocket::HostNotFoundError)
            return s.target() + QStringLiteral("：找不到该地址");
        return s.target() + QStringLiteral("：") + timeoutText(s.timeoutMs);
    }
    // The job is written only when the paper check returned no error.
    QString error = askForPaper(socket, s.timeoutMs);
    if (error.isEmpty()) error = writeAll(socket, bytes, s.timeoutMs);
    socket.disconnectFromHost();
    // The socket is given at most 500 ms to finish closing.
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(500);
    return error.isEmpty() ? error : s.target() + QStringLiteral("：") + error;
}

QString sendToSerial(const ReceiptSettings& s, const QByteArray& bytes) {
    QSerialPort port;
    port.setPortName(s.serialPort);
    port.setBaudRate(s.baudRate);
    // A port that cannot be opened is reported with QSerialPort's own error text.
    if (!port.open(QIODevice::ReadWrite))
        return s.serialPort + QStringLiteral("：") + port.errorString();
    QString error = askForPaper(port, s.timeoutMs);
    if (error.isEmpty()) error = writeAll(port, bytes, s.timeoutMs);
    port.close();
    return error.isEmpty() ? error : s.serialPort + QStringLiteral("：") + error;
}

QString sendToCups(const ReceiptSettings& s, const QByteArray& bytes) {
    if (s.queue.isEmpty()) return QStringLiteral("没有选择打印队列");
    const QByteArray queue = s.queue.toUtf8();
    // cupsCreateJob returns 0 when the job could not be made.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "jxc receipt", 0, nullptr);
    if (job == 0)
        return s.target() + QStringLiteral("：") + QString::fromUtf8(cupsLastErrorString());
    // CUPS_FORMAT_RAW passes the ESC/POS bytes to the printer unfiltered. The error text is read
    // before cupsCancelJob runs, because the cancel could replace CUPS's last error.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "receipt", CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        const QString why = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob(queue.constData(), job);
        return s.target() + QStringLiteral("：") + why;
    }
    return {};
}

}  // namespace

QString sendToPrinter(const ReceiptSettings& s, const QByteArray& bytes) {
    // Connection::Device is handled both by its own case and by the fall-through after the switch,
    // so a value outside the enum also goes to the device file.
    switch (s.connection) {
        case Connection::Serial:
            return sendToSerial(s, bytes);
        case Connection::Network:
            return sendToNetwork(s, bytes);
        case Connection::Cups:
            return sendToCups(s, bytes);
        case Connection::Device:
            break;
    }
    return sendToDevice(s, bytes);
}

}  // namespace jxc::receipts
