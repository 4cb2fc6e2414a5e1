/*
 * Wraps a file dialog's file system model in an identity proxy that rewrites the display texts of
 * the size, type and date columns and the four column titles. Every other role and column passes
 * through unchanged. applyChineseFileTexts installs the proxy as the dialog's proxy model,
 * parented to the dialog.
 */
#include "core/widgets/filedialogtexts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace jxc {

namespace {

// The columns of Qt's file system model: name, size, type, date modified.
class ChineseFileTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        // Only a QFileSystemModel source is rewritten; any other source, any role but display, or
        // an invalid index falls back to the base proxy.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        // The file queries are asked of the source model, so the proxy index is mapped to the
        // source index first.
        const QModelIndex source = mapToSource(index);
        switch (source.column()) {
            case 1:
                // Folders get an empty size cell.
                return files->isDir(source) ? QString() : sizeText(files->size(source));
            case 2: {
                if (files->isDir(source)) return QStringLiteral("文件夹");
                const QString suffix = files->fileInfo(source).suffix();
                // A file named "readme" shows 文件, and "data.xlsx" shows "XLSX 文件".
                return suffix.isEmpty() ? QStringLiteral("文件")
                                        : suffix.toUpper() + QStringLiteral(" 文件");
            }
            case 3:
                return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            static const QString titles[] = {QStringLiteral("名称"), QStringLiteral("大小"),
                                             QStringLiteral("类型"), QStringLiteral("修改日期")};
            if (section >= 0 && section < 4) return titles[section];
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    static QString sizeText(qint64 bytes) {
        // Below 1024 bytes the count is written in bytes; from there the locale writes it with one
        // decimal in 1024-based units, so 1536 bytes shows as 1.5 KB.
        if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
        return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }
};

}  // namespace

void applyChineseFileTexts(QFileDialog* dialog) {
    // A dialog that already has a proxy keeps it, so a second call adds nothing.
    if (dialog->proxyModel()) return;
    dialog->setProxyModel(new ChineseFileTexts(dialog));
}

}  // namespace jxc
