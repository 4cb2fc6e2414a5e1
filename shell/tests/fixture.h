#pragma once
// A program folder of its own for each test: the delivered template, a new database and a
// data module started on it.

#include <QFile>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "core/util/resourceloader.h"

namespace jxc::test {

struct ProgramFolder {
    TempFolder dir;
    Tdm dm;

    ProgramFolder() {
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
        dm.start(dir.path());
        setDm(&dm);
        for (const char* file : {kResourceFileName, kInterfaceFileName})
            QFile::copy(QStringLiteral(JXC_RESOURCE_BIN_DIR "/") + file, dir.path(file));
        ResourceLoader::load(dir.path());
    }
    QString path(const QString& relative = {}) const { return dir.path(relative); }
    int count(const QString& sql) { return dm.db().scalar(sql).toInt(); }
};

}  // namespace jxc::test
