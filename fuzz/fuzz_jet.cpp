// Any statement text given to the Jet translator ends in a translation or a DbError, never in a
// crash or a hang.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/translator.h"

using namespace jxc::db;

namespace {

// A few tables with the column types that change a translation (money, dates, numbers).
SchemaLookup schema() {
    return SchemaLookup{[] {
                            return QStringList{"sp", "kc", "yewuzhu"};
                        },
                        [](const QString& t) -> QList<ColumnInfo> {
                            if (t.compare("sp", Qt::CaseInsensitive) == 0)
                                return {{"bianhao", JetType::Text, 50},
                                        {"mingcheng", JetType::Text, 50},
                                        {"jinjia", JetType::Currency, 0},
                                        {"jifen", JetType::Double, 0}};
                            if (t.compare("kc", Qt::CaseInsensitive) == 0)
                                return {{"spbianhao", JetType::Text, 50},
                                        {"kcshuliang", JetType::Double, 0},
                                        {"ckbianhao", JetType::Text, 50}};
                            if (t.compare("yewuzhu", Qt::CaseInsensitive) == 0)
                                return {{"liushuihao", JetType::Text, 50},
                                        {"riqi", JetType::DateTime, 0},
                                        {"zjine", JetType::Currency, 0},
                                        {"id", JetType::AutoNumber, 0}};
                            return {};
                        }};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static JetTranslator translator(schema());
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        translator.translate(sql);
    } catch (const DbError&) {
    }
    try {
        translator.bind(sql);
    } catch (const DbError&) {
    }
    // The cache would otherwise grow with every input.
    translator.schemaChanged();
    return 0;
}
