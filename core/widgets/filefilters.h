#pragma once
// The filters of the file dialogs, each naming in Chinese what it takes, and the one rule for a
// name typed without its extension.

#include <QString>
#include <initializer_list>

namespace jxc::filefilters {

inline QString excel() {
    return QStringLiteral("Excel 工作簿 (*.xlsx)");
}
// Workbooks read by the goods import: both formats.
inline QString excelToRead() {
    return QStringLiteral("Excel 工作簿 (*.xls *.xlsx)");
}
inline QString text() {
    return QStringLiteral("文本文件 (*.txt)");
}
inline QString html() {
    return QStringLiteral("网页文件 (*.htm)");
}
inline QString pdf() {
    return QStringLiteral("PDF 文件 (*.pdf)");
}
inline QString odt() {
    return QStringLiteral("ODT 文档 (*.odt)");
}
inline QString jpeg() {
    return QStringLiteral("JPEG 图片 (*.jpg)");
}
inline QString bmp() {
    return QStringLiteral("BMP 图片 (*.bmp)");
}
inline QString png() {
    return QStringLiteral("PNG 图片 (*.png)");
}
inline QString images() {
    return QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif)");
}
inline QString reportTemplate() {
    return QStringLiteral("报表模板 (*.fr3)");
}
inline QString backupCopy() {
    return QStringLiteral("数据库备份 (*.bak)");
}
inline QString backupData() {
    return QStringLiteral("备份数据 (*.dat)");
}
inline QString allFiles() {
    return QStringLiteral("所有文件 (*)");
}

// Several filters for one dialog, in the order given.
inline QString join(std::initializer_list<QString> filters) {
    QString out;
    for (const QString& f : filters)
        out += (out.isEmpty() ? QString() : QStringLiteral(";;")) + f;
    return out;
}

// The path as the user meant it: a name typed without an extension gets the first extension of
// the chosen filter ("月报" with "Excel 工作簿 (*.xlsx)" becomes "月报.xlsx"); a name with an
// extension, or a filter without one, leaves it as typed.
QString withFilterSuffix(const QString& path, const QString& filter);

}  // namespace jxc::filefilters
