#pragma once
// The report designer: the template's source beside a live preview of the current data.

#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QTextEdit;

namespace jxc::reports {

class ReportEngine;

// Template editor window; "保存" rewrites the template file the engine loaded.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(ReportEngine& engine, QWidget* parent = nullptr);

    QPlainTextEdit* sourceEdit() const { return source_; }
    QTextEdit* previewView() const { return preview_; }
    // The error line of the last preview; empty when the template was sound.
    QString errorText() const;

    // Fills the template being edited with the engine's data and shows it.
    void refreshPreview();
    // Writes the edited template to the engine's file (asking for a name when it has none);
    // false, after a message, when it could not be written.
    bool save();

private:
    ReportEngine& engine_;
    QPlainTextEdit* source_;
    QTextEdit* preview_;
    QLabel* error_;
    QTimer refresh_;
};

}  // namespace jxc::reports
