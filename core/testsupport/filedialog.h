#pragma once
// Answers the next file dialog a window opens as a user would: picks one of its types and types
// a name, then accepts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <memory>

namespace jxc::test {

// What the dialog offered.
struct FileDialogSeen {
    QStringList filters;
};

// The dialog is Qt's own (not the desktop's), so that a test can drive it. The path is the
// folder and the name as typed; an empty filter leaves the one the dialog chose.
inline std::shared_ptr<FileDialogSeen> answerNextFileDialog(const QString& path,
                                                            const QString& filter = {}) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto seen = std::make_shared<FileDialogSeen>();
    QTimer::singleShot(0, [seen, path, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file dialog is open";
        seen->filters = dialog->nameFilters();
        if (!filter.isEmpty()) dialog->selectNameFilter(filter);
        dialog->selectFile(path);
        // As Enter in the name field would (accept() is not public).
        QMetaObject::invokeMethod(dialog, "accept");
    });
    return seen;
}

}  // namespace jxc::test
