/*
 * Runs the short-message window: the user picks a serial port, prepares the modem, types a text
 * and sends it to one number or to a list of numbers, and incoming messages are appended to a
 * read-only list. A TSMSPDUproc owned by the window does the modem work. The window configures it
 * in prepare(), hands it one piece at a time through sendPiece(), and continues in onMessageSent()
 * once the modem accepts a piece. Each recipient gets every piece before the next recipient starts
 * from the beginning. The chosen port is stored in dxSet.ini in the program folder.
 */
#include "sms/smsform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QSoundEffect>
#include <QStatusBar>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

namespace jxc::sms {

namespace {

const QString kDoubleSpace = QStringLiteral("  ");

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// A saved name comes first, then a saved index, then the first listed port. When nothing is known,
// current stays -1, meaning no selection.
PortChoice choosePort(const QStringList& available, int savedIndex, const QString& savedName) {
    PortChoice choice{available, -1};
    const QString name = savedName.trimmed();
    if (!name.isEmpty()) {
        choice.current = int(choice.items.indexOf(name));
        // A saved name the system no longer lists is appended and chosen. For example, available
        // ["ttyS0"] with saved "pts/3" gives items ["ttyS0","pts/3"] and current 1.
        if (choice.current < 0) {
            choice.items.append(name);
            choice.current = int(choice.items.size() - 1);
        }
    } else if (savedIndex >= 0 && savedIndex < choice.items.size()) {
        choice.current = savedIndex;
    } else if (!choice.items.isEmpty()) {
        choice.current = 0;
    }
    return choice;
}

QString receivedLine(const QString& smsc, const QString& phone, const QString& text,
                     const QDateTime& time) {
    // senderOfLine relies on the double-space separators to find the phone again.
    return smsc + kDoubleSpace + phone + kDoubleSpace + text + kDoubleSpace +
           time.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           time.time().toString(QStringLiteral("HH:mm:ss"));
}

QString senderOfLine(const QString& line) {
    // The sender is the text between the first and second double spaces, so "c  123  hi  x" gives
    // "123". A line with fewer than two separators gives empty.
    const qsizetype first = line.indexOf(kDoubleSpace);
    if (first < 0) return {};
    const qsizetype second = line.indexOf(kDoubleSpace, first + 2);
    if (second < 0) return {};
    return line.mid(first + 2, second - first - 2).trimmed();
}

bool acceptableNumberLength(const QString& number) {
    const qsizetype n = number.trimmed().size();
    // An empty box passes; anything else needs 11 to 13 characters after trimming.
    return n == 0 || (n >= 11 && n <= 13);
}

TSMSForm::TSMSForm(QWidget* parent, const QString& programFolder)
    : QDialog(parent),
      folder_(programFolder.isEmpty() ? dm().programFolder() : programFolder),
      sms_(std::make_unique<TSMSPDUproc>()) {
    setObjectName(QStringLiteral("SMSForm"));
    setWindowTitle(u8("短消息收发"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QLabel(u8("短消息收发"), this);
    header->setObjectName(QStringLiteral("header"));
    header->setAlignment(Qt::AlignCenter);
    header->setMinimumHeight(48);
    styleAsBanner(header);
    stretchPictureBehind(header, folder_ + QStringLiteral("/data/image/top.jpg"));
    layout->addWidget(header);

    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    const auto memo = [this](const char* name, bool readOnly) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setReadOnly(readOnly);
        return m;
    };
    const auto label = [this](const char* text) { return new QLabel(u8(text), this); };

    Memo5 = memo("Memo5", false);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    // Only digits can be typed into the single-number box.
    Edit4->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit4));
    mmo1 = memo("mmo1", false);
    Memo1 = memo("Memo1", true);
    Memo4 = memo("Memo4", true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // A device that the system does not list (a pseudo-terminal, a link) can be typed.
    ComboBox1->setEditable(true);
    // A typed port name is added at the end of the list.
    ComboBox1->setInsertPolicy(QComboBox::InsertAtBottom);
    Button1 = new QPushButton(u8("准备　短信猫"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(u8("发送　短信"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    btn1 = new QPushButton(u8("读联机前短信"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    // Enter in the port box or the number box finishes that box; it must not also start the
    // modem or send, so no button of the window is a default button.
    for (QPushButton* b : {Button1, Button2, btn1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    grid->addWidget(label("发送内容："), 0, 0);
    grid->addWidget(Memo5, 1, 0);
    grid->addWidget(label("单独发送的号码："), 2, 0);
    grid->addWidget(Edit4, 3, 0);
    grid->addWidget(label("群发号码列表："), 0, 1);
    grid->addWidget(mmo1, 1, 1, 3, 1);
    grid->addWidget(label("正在发送内容："), 4, 0);
    grid->addWidget(Memo1, 5, 0);
    grid->addWidget(label("端口选择："), 4, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ComboBox1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(btn1);
    buttons->addStretch();
    grid->addLayout(buttons, 5, 1);
    grid->addWidget(
        label("接收到的消息：(点击某条,可以自动加载手机号码,您只要输入短信内容,就可以回复.)"), 6, 0,
        1, 2);
    grid->addWidget(Memo4, 7, 0, 1, 2);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel(u8("1、设置短信猫使用的端口；2、 点击 “准备 短信猫” 进行连接 "
                                       "3、输入“发送内容”  4、“发送 短信”  进行短信发送。"),
                                    statusBar));
    layout->addWidget(statusBar);
    resize(780, 580);

    connect(Button1, &QPushButton::clicked, this, &TSMSForm::prepare);
    connect(Button2, &QPushButton::clicked, this, &TSMSForm::send);
    connect(btn1, &QPushButton::clicked, this, &TSMSForm::readStored);
    // Fires both for a listed port and for a typed name confirmed with Enter.
    connect(ComboBox1, &QComboBox::textActivated, this, &TSMSForm::choosePortFromList);
    connect(Edit4, &QLineEdit::editingFinished, this, &TSMSForm::checkNumberLength);
    // Clicks in the received list reach eventFilter, which loads the sender of the clicked line.
    Memo4->viewport()->installEventFilter(this);

    sms_->setTP_DCS(TSMSPDUproc::tdUCS2);
    // Each next piece goes out once the modem has accepted the one before.
    connect(sms_.get(), &TSMSPDUproc::messageSent, this, &TSMSForm::onMessageSent);
    connect(sms_.get(), &TSMSPDUproc::OnReceiveSMS, this, &TSMSForm::onReceived);
    connect(sms_.get(), &TSMSPDUproc::OnPortError, this,
            [](const QString& text) { showWarning(text); });
}

TSMSForm::~TSMSForm() {
    // Also releases the modem when the window is destroyed without closeEvent or done.
    sms_->setActive(false);
}

QString TSMSForm::settingsFile() const {
    return folder_ + QStringLiteral("/dxSet.ini");
}

void TSMSForm::setSingleNumber(const QString& number) {
    Edit4->setText(number.trimmed());
}

void TSMSForm::setGroupNumbers(const QStringList& numbers) {
    mmo1->setPlainText(numbers.join(u'\n'));
}

void TSMSForm::showEvent(QShowEvent* event) {
    // The port list is built on the first show only, so later shows keep the user's choice.
    if (!portRestored_) {
        portRestored_ = true;
        restorePort();
    }
    QDialog::showEvent(event);
}

void TSMSForm::restorePort() {
    QStringList available;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        available.append(info.portName());
    const IniFile ini(settingsFile());
    // A missing PORT entry reads as 0.
    const PortChoice choice =
        choosePort(available, ini.readInteger(QStringLiteral("COM"), QStringLiteral("PORT"), 0),
                   ini.readString(QStringLiteral("COM"), QStringLiteral("NAME")));
    ComboBox1->clear();
    ComboBox1->addItems(choice.items);
    // An index of -1 leaves the box without a selection.
    ComboBox1->setCurrentIndex(choice.current);
}

void TSMSForm::choosePortFromList() {
    const QString name = ComboBox1->currentText().trimmed();
    if (name.isEmpty()) return;
    // The modem is reactivated on the new port before the choice is saved.
    sms_->setActive(false);
    sms_->setCommName(name);
    sms_->setActive(true);
    // A failure to write the settings is only shown as a warning; the port stays active.
    try {
        IniFile ini(settingsFile());
        ini.writeInteger(QStringLiteral("COM"), QStringLiteral("PORT"), ComboBox1->currentIndex());
        ini.writeString(QStringLiteral("COM"), QStringLiteral("NAME"), name);
    } catch (const std::exception& e) {
        showWarning(QString::fromUtf8(e.what()));
    }
}

void TSMSForm::prepare() {
    Button1->setEnabled(false);
    sms_->setTP_DCS(TSMSPDUproc::tdUCS2);
    // Preparing needs at least one recipient, either in the single box or in the group list.
    if (Edit4->text().trimmed().isEmpty() && mmo1->toPlainText().isEmpty()) {
        showWarning(u8("用于发送的手机不能为空!"));
        Edit4->setFocus();
        Button1->setEnabled(true);
        return;
    }
    sms_->setBaudRate(9600);
    sms_->setActive(false);
    sms_->setCommName(ComboBox1->currentText().trimmed());
    sms_->setText(Memo5->toPlainText());
    sms_->setDelAfterRev(true);
    // Clearing inFlight_ keeps a piece left over from before preparing from blocking send().
    inFlight_ = false;
    sms_->setActive(true);
    Button1->setEnabled(true);
    // Stops onMessageSent from continuing a list that was started before preparing.
    groupStarted_ = false;
}

bool TSMSForm::groupHasLines() const {
    return !group_.isEmpty();
}

QString TSMSForm::groupLine(int index) const {
    // Split on every call, so index counts the lines of group_ as send() captured them, blank
    // lines included.
    const QStringList lines = group_.split(u'\n');
    return index >= 0 && index < lines.size() ? lines[index].trimmed() : QString();
}

void TSMSForm::send() {
    // A message still going out is not interrupted by a second press.
    if (inFlight_ && sms_->Active() && !sms_->isIdle()) return;
    message_ = Memo5->toPlainText();
    if (message_.trimmed().isEmpty()) return;
    remaining_ = message_;
    // Only the first piece is taken here; onMessageSent takes the rest from remaining_.
    piece_ = takePiece(remaining_);
    Memo1->setPlainText(piece_);
    // The recipients are those of the moment of sending: a number loaded into the box by a
    // click on a received message meanwhile does not get the rest of this message.
    single_ = Edit4->text().trimmed();
    group_ = mmo1->toPlainText();
    // Without an active modem the first piece is shown but nothing is sent.
    if (!sms_->Active()) return;
    const QString single = single_;
    // A number in the single box takes precedence over the group list.
    if (!single.isEmpty()) {
        sendPiece(single);
    } else if (groupHasLines()) {
        recipient_ = 0;
        groupStarted_ = true;
        const QString first = groupLine(0);
        if (!first.isEmpty()) sendPiece(first);
    }
}

void TSMSForm::sendPiece(const QString& number) {
    play(u8("捌.wav"));
    try {
        inFlight_ = true;
        sms_->sendMessage(number, piece_);
    } catch (const SmsError& e) {
        // A number the modem cannot use ends the sending here.
        inFlight_ = false;
        // With these cleared, a later messageSent stops instead of continuing.
        groupStarted_ = false;
        remaining_.clear();
        showWarning(e.text());
    }
}

void TSMSForm::onMessageSent() {
    inFlight_ = false;
    // The message is finished when nothing is left and there is no list.
    if (remaining_.isEmpty() && !groupHasLines()) return;
    const QString single = single_;
    if (!single.isEmpty()) {
        // Once remaining_ is empty this piece is empty, and the check below stops sending.
        piece_ = takePiece(remaining_);
    } else if (groupHasLines() && groupStarted_) {
        if (!remaining_.isEmpty()) {
            piece_ = takePiece(remaining_);
        } else {
            // This recipient has the whole message: the next one gets it from the start.
            remaining_ = message_;
            piece_ = takePiece(remaining_);
            ++recipient_;
        }
    } else {
        return;
    }
    Memo1->setPlainText(piece_);
    // An inactive modem stops the chain, though the next piece is still shown.
    if (!sms_->Active() || piece_.isEmpty()) return;
    if (!single.isEmpty()) {
        sendPiece(single);
        return;
    }
    const QString number = groupLine(recipient_);
    if (number.isEmpty()) {
        // An empty line (or the end of the list) ends group sending.
        groupStarted_ = false;
        return;
    }
    sendPiece(number);
}

void TSMSForm::onReceived(const QString& smsc, const QString& phone, const QString& text,
                          const QDateTime& time) {
    play(QStringLiteral("tc.wav"));
    Memo4->appendPlainText(receivedLine(smsc, phone, text, time));
}

void TSMSForm::readStored() {
    sms_->readStoredMessages();
}

void TSMSForm::loadNumberFromCaret() {
    // A line without a second field leaves the number box unchanged.
    const QString number = senderOfLine(Memo4->textCursor().block().text());
    if (!number.isEmpty()) Edit4->setText(number);
}

void TSMSForm::checkNumberLength() {
    if (acceptableNumberLength(Edit4->text())) return;
    Edit4->clear();
    showWarning(u8("请检查手机号码长度!"));
    Edit4->setFocus();
}

bool TSMSForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo4->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The press has already put the caret on the clicked line.
        loadNumberFromCaret();
    }
    return QDialog::eventFilter(watched, event);
}

void TSMSForm::play(const QString& fileName) {
    const QString path = folder_ + QStringLiteral("/Sound/") + fileName;
    // No sound file or no audio device means no sound, never an error.
    if (!QFileInfo::exists(path)) return;
    // A new effect for each sound lets sounds overlap; each effect deletes itself when it is done.
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(path));
    connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        // Deleted only when it has stopped and is not still loading, so an effect that has not
        // started yet survives.
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading)
            effect->deleteLater();
    });
    connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        // A file that fails to load never plays, so the effect is deleted on error.
        if (effect->status() == QSoundEffect::Error) effect->deleteLater();
    });
    effect->play();
}

void TSMSForm::closeEvent(QCloseEvent* event) {
    // Closing by the title bar releases the modem as well.
    sms_->setActive(false);
    QDialog::closeEvent(event);
}

void TSMSForm::done(int result) {
    // Accept, reject and done() all release the modem before the dialog ends.
    sms_->setActive(false);
    QDialog::done(result);
}

void openSmsWindow(const QStringList& numbers, QWidget* parent) {
    QStringList list;
    for (const QString& n : numbers)
        if (!n.trimmed().isEmpty()) list.append(n.trimmed());
    auto window = std::make_unique<TSMSForm>(parent);
    // Exactly one number goes to the single box; none or several go to the group list.
    if (list.size() == 1)
        window->setSingleNumber(list.first());
    else
        window->setGroupNumbers(list);
    // A registered onCreated hook sees the window before it runs modally.
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(window.get());
    // exec() blocks until the window closes; the unique_ptr then deletes it.
    window->exec();
}

TSMSForm* createSmsForm(QWidget* parent) {
    // The caller or the parent owns the new window.
    return new TSMSForm(parent);
}

}  // namespace jxc::sms
