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

private:
    QString message_;
    QString statement_;
    int code_;
};

}  // namespace jxc::db
