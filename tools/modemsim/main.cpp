// modemsim: a GSM modem in PDU mode on a pseudo-terminal.
//
//   modemsim [--store FILE] [--smsc NUMBER] [--link PATH] [--exec PROGRAM ARGUMENTS...]
//
// Prints "PORT <slave device>" once the terminal is ready (and links PATH to it when asked).
// With --exec it then runs PROGRAM (everything after --exec is its command line), answers the
// modem's side while PROGRAM runs, and ends with PROGRAM's exit status; standard input is left
// to PROGRAM then. That lets a test runner that cannot start background processes (CMake's
// execute_process) give a program a modem for exactly as long as the program runs.
// Answers AT, ATE/ATE0/ATE1, AT+CMGF=0, AT+CNMI=..., AT+CMGS=<len> followed by the PDU and
// Ctrl-Z, AT+CMGL=<stat>, AT+CMGR=<index> and AT+CMGD=<index>; anything else is ERROR. Every
// submitted PDU is read with the program's codec and checked against the announced length;
// an accepted one is appended as a line to the store file and printed as
// "SUBMIT <destination> <text>". Lines on standard input drive it:
//   deliver <sender> <text>   a message comes in: stored and announced with +CMTI
//   store <sender> <text>     a message already in the modem's memory (no announcement)
//   fail <command prefix>     the next command beginning so is answered ERROR once
//   quit                      ends it (as does the end of standard input)
// It reports "STORED <index>", "ARMED <prefix>", "READ <index>", "DELETED <index>",
// "BADPDU <reason>", so that a script knows when its control line has been taken.

#include "sms/pdu.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// One stored message as the modem's memory holds it.
struct Stored {
    QString pdu;
    int status = 0;  // 0 received unread, 1 received read
};

// The simulated modem: command interpreter and message memory.
class Modem {
public:
    Modem(int fd, QString storeFile, QString smsc)
        : fd_(fd), storeFile_(std::move(storeFile)), smsc_(std::move(smsc)) {}

    void feed(const char* data, ssize_t size) {
        for (ssize_t i = 0; i < size; ++i)
            feedByte(data[i]);
    }

    // Handles one line of standard input; false to stop.
    bool control(const QString& line) {
        const QString command = line.section(u' ', 0, 0);
        const QString sender = line.section(u' ', 1, 1);
        const QString text = line.section(u' ', 2);
        if (command == QLatin1String("quit")) return false;
        if (command == QLatin1String("deliver") || command == QLatin1String("store")) {
            const QString pdu =
                jxc::sms::buildDeliverPdu(smsc_, sender, text, QDateTime::currentDateTime());
            int index = 1;
            while (memory_.count(index))
                ++index;
            memory_[index] = {pdu, 0};
            event(QStringLiteral("STORED %1").arg(index));
            if (command == QLatin1String("deliver") && announce_)
                send(QStringLiteral("\r\n+CMTI: \"SM\",%1\r\n").arg(index));
        } else if (command == QLatin1String("fail")) {
            failPrefixes_.append(line.section(u' ', 1).trimmed().toUpper());
            event(QStringLiteral("ARMED ") + failPrefixes_.last());
        }
        return true;
    }

private:
    void feedByte(char c) {
        if (pduMode_) {
            if (c == 26) {
                pduMode_ = false;
                submit(QString::fromLatin1(buffer_).trimmed());
                buffer_.clear();
            } else if (c == 27) {
                pduMode_ = false;
                buffer_.clear();
                send(QStringLiteral("\r\nOK\r\n"));
            } else {
                buffer_.append(c);
            }
            return;
        }
        if (c == '\r' || c == '\n') {
            const QString line = QString::fromLatin1(buffer_).trimmed();
            buffer_.clear();
            if (!line.isEmpty()) command(line);
        } else if (c != 27) {
            buffer_.append(c);
        }
    }

    void command(const QString& line) {
        if (echo_) send(line + QStringLiteral("\r"));
        const QString upper = line.toUpper();
        for (qsizetype i = 0; i < failPrefixes_.size(); ++i) {
            if (upper.startsWith(failPrefixes_[i])) {
                failPrefixes_.removeAt(i);
                send(QStringLiteral("\r\nERROR\r\n"));
                return;
            }
        }
        const QString argument = upper.section(u'=', 1);
        bool numeric = false;
        const int number = argument.toInt(&numeric);
        if (upper == QLatin1String("AT")) {
            ok();
        } else if (upper == QLatin1String("ATE") || upper == QLatin1String("ATE0")) {
            echo_ = false;
            ok();
        } else if (upper == QLatin1String("ATE1")) {
            echo_ = true;
            ok();
        } else if (upper == QLatin1String("AT+CMGF=0")) {
            ok();
        } else if (upper.startsWith(QLatin1String("AT+CNMI="))) {
            announce_ = true;
            ok();
        } else if (upper.startsWith(QLatin1String("AT+CMGS=")) && numeric && number > 0) {
            announced_ = number;
            pduMode_ = true;
            send(QStringLiteral("\r\n> "));
        } else if (upper.startsWith(QLatin1String("AT+CMGL=")) && numeric) {
            QString reply;
            for (auto& [index, message] : memory_) {
                if (number != 4 && number != message.status) continue;
                reply += QStringLiteral("\r\n+CMGL: %1,%2,,%3\r\n%4")
                             .arg(index)
                             .arg(message.status)
                             .arg(tpduOctets(message.pdu))
                             .arg(message.pdu);
                message.status = 1;
                event(QStringLiteral("READ %1").arg(index));
            }
            send(reply + QStringLiteral("\r\n\r\nOK\r\n"));
        } else if (upper.startsWith(QLatin1String("AT+CMGR=")) && numeric) {
            const auto found = memory_.find(number);
            if (found == memory_.end()) {
                send(QStringLiteral("\r\n+CMS ERROR: 321\r\n"));
                return;
            }
            send(QStringLiteral("\r\n+CMGR: %1,,%2\r\n%3\r\n\r\nOK\r\n")
                     .arg(found->second.status)
                     .arg(tpduOctets(found->second.pdu))
                     .arg(found->second.pdu));
            found->second.status = 1;
            event(QStringLiteral("READ %1").arg(number));
        } else if (upper.startsWith(QLatin1String("AT+CMGD=")) && numeric) {
            if (memory_.erase(number)) event(QStringLiteral("DELETED %1").arg(number));
            ok();
        } else {
            send(QStringLiteral("\r\nERROR\r\n"));
        }
    }

