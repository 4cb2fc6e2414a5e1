#include "sms/smspduproc.h"

#include <QRegularExpression>
#include <algorithm>

namespace jxc::sms {

namespace {

const QString kCr = QStringLiteral("\r");
const QString kCtrlZ = QString(QChar(26));
const QString kEsc = QString(QChar(27));

// Lines that end a reply: the modem takes no further action on the command.
bool isFinalResult(const QString& line) {
    return line == QLatin1String("OK") || line == QLatin1String("ERROR") ||
           line.startsWith(QLatin1String("+CMS ERROR")) ||
           line.startsWith(QLatin1String("+CME ERROR"));
}

// Replies are gathered line by line; beyond this many lines without a result the modem is
// talking nonsense and the oldest lines are dropped.
constexpr int kMaxReplyLines = 400;
constexpr int kMaxPartial = 8192;

}  // namespace

TSMSPDUproc::TSMSPDUproc(std::unique_ptr<SerialLink> link, std::unique_ptr<ModemClock> clock,
                         QObject* parent)
    : QObject(parent),
      link_(link ? std::move(link) : std::make_unique<QSerialPortLink>()),
      clock_(clock ? std::move(clock) : std::make_unique<QtModemClock>()) {
    link_->setReceiver([this](const QByteArray& bytes) { onBytes(bytes); });
    clock_->setTickHandler([this] { onTick(); });
}

TSMSPDUproc::~TSMSPDUproc() {
    clock_->stop();
    link_->setReceiver(nullptr);
    link_->close();
}

void TSMSPDUproc::GetPUDStr() {
    const SubmitPdu built = buildSubmitPdu(smsc_, da_, text_);
    pdu_ = built.pdu;
    cmgsLen_ = built.cmgsLen;
}

void TSMSPDUproc::reopenIfActive() {
    if (!active_) return;
    link_->close();
    QString error;
    if (!link_->open(settings_, &error)) {
        active_ = false;
        clock_->stop();
        emit OnPortError(QStringLiteral("串口：%1 无法打开").arg(settings_.portName));
    }
}

void TSMSPDUproc::setCommName(const QString& name) {
    if (name == settings_.portName) return;
    settings_.portName = name;
    reopenIfActive();
}

void TSMSPDUproc::setBaudRate(int rate) {
    if (rate == settings_.baudRate) return;
    settings_.baudRate = rate;
    reopenIfActive();
}

void TSMSPDUproc::setByteSize(int size) {
    if (size == settings_.byteSize) return;
    settings_.byteSize = size;
    reopenIfActive();
}

void TSMSPDUproc::setParity(int parity) {
    if (parity == settings_.parity) return;
    settings_.parity = parity;
    reopenIfActive();
}

void TSMSPDUproc::setActive(bool active) {
    clock_->stop();
    link_->close();
    active_ = false;
    step_ = Idle;
    tries_ = 0;
    index_ = 0;
    failed_ = false;
    listRequested_ = false;
    partial_.clear();
    reply_.clear();
    announced_.clear();
    toDelete_.clear();
    sends_.clear();
    if (!active) return;

    // A modem needs a moment after its port closes and again after it opens; the thread keeps
    // handling events meanwhile.
    clock_->pause(1000);
    QString error;
    if (!link_->open(settings_, &error)) {
        emit OnPortError(QStringLiteral("串口：%1 无法打开").arg(settings_.portName));
        return;
    }
    clock_->pause(100);
    active_ = true;
    issue(AteSent, QStringLiteral("ate") + kCr);
}

void TSMSPDUproc::sendMessage(const QString& number, const QString& text) {
    const QueuedSend send{destinationNumber(number), text};
    tries_ = 0;
    if (active_ && !isIdle()) {
        // The message in flight keeps its own PDU: a repeat must not announce one length and
        // then write another message.
        sends_.append(send);
        return;
    }
    if (active_) {
        startSend(send);
        return;
    }
    da_ = send.destination;
    text_ = send.text;
    GetPUDStr();
}

void TSMSPDUproc::readStoredMessages() {
    if (!active_) return;
    if (!isIdle()) {
        listRequested_ = true;
        return;
    }
    issue(CmglSent, QStringLiteral("at+cmgl=4") + kCr);
}

void TSMSPDUproc::startSend(const QueuedSend& send) {
    da_ = send.destination;
    text_ = send.text;
    GetPUDStr();
    sendRestarted_ = false;
    issue(CmgsSent, QStringLiteral("at+cmgs=") + cmgsLen_ + kCr);
}

void TSMSPDUproc::issue(Step step, const QString& command) {
    step_ = step;
    tries_ = 0;
    failed_ = false;
    lastCommand_ = command;
    reply_.clear();
    writeCommand(command);
}

void TSMSPDUproc::writeCommand(const QString& command) {
    // A handler that deactivated the component in the middle of a reply ends the conversation.
    if (!active_) return;
    ++tries_;
    idleTicks_ = 0;
    clock_->start();
    link_->write(command.toLatin1());
    emit OnSndMonitor(command);
}

QString TSMSPDUproc::errorText() const {
    static const char* const texts[] = {
        "",
        "ATE发送错误",
        "AT+CMGF发送错误",
        "AT+CNMI发送错误",
        "AT+CMGS_1发送错误",
        "AT+CMGS_2发送错误",
        "AT+CMGR发送错误",
        "AT+CMGD发送错误",
        "AT+CGML发送错误",
    };
    return step_ >= 0 && step_ <= CmglSent ? QString::fromUtf8(texts[step_]) : QString();
}

void TSMSPDUproc::report(const QString& text) {
    tries_ = 0;
    failed_ = true;
    clock_->stop();
    emit OnSndMonitor(text);
}

void TSMSPDUproc::retryOrReport() {
    if (tries_ > 1) {
        report(errorText());
    } else if (step_ == PduSent && !sendRestarted_) {
        // After a refused PDU the modem is back in command mode: a PDU written on its own
        // would only be another error, so the send starts again from its announcement.
        sendRestarted_ = true;
        step_ = CmgsSent;
        lastCommand_ = QStringLiteral("at+cmgs=") + cmgsLen_ + kCr;
        writeCommand(lastCommand_);
    } else if (step_ == PduSent) {
        report(errorText());
    } else {
        writeCommand(lastCommand_);
    }
}

void TSMSPDUproc::onBytes(const QByteArray& bytes) {
    partial_ += QString::fromLatin1(bytes);
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < partial_.size(); ++i) {
            if (partial_[i] == u'\r' || partial_[i] == u'\n') {
                end = i;
                break;
            }
        }
        if (end < 0) break;
        const QString line = partial_.left(end).trimmed();
        partial_.remove(0, end + 1);
        if (line.isEmpty()) continue;
        // An announcement may arrive in the middle of any reply; it stands on its own.
        if (line.startsWith(QLatin1String("+CMTI:"))) {
            dispatch({line});
            continue;
        }
        reply_.append(line);
        if (reply_.size() > kMaxReplyLines) reply_.removeFirst();
        const bool promptLine = step_ == CmgsSent && line.startsWith(u'>');
        if (isFinalResult(line) || promptLine || step_ == Idle) flushReply();
    }
    // The prompt for the PDU comes without a line end.
    if (partial_.trimmed() == QLatin1String(">")) {
        partial_.clear();
        reply_.append(QStringLiteral(">"));
        flushReply();
    }
    if (partial_.size() > kMaxPartial) partial_.clear();
}

