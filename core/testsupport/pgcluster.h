#pragma once
// A PostgreSQL server of a test's own, in a temporary folder, reached over a Unix socket only:
// for tests that stop and start the server under the program's connections. Made from the
// installed server programs; as root the server runs as the postgres user.

#include <QString>
#include <QTemporaryDir>

namespace jxc::test {

class PgCluster {
public:
    // Makes the cluster and starts it; ok() is false (with why()) when no server is installed or
    // it does not start.
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool ok() const { return why_.isEmpty(); }
    const QString& why() const { return why_; }
    // The connection string of its database "postgres".
    QString conninfo() const;
    bool stop();
    bool start();

private:
    bool run(const QString& program, const QStringList& args);
    QTemporaryDir dir_;
    QString bin_;
    QString why_;
};

}  // namespace jxc::test
