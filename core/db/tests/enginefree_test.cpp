// Everything the program does outside the engine layer (and the backup, which copies database
// files) is free of any one engine: no source file elsewhere names the embedded engine.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(EngineFree, NoSourceOutsideTheEngineLayerNamesTheEmbeddedEngine) {
    const QDir root(QStringLiteral(JXC_RESOURCES_DIR "/.."));
    ASSERT_TRUE(root.exists("core/db/database.h")) << root.absolutePath().toStdString();
    // The engine layer itself, the backup (it copies database files), the tests' power-cut disk
    // (it sits under the embedded engine's file layer), and the benchmarks, which measure the
    // layer against the raw engine.
    const QRegularExpression allowed(
        "^(core/db/|shell/backup\\.(h|cpp)$|core/testsupport/powercutvfs\\.(h|cpp)$|bench/|"
        "build[^/]*/|\\.git/)");
    const QRegularExpression engine("sqlite", QRegularExpression::CaseInsensitiveOption);
    QStringList offenders;
    int scanned = 0;
    QDirIterator it(root.absolutePath(), {"*.cpp", "*.h", "*.js"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        if (allowed.match(rel).hasMatch()) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++scanned;
        if (QString::fromUtf8(f.readAll()).contains(engine)) offenders << rel;
    }
    EXPECT_GT(scanned, 100);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join('\n').toStdString();
}

}  // namespace