void TSMSPDUproc::flushReply() {
    const QStringList lines = reply_;
    reply_.clear();
    dispatch(lines);
}

void TSMSPDUproc::deliverPdu(const QString& pdu) {
    try {
        const ReceivedSms sms = readDeliverPdu(pdu);
        emit OnReceiveSMS(sms.smsc, sms.phoneId, sms.info, sms.time);
    } catch (const SmsError&) {
        // An unreadable message is skipped; deleting it still follows.
    }
}

void TSMSPDUproc::dispatch(const QStringList& lines) {
    // Only a whole reply counts as an answer: a modem that talks without ever finishing a
    // reply still runs into the time-out.
    idleTicks_ = 0;
    const QString text =
        QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    emit OnRevMonitor(text);

    static const QRegularExpression cmti(QStringLiteral(R"(^\+CMTI:[^,]*,\s*(\d+))"));
    for (const QString& line : lines) {
        const auto m = cmti.match(line);
        if (!m.hasMatch()) continue;
        const int index = m.captured(1).toInt();
        if (index > 0 && index != index_ && !announced_.contains(index)) announced_.append(index);
    }

    // Result codes are whole lines, so that "BROKEN" or a number in a reply is no "OK".
    const bool ok = lines.contains(QStringLiteral("OK"));
    const bool error = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return isFinalResult(line) && line != QLatin1String("OK");
    });
    const bool prompt = !lines.isEmpty() && lines.last().startsWith(u'>');
    switch (step_) {
        case AteSent:
            if (ok)
                issue(CmgfSent, QStringLiteral("at+cmgf=0") + kCr);
            else if (error)
                retryOrReport();
            break;
        case CmgfSent:
            if (ok)
                issue(CnmiSent, QStringLiteral("at+cnmi=2,1,0,0,0") + kCr);
            else if (error)
                retryOrReport();
            break;
        case CnmiSent:
            if (ok) {
                step_ = Idle;
                emit ready();
            } else if (error) {
                retryOrReport();
            }
            break;
        case CmgsSent:
            if (prompt) {
                step_ = PduSent;
                tries_ = 0;
                failed_ = false;
                lastCommand_ = pdu_ + kCtrlZ;
                writeCommand(lastCommand_);
            } else if (error) {
                retryOrReport();
            }
            break;
        case PduSent:
            if (ok) {
                step_ = Idle;
                emit messageSent();
            } else if (error) {
                retryOrReport();
            }
            break;
        case CmgrSent:
            if (ok) {
                for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                    if (lines[i].startsWith(QLatin1String("+CMGR"))) {
                        deliverPdu(lines[i + 1]);
                        break;
                    }
                }
                if (delAfterRev_) {
                    issue(CmgdSent, QStringLiteral("at+cmgd=%1").arg(index_) + kCr);
                } else {
                    step_ = Idle;
                    index_ = 0;
                }
            } else if (error) {
                retryOrReport();
            }
            break;
        case CmgdSent:
            if (ok) {
                if (!toDelete_.isEmpty()) {
                    index_ = toDelete_.takeFirst();
                    issue(CmgdSent, QStringLiteral("at+cmgd=%1").arg(index_) + kCr);
                } else {
                    step_ = Idle;
                    index_ = 0;
                }
            } else if (error) {
                retryOrReport();
            }
            break;
        case CmglSent:
            if (error) {
                retryOrReport();
            } else if (ok) {
                // Every listed message is read, then each is deleted in turn.
                QList<int> listed;
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (!lines[i].startsWith(QLatin1String("+CMGL:"))) continue;
                    const QString head = lines[i].mid(6);
                    listed.append(head.left(head.indexOf(u',')).trimmed().toInt());
                    if (i + 1 < lines.size() && !lines[i + 1].startsWith(u'+') &&
                        !isFinalResult(lines[i + 1]))
                        deliverPdu(lines[i + 1]);
                }
                listed.removeAll(0);
                for (int index : listed)
                    announced_.removeAll(index);
                if (delAfterRev_ && !listed.isEmpty()) {
                    toDelete_ = listed;
                    index_ = toDelete_.takeFirst();
                    issue(CmgdSent, QStringLiteral("at+cmgd=%1").arg(index_) + kCr);
                } else {
                    step_ = Idle;
                    index_ = 0;
                }
            }
            break;
        default:
            break;
    }
    // A command still awaiting its reply stays watched, whatever else came in meanwhile.
    if (isIdle()) {
        clock_->stop();
        startNext();
    }
}

