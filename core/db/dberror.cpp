#include "core/db/dberror.h"

namespace jxc::db {

namespace {

// SQLite's primary result codes for a lock held elsewhere (the low byte of an extended code).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

bool busyCode(int code) {
    return (code & 0xff) == kSqliteBusy || (code & 0xff) == kSqliteLocked;
}

QString userMessage(const QString& message, int code) {
    return busyCode(code) ? kBusyText + "\n" + message : message;
}

}  // namespace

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

}  // namespace jxc::db
