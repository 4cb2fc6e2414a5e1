/*
 * Builds the exception that engine calls throw, putting kBusyText or kDamagedText ahead of the
 * user-facing text according to the SQLite result code. The class methods then sort the code into
 * kinds, so callers can choose whether to retry or to report.
 */
#include "core/db/dberror.h"

namespace jxc::db {

namespace {

// SQLite's primary result codes for a lock held elsewhere (the low byte of an extended code).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool busyCode(int code) {
    // Only the low byte counts, so an extended code matches its primary code: 0x205 & 0xff is 5,
    // which is busy. The server codes 0x10001 to 0x10003 have low bytes 1 to 3 and never match.
    return (code & 0xff) == kSqliteBusy || (code & 0xff) == kSqliteLocked;
}

bool damagedCode(int code) {
    return (code & 0xff) == kSqliteCorrupt || (code & 0xff) == kSqliteNotADatabase;
}

QString userMessage(const QString& message, int code) {
    if (busyCode(code)) return kBusyText + "\n" + message;
    // The startsWith check keeps a message that already carries kDamagedText from getting it a
    // second time.
    if (damagedCode(code) && !message.startsWith(kDamagedText))
        return kDamagedText + "\n" + message;
    return message;
}

}  // namespace

// what() also carries the statement after a newline when there is one; message() holds only the
// prefixed text.
DbError::DbError(const QString& message, const QString& statement, int code)
    : std::runtime_error((statement.isEmpty() ? userMessage(message, code)
                                              : userMessage(message, code) + "\n" + statement)
                             .toStdString()),
      message_(userMessage(message, code)),
      statement_(statement),
      code_(code) {}

bool DbError::isBusy() const {
    return busyCode(code_);
}

bool DbError::isDamaged() const {
    return damagedCode(code_);
}

bool DbError::isConnectionLost() const {
    return code_ == kLostCode || code_ == kDownCode || code_ == kCommitUnknownCode;
}

}  // namespace jxc::db