void TSMSPDUproc::startNext() {
    if (!active_) return;
    if (!sends_.isEmpty()) {
        startSend(sends_.takeFirst());
    } else if (listRequested_) {
        listRequested_ = false;
        issue(CmglSent, QStringLiteral("at+cmgl=4") + kCr);
    } else if (!announced_.isEmpty()) {
        index_ = announced_.takeFirst();
        issue(CmgrSent, QStringLiteral("at+cmgr=%1").arg(index_) + kCr);
    }
}

void TSMSPDUproc::onTick() {
    if (++idleTicks_ < kTimeoutTicks) return;
    // Whatever half-reply came before the silence belongs to no command any more.
    partial_.clear();
    reply_.clear();
    if (tries_ > 1 || step_ == Idle) {
        report(errorText());
    } else if (step_ == PduSent) {
        // A modem that swallowed the PDU may still wait for its end: cancel, then announce the
        // message again (once).
        if (sendRestarted_) {
            report(errorText());
        } else {
            sendRestarted_ = true;
            step_ = CmgsSent;
            lastCommand_ = QStringLiteral("at+cmgs=") + cmgsLen_ + kCr;
            writeCommand(kEsc + lastCommand_);
        }
    } else {
        // The repeated command stays watched, so a modem that never answers is reported.
        writeCommand(lastCommand_);
    }
    emit OnSndMonitor(QStringLiteral("通讯超时"));
    idleTicks_ = 0;
    if (isIdle()) startNext();
}

}  // namespace jxc::sms
