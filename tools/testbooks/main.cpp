// Writes the goods workbooks that the end-to-end import script reads: goods.xls (Excel 97-2003)
// and goods.xlsx, three goods each, with the goods window's captions as column titles.
//   testbooks FOLDER

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/sheet/tests/testworkbooks.h"

using namespace jxc::sheet::test;

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "testbooks: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: testbooks FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QVariantList titles{"商品名称", "条形码", "商品规格", "单位",
                              "零售价",   "厂家",   "库存下限"};
    // The old format: whole numbers, a price with cents and a barcode stored as a number.
    const TestSheet old{"Sheet1",
                        {titles,
                         {"苹果汁", 6901001.0, "1L", "瓶", 6.5, "汇源果业", 5},
                         {"葡萄汁", 6901002.0, "1L", "瓶", 7, "汇源果业", 5},
                         {"矿泉水", 6901003.0, "550ml", "瓶", 2, "农夫山泉", 10}}};
    // Today's format: a price typed as text, a date in an unmapped column, a name with an emoji.
    QVariantList newTitles = titles;
    newTitles << "上架日期";
    const TestSheet current{
        "商品",
        {newTitles,
         {"青岛啤酒", "6902001", "500ml", "瓶", "4.50", "青岛啤酒厂", 24, QDate(2026, 3, 1)},
         {"青岛啤酒整箱", "6902002", "24×500ml", "箱", 96, "青岛啤酒厂", 2, QDate(2026, 3, 1)},
         {"🍺精酿", "6902003", "330ml", "瓶", 12, "鲜啤坊", 0, QDate(2026, 3, 2)}}};
    const bool ok = write(folder.filePath("goods.xls"), xlsOf({old})) &&
                    write(folder.filePath("goods.xlsx"), xlsxOf({current}));
    return ok ? 0 : 1;
}
