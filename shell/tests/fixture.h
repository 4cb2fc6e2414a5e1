#pragma once
// A program folder of its own for each test: the delivered template, a new database and a
// data module started on it.

#include <QFile>

#include "core/db/schema.h"
#include "core/db/tests/engines.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "core/util/resourceloader.h"

namespace jxc::test {

struct ProgramFolder {
    TempFolder dir;
    ScratchDatabase scratch;
    bool ready = true;  // false when the engine is the server and none is given
    Tdm dm;

    // On the embedded file, or on a new database of the test server that sys.ini points at
    // ([database] server=).
    explicit ProgramFolder(EngineKind engine = EngineKind::File) {
        copyTemplate(dir.path());
        if (engine == EngineKind::File) {
            db::schema::createNewDatabase(databasePath(dir.path()));
        } else {
            db::Database server;
            if (!scratch.open(engine, dir, server)) {
                ready = false;
                return;
            }
            db::schema::createNewDatabase(server);
            IniFile(settingsPath(dir.path())).writeString("database", "server", scratch.target());
        }
        const StartupResult started = dm.start(dir.path());
        if (started.status != StartupResult::Status::Ok) throw db::DbError(started.message);
        setDm(&dm);
        for (const char* file : {kResourceFileName, kInterfaceFileName})
            QFile::copy(QStringLiteral(JXC_RESOURCE_BIN_DIR "/") + file, dir.path(file));
        ResourceLoader::load(dir.path());
    }
    QString path(const QString& relative = {}) const { return dir.path(relative); }
    int count(const QString& sql) { return dm.db().scalar(sql).toInt(); }
    // What another program opens to reach the same data: the file or the server database.
    QString target() const {
        return scratch.isServer() ? scratch.target() : databasePath(dir.path());
    }
};

}  // namespace jxc::test
