// Excel 97-2003 (and Excel 5.0/95) workbooks: the workbook stream taken out of its compound
// file, then its records read.

#include <QFile>

#include "core/sheet/biff.h"
#include "core/sheet/compoundfile.h"
#include "core/sheet/workbook.h"

namespace jxc::sheet {

namespace {

// Every sheet is read when the workbook is opened, so the bytes are not needed afterwards.
class XlsWorkbook : public Workbook {
public:
    explicit XlsWorkbook(const QByteArray& bytes)
        : sheets_(readBiffSheets(workbookStream(bytes))) {}

    QStringList sheetNames() const override {
        QStringList names;
        for (const Sheet& s : sheets_)
            names << s.name;
        return names;
    }

    Sheet sheet(int index) override {
        if (index < 0 || index >= sheets_.size())
            throw SheetError(QString::fromUtf8(kDamagedWorkbook));
        return sheets_[index];
    }

private:
    QList<Sheet> sheets_;
};

}  // namespace

std::unique_ptr<Workbook> openXls(const QByteArray& bytes) {
    return std::make_unique<XlsWorkbook>(bytes);
}

std::unique_ptr<Workbook> openXls(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QString::fromUtf8(file.exists() ? kDamagedWorkbook : kNoWorkbookFile));
    return openXls(file.readAll());
}

}  // namespace jxc::sheet
