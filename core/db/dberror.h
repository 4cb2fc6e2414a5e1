#pragma once
// Errors of the database engine and the dialect layer.

#include <QString>
#include <stdexcept>

namespace jxc::db {

// Thrown by every engine call that fails. message() is the engine's own text, statement()
// the statement as the caller wrote it (empty when the failure is not tied to one).
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& statement = {}, int code = 0);

    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }
    int code() const { return code_; }

private:
    QString message_;
    QString statement_;
    int code_;
};

}  // namespace jxc::db