    void submit(const QString& pdu) {
        try {
            const jxc::sms::SubmittedSms sms = jxc::sms::readSubmitPdu(pdu);
            if (sms.octetsAfterSmsc != announced_)
                throw jxc::sms::SmsError(QStringLiteral("length %1 announced, %2 sent")
                                             .arg(announced_)
                                             .arg(sms.octetsAfterSmsc));
            if (!storeFile_.isEmpty()) {
                QFile file(storeFile_);
                if (file.open(QIODevice::Append | QIODevice::Text))
                    file.write(pdu.toLatin1() + '\n');
            }
            event(QStringLiteral("SUBMIT %1 %2").arg(sms.destination, sms.text));
            send(QStringLiteral("\r\n+CMGS: %1\r\n\r\nOK\r\n").arg(++reference_ % 256));
        } catch (const jxc::sms::SmsError& e) {
            event(QStringLiteral("BADPDU %1").arg(e.text()));
            send(QStringLiteral("\r\n+CMS ERROR: 304\r\n"));
        }
    }

    static int tpduOctets(const QString& pdu) {
        return int(pdu.size() / 2) - 1 - pdu.left(2).toInt(nullptr, 16);
    }

    void ok() { send(QStringLiteral("\r\nOK\r\n")); }

    void send(const QString& text) {
        const QByteArray bytes = text.toLatin1();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += n;
        }
    }

    static void event(const QString& text) {
        std::fputs((text + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }

    int fd_;
    QString storeFile_, smsc_;
    QByteArray buffer_;
    bool echo_ = true;
    bool announce_ = false;
    bool pduMode_ = false;
    int announced_ = 0;
    int reference_ = 0;
    QStringList failPrefixes_;
    std::map<int, Stored> memory_;
};

void makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}

// Starts the program of --exec; -1 when it cannot be started.
pid_t startChild(char** argv) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
#ifdef __linux__
    // A simulator killed by a test runner's time-out takes the program with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
#endif
    (void)parent;
    execvp(argv[0], argv);
    std::perror("modemsim: exec");
    _exit(127);
}

// The exit status of an ended child as a shell reports it.
int statusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QString storeFile, link, smsc = QStringLiteral("8613800100500");
    char** program = nullptr;
    for (int i = 1; i < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (option == QLatin1String("--exec") && i + 1 < argc) {
            program = argv + i + 1;
            break;
        }
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        QString* target = option == QLatin1String("--store")  ? &storeFile
                          : option == QLatin1String("--smsc") ? &smsc
                          : option == QLatin1String("--link") ? &link
                                                              : nullptr;
        if (!target || value.isEmpty()) {
            std::fprintf(stderr,
                         "usage: modemsim [--store FILE] [--smsc NUMBER] [--link PATH] "
                         "[--exec PROGRAM ARGUMENTS...]\n");
            return 2;
        }
        *target = value;
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("modemsim: pseudo-terminal");
        return 1;
    }
    const char* slaveName = ptsname(master);
    // Holding the slave open ourselves keeps the master readable while the program under test
    // closes and reopens its port.
    const int slave = slaveName ? open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        std::perror("modemsim: slave");
        return 1;
    }
    makeRaw(slave);
    makeRaw(master);
    if (!link.isEmpty()) {
        QFile::remove(link);
        if (symlink(slaveName, link.toLocal8Bit().constData()) != 0) {
            std::perror("modemsim: link");
            return 1;
        }
    }
    std::printf("PORT %s\n", slaveName);
    std::fflush(stdout);

    pid_t child = -1;
    if (program) {
        child = startChild(program);
        if (child < 0) {
            std::perror("modemsim: fork");
            if (!link.isEmpty()) QFile::remove(link);
            return 1;
        }
    }

    Modem modem(master, storeFile, smsc);
    QByteArray input;
    int exitCode = 0;
    for (;;) {
        // With a program to run, standard input is the program's and the simulator only looks
        // now and then whether the program has ended.
        pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = poll(fds, program ? 1 : 2, program ? 100 : -1);
        if (ready < 0 && errno != EINTR) {
            exitCode = 1;
            break;
        }
        if (program) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                exitCode = statusOf(status);
                break;
            }
        }
        if (ready <= 0) continue;
        if (fds[0].revents & POLLIN) {
            char data[4096];
            const ssize_t n = read(master, data, sizeof data);
            if (n > 0) modem.feed(data, n);
        }
        if (!program && (fds[1].revents & (POLLIN | POLLHUP))) {
            char data[4096];
            const ssize_t n = read(STDIN_FILENO, data, sizeof data);
            if (n <= 0) break;
            input.append(data, n);
            qsizetype end;
            bool go = true;
            while (go && (end = input.indexOf('\n')) >= 0) {
                go = modem.control(QString::fromUtf8(input.left(end)).trimmed());
                input.remove(0, end + 1);
            }
            if (!go) break;
        }
    }
    if (!link.isEmpty()) QFile::remove(link);
    close(slave);
    close(master);
    return exitCode;
}
