/*
 * Builds and runs a private PostgreSQL cluster for tests. The constructor finds the newest
 * installed server programs, creates a data folder with initdb in a temporary folder and starts
 * the server on a Unix socket there. Any failed step leaves its reason in why_. stop() and start()
 * may be called in turn during a test, and the destructor stops a server that is still running.
 * Every program goes through run(), which under root switches to the postgres user.
 */
#include "core/testsupport/pgcluster.h"

#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace jxc::test {

namespace {

QString serverPrograms() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // A numeric sort puts "9" before "16", so walking from the end finds the newest version that
    // has pg_ctl.
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + "/pg_ctl")) return bin;
    }
    return {};
}

}  // namespace

PgCluster::PgCluster() : dir_(QDir::tempPath() + QStringLiteral("/jxc-pgc.XXXXXX")) {
    bin_ = serverPrograms();
    if (bin_.isEmpty()) {
        why_ = QStringLiteral("no PostgreSQL server installed");
        return;
    }
    // Others may enter and read the folder, so the postgres user can still reach it after the
    // chown.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
    // The server refuses to run as root.
    if (getuid() == 0 && !run(QStringLiteral("chown"), {QStringLiteral("postgres"), dir_.path()})) {
        why_ = QStringLiteral("cannot hand the folder to the postgres user");
        return;
    }
    if (!run(bin_ + "/initdb", {"-D", dir_.path() + "/data", "-U", "jxc", "-A", "trust", "-E",
                                "UTF8", "--locale=C.UTF-8"})) {
        why_ = QStringLiteral("initdb failed");
        return;
    }
    if (!start()) why_ = QStringLiteral("the server did not start");
}

PgCluster::~PgCluster() {
    // postmaster.pid is there only while a server runs in the folder; "immediate" stops without
    // waiting for a clean shutdown.
    if (!bin_.isEmpty() && QFile::exists(dir_.path() + "/data/postmaster.pid"))
        run(bin_ + "/pg_ctl", {"-D", dir_.path() + "/data", "-m", "immediate", "stop"});
}

QString PgCluster::conninfo() const {
    // A host given as a folder path makes libpq connect through the Unix socket in that folder.
    return QStringLiteral("host=%1 user=jxc dbname=postgres").arg(dir_.path());
}

bool PgCluster::stop() {
    return run(bin_ + "/pg_ctl", {"-D", dir_.path() + "/data", "-m", "fast", "-w", "stop"});
}

bool PgCluster::start() {
    return run(bin_ + "/pg_ctl",
               {"-D", dir_.path() + "/data", "-l", dir_.path() + "/server.log", "-w", "-o",
                "-k " + dir_.path() + " -c listen_addresses='' -c fsync=off", "start"});
}

bool PgCluster::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // chown runs as root itself, because only root may hand the folder to another user.
    if (getuid() == 0 && program != QLatin1String("chown"))
        p.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", program} + args);
    else
        p.start(program, args);
    // A run succeeds only when the program exits normally with code 0 within a minute.
    if (!p.waitForFinished(60000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace jxc::test
