#pragma once
// The SMS component: builds PDUs and drives a GSM modem in PDU mode with AT commands, one
// command at a time, each next step taken when the modem's reply arrives.

#include "sms/modemclock.h"
#include "sms/pdu.h"
#include "sms/seriallink.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <memory>

namespace jxc::sms {

// SMS component: PDU properties of the codec plus the modem driver over a SerialLink. Everything
// runs on the thread that owns it: received bytes and clock ticks arrive there as events.
class TSMSPDUproc : public QObject {
    Q_OBJECT
public:
    enum TTP_DCS { td7_Bit, td8_Bit, tdUCS2 };

    // Steps of the driver: what the modem has been sent and not yet answered.
    enum Step {
        Idle = 0,
        AteSent = 1,
        CmgfSent = 2,
        CnmiSent = 3,
        CmgsSent = 4,
        PduSent = 5,
        CmgrSent = 6,
        CmgdSent = 7,
        CmglSent = 8,
    };

    // Idle ticks after which a missing reply counts as a time-out.
    static constexpr int kTimeoutTicks = 51;

    // Without a link or clock the component uses Qt's serial port and a one-second QTimer.
    explicit TSMSPDUproc(std::unique_ptr<SerialLink> link = nullptr,
                         std::unique_ptr<ModemClock> clock = nullptr, QObject* parent = nullptr);
    ~TSMSPDUproc() override;

    // --- the codec's properties ---
    // Outgoing messages are always built in UCS2; the other codings are only read.
    TTP_DCS TP_DCS() const { return dcs_; }
    void setTP_DCS(TTP_DCS dcs) { dcs_ = dcs; }
    QString SMSC() const { return smsc_; }
    void setSMSC(const QString& number) { smsc_ = serviceCentreNumber(number); }
    QString TP_DA() const { return da_; }
    // Throws SmsError(kInvalidDestination) for an empty or unusable number.
    void setTP_DA(const QString& number) { da_ = destinationNumber(number); }
    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    // Builds PUDStr and CMGSLen from SMSC, TP_DA and the text.
    void GetPUDStr();
    QString PUDStr() const { return pdu_; }
    QString CMGSLen() const { return cmgsLen_; }

    // --- the port ---
    // Changing the name, speed, byte size or parity of an open port reopens it.
    QString CommName() const { return settings_.portName; }
    void setCommName(const QString& name);
    int BaudRate() const { return settings_.baudRate; }
    void setBaudRate(int rate);
    int ByteSize() const { return settings_.byteSize; }
    void setByteSize(int size);
    int Parity() const { return settings_.parity; }
    void setParity(int parity);
    int StopBits() const { return settings_.stopBits; }
    void setStopBits(int stopBits) { settings_.stopBits = stopBits; }

    // Activating opens the port, lets the modem settle and prepares it (echo off, PDU mode,
    // announcements of new messages); ready() follows. A port that cannot be opened emits
    // OnPortError("串口：<name> 无法打开") and leaves the component inactive.
    bool Active() const { return active_; }
    void setActive(bool active);
    bool DelAfterRev() const { return delAfterRev_; }
    void setDelAfterRev(bool on) { delAfterRev_ = on; }

    // Sends one message (at most 140 octets of user data). Throws SmsError(kInvalidDestination)
    // at once for an unusable number. While another command is outstanding the message waits
    // and goes out, in order, as soon as the modem is free. Nothing happens while inactive.
    void sendMessage(const QString& number, const QString& text);
    // Lists the modem's stored messages and reads every one (deleting each with DelAfterRev).
    void readStoredMessages();

    int step() const { return step_; }
    int tries() const { return tries_; }
    int idleTicks() const { return idleTicks_; }
    // Storage index of the message being read or deleted, 0 for none.
    int messageIndex() const { return index_; }
    // No command is awaiting its reply (finished, or given up with an error report).
    bool isIdle() const { return step_ == Idle || failed_; }

signals:
    // Every reply of the modem, before the driver acts on it.
    void OnRevMonitor(const QString& revString);
    // Every command written, every error report and every "通讯超时".
    void OnSndMonitor(const QString& sndString);
    // A message read from the modem.
    void OnReceiveSMS(const QString& mSMSC, const QString& mPhoneID, const QString& mInfo,
                      const QDateTime& mGTime);
    // The port cannot be opened; the text is meant for the user.
    void OnPortError(const QString& text);
    // The modem has been prepared after activation.
    void ready();
    // The modem has accepted a message.
    void messageSent();

private:
    struct QueuedSend {
        QString destination, text;
    };

    void onBytes(const QByteArray& bytes);
    void flushReply();
    void dispatch(const QStringList& lines);
    void onTick();
    void issue(Step step, const QString& command);
    void writeCommand(const QString& command);
    void retryOrReport();
    void report(const QString& text);
    void startSend(const QueuedSend& send);
    void startNext();
    void deliverPdu(const QString& pdu);
    void reopenIfActive();
    QString errorText() const;

    std::unique_ptr<SerialLink> link_;
    std::unique_ptr<ModemClock> clock_;
    SerialSettings settings_;

    TTP_DCS dcs_ = tdUCS2;
    QString smsc_, da_, text_, pdu_, cmgsLen_;

    bool active_ = false;
    bool delAfterRev_ = false;
    int step_ = Idle;
    int tries_ = 0;
    int idleTicks_ = 0;
    int index_ = 0;
    bool failed_ = false;
    bool sendRestarted_ = false;
    bool listRequested_ = false;
    QString lastCommand_;
    QString partial_;       // received text after the last line end
    QStringList reply_;     // lines of the reply being gathered
    QList<int> announced_;  // indexes announced by +CMTI, not read yet
    QList<int> toDelete_;   // listed messages still to delete
    QList<QueuedSend> sends_;
};

}  // namespace jxc::sms
