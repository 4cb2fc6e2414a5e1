#pragma once
// The SMS window: prepares the GSM modem, sends a message piece by piece to one number or to a
// list of numbers one after another, and lists the messages the modem receives.

#include <QDialog>
#include <QStringList>
#include <memory>

#include "sms/smspduproc.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace jxc::sms {

// The port list of the window and the entry to select, from the devices present and the
// saved choice (index and device name).
struct PortChoice {
    QStringList items;
    int current = -1;  // -1: nothing selected
};
// The saved device name wins over the saved index, so that a reordered list keeps the port;
// a saved name missing from the list (a typed path, an unplugged device) is added at the end.
// Without a name the index is used when it is in range.
PortChoice choosePort(const QStringList& available, int savedIndex, const QString& savedName);

// A received message as one line of the received list.
QString receivedLine(const QString& smsc, const QString& phone, const QString& text,
                     const QDateTime& time);
// The sender number of a received line (between the first and the second double space,
// trimmed); empty when the line has no two double spaces.
QString senderOfLine(const QString& line);

// A number typed for a single message is accepted when empty (group sending) or of 11 to 13
// digits.
bool acceptableNumberLength(const QString& number);

// SMS window (SMSForm): the modem's port, the message, the single number or the group list,
// the piece being sent and the received messages.
class TSMSForm : public QDialog {
    Q_OBJECT
public:
    // programFolder holds dxSet.ini and the Sound folder; empty: the data module's folder.
    explicit TSMSForm(QWidget* parent = nullptr, const QString& programFolder = {});
    ~TSMSForm() override;

    // Single mode: the one number to send to.
    void setSingleNumber(const QString& number);
    // Group mode: the numbers to send to, one after another.
    void setGroupNumbers(const QStringList& numbers);

    TSMSPDUproc* component() const { return sms_.get(); }
    QString settingsFile() const;

    QPlainTextEdit* Memo5;  // "发送内容："
    QLineEdit* Edit4;       // "单独发送的号码："
    QPlainTextEdit* mmo1;   // "群发号码列表："
    QPlainTextEdit* Memo1;  // "正在发送内容："
    QPlainTextEdit* Memo4;  // received messages
    QComboBox* ComboBox1;   // "端口选择："
    QPushButton* Button1;   // "准备　短信猫"
    QPushButton* Button2;   // "发送　短信"
    QPushButton* btn1;      // "读联机前短信"
    QStatusBar* statusBar;

    // "准备　短信猫": opens the chosen port and prepares the modem.
    void prepare();
    // "发送　短信": sends the first piece; the others follow as the modem accepts each one.
    void send();
    // "读联机前短信".
    void readStored();
    // A port chosen or typed in the list: reopen the modem there and remember the choice.
    void choosePortFromList();
    // The number of the received line at the caret into the single-number box.
    void loadNumberFromCaret();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString groupLine(int index) const;
    bool groupHasLines() const;
    void sendPiece(const QString& number);
    void onMessageSent();
    void onReceived(const QString& smsc, const QString& phone, const QString& text,
                    const QDateTime& time);
    void checkNumberLength();
    void restorePort();
    void play(const QString& fileName);

    QString folder_;
    std::unique_ptr<TSMSPDUproc> sms_;
    QString message_;    // the whole message being sent
    QString remaining_;  // what is still to be sent of it to the current recipient
    QString piece_;      // the piece going out
    QString single_;     // the single number and the group list as they were when sent
    QString group_;
    int recipient_ = 0;
    bool groupStarted_ = false;
    bool inFlight_ = false;  // a piece has been handed to the modem and not yet accepted
    bool portRestored_ = false;
};

// Opens a new SMS window modally for one number (single mode) or several (group mode) and
// destroys it when closed, which closes the port. The window opener's hook sees it first.
void openSmsWindow(const QStringList& numbers, QWidget* parent);

// The SMS window the program creates at start-up (hidden until shown).
TSMSForm* createSmsForm(QWidget* parent);

}  // namespace jxc::sms
