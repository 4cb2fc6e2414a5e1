/*
 * Wraps a QSerialPort that the link owns. open() first closes any open port, then applies the
 * settings, falling back to defaults for out-of-range values, and opens the port for reading and
 * writing. Each readyRead drains the waiting bytes into the receiver.
 */
#include "sms/seriallink.h"

#include <QSerialPort>

namespace jxc::sms {

QSerialPortLink::QSerialPortLink() : port_(std::make_unique<QSerialPort>()) {
    // Everything buffered is read at once, so one block may hold part of a modem reply or several
    // replies.
    QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] {
        const QByteArray bytes = port_->readAll();
        if (!bytes.isEmpty()) deliver(bytes);
    });
}

QSerialPortLink::~QSerialPortLink() {
    close();
}

bool QSerialPortLink::open(const SerialSettings& s, QString* error) {
    close();
    port_->setPortName(s.portName);
    port_->setBaudRate(s.baudRate);
    // A byteSize outside 5..8 becomes 8 data bits, so 9 gives Data8.
    port_->setDataBits(s.byteSize >= 5 && s.byteSize <= 8 ? QSerialPort::DataBits(s.byteSize)
                                                          : QSerialPort::Data8);
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    // A parity outside 0..4 becomes no parity, so 7 gives NoParity.
    port_->setParity(s.parity >= 0 && s.parity < 5 ? parities[s.parity] : QSerialPort::NoParity);
    port_->setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // Flow control is always off, whatever the settings say.
    if (port_->open(QIODevice::ReadWrite)) return true;
    if (error) *error = port_->errorString();
    return false;
}

void QSerialPortLink::close() {
    if (port_->isOpen()) port_->close();
}

bool QSerialPortLink::isOpen() const {
    return port_->isOpen();
}

void QSerialPortLink::write(const QByteArray& bytes) {
    if (port_->isOpen()) port_->write(bytes);
}

}  // namespace jxc::sms
