#include "core/db/dberror.h"

namespace jxc::db {

DbError::DbError(const QString& message, const QString& statement, int code)
    : std::runtime_error(
          (statement.isEmpty() ? message : message + "\n" + statement).toStdString()),
      message_(message),
      statement_(statement),
      code_(code) {}

}  // namespace jxc::db
