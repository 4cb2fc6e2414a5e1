#pragma once
// The serial line to a GSM modem as the modem driver needs it: open and close a named port,
// write bytes, and hear every block of received bytes on the thread that opened it.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

namespace jxc::sms {

struct SerialSettings {
    QString portName;  // a device name ("ttyUSB0") or path ("/dev/pts/3")
    int baudRate = 4800;
    int byteSize = 8;
    int parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 1;
};

// Port seam of the modem driver: the program uses QSerialPortLink, tests a scripted link.
class SerialLink {
public:
    using Receiver = std::function<void(const QByteArray&)>;

    virtual ~SerialLink() = default;
    // Opens the port; false with a reason when it cannot be opened.
    virtual bool open(const SerialSettings& settings, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes all bytes; nothing happens on a closed port.
    virtual void write(const QByteArray& bytes) = 0;
    // Every block of received bytes goes here, on the thread that owns the link.
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

protected:
    void deliver(const QByteArray& bytes) {
        if (receiver_) receiver_(bytes);
    }

private:
    Receiver receiver_;
};

// The serial link over Qt's serial port; received bytes arrive through the port's readyRead on
// the owning (window) thread.
class QSerialPortLink : public SerialLink {
public:
    QSerialPortLink();
    ~QSerialPortLink() override;
    bool open(const SerialSettings& settings, QString* error) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& bytes) override;

private:
    std::unique_ptr<QSerialPort> port_;
};

}  // namespace jxc::sms
