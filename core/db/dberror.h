#pragma once
// Errors of the database engine and the dialect layer.

#include <QString>
#include <stdexcept>

namespace jxc::db {

// Thrown by every engine call that fails. message() is the engine's own text, statement()
// the statement as the caller wrote it (empty when the failure is not tied to one). When the
// database was locked by another program, message() begins with kBusyText, so that every
// window that shows it tells the user what to do.
inline const QString kBusyText = QStringLiteral("数据库正被其他程序使用，请稍后再试");
// When the file is damaged (cut short, overwritten, not a database at all), message() begins
// with kDamagedText, so that the user learns that a backup has to be restored.
inline const QString kDamagedText =
    QStringLiteral("数据库文件已损坏，请用“数据备份/恢复”从备份恢复数据库");

// When the connection to the database server was lost and could not be made again, message()
// begins with kServerDownText; when it was lost and made again at once, with kConnectionLostText.
inline const QString kServerDownText = QStringLiteral("无法连接数据库服务器");
inline const QString kConnectionLostText = QStringLiteral("与数据库服务器的连接断开了");

// The codes of a lost connection (the server engine's own, beyond SQLite's codes).
enum : int {
    // The connection broke and whatever the transaction had done is undone: running it again,
    // whole, on a new connection is safe.
    kLostCode = 0x10001,
    // The server cannot be reached; nothing was committed.
    kDownCode = 0x10002,
    // The server went away while a commit was on its way, and cannot be asked whether it landed.
    kCommitUnknownCode = 0x10003,
};

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& statement = {}, int code = 0);

    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }
    int code() const { return code_; }
    // Whether another program held the database for longer than the busy time-out.
    bool isBusy() const;
    // Whether the database file is damaged or is no database (SQLite's CORRUPT and NOTADB).
    bool isDamaged() const;
    // Whether the connection to the server broke (kLostCode, kDownCode, kCommitUnknownCode).
    bool isConnectionLost() const;
    // Whether running the whole transaction again is safe and may succeed (kLostCode).
    bool isRepeatable() const { return code_ == kLostCode; }
    // Whether a commit may have landed although it failed (kCommitUnknownCode).
    bool mayHaveCommitted() const { return code_ == kCommitUnknownCode; }

private:
    QString message_;
    QString statement_;
    int code_;
};

}  // namespace jxc::db
