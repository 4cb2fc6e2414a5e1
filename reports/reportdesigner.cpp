/*
 * Builds the template editor: a plain-text source pane beside a read-only preview, an error line
 * under them, and save, print preview and close buttons. Each edit restarts a 400 ms single-shot
 * timer whose timeout calls refreshPreview, which prepares the edited text, not the engine's own
 * source, and shows a copy of the result. Print preview puts the edited text into the engine for
 * the preview dialog's run and restores the earlier source afterwards. save writes the text
 * through QSaveFile and then reloads the engine from the written path.
 */
#include "reports/reportdesigner.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "reports/reportengine.h"

namespace jxc::reports {

ReportDesigner::ReportDesigner(ReportEngine& engine, QWidget* parent)
    : QDialog(parent), engine_(engine) {
    setObjectName("report_designer");
    // A template without a file name is titled as a new report until it is saved.
    setWindowTitle("报表设计 - " + (engine.fileName().isEmpty() ? "新报表" : engine.fileName()));
    resize(1100, 700);

    source_ = new QPlainTextEdit(this);
    source_->setObjectName("source");
    source_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    source_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The editor starts from the engine's loaded source; later edits stay in the editor until
    // saved or previewed.
    source_->setPlainText(engine.source());
    preview_ = new QTextEdit(this);
    preview_->setObjectName("preview");
    preview_->setReadOnly(true);
    error_ = new QLabel(this);
    error_->setObjectName("errorLine");
    error_->setStyleSheet("color: #c00000; font-weight: bold;");

    auto* splitter = new QSplitter(this);
    splitter->addWidget(source_);
    splitter->addWidget(preview_);
    splitter->setSizes({550, 550});

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton("保存", QDialogButtonBox::AcceptRole);
    saveButton->setObjectName("save");
    QPushButton* previewButton = buttons->addButton("打印预览", QDialogButtonBox::ActionRole);
    previewButton->setObjectName("printPreview");
    QPushButton* closeButton = buttons->addButton("关闭", QDialogButtonBox::RejectRole);
    closeButton->setObjectName("close");
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(previewButton, &QPushButton::clicked, this, [this] {
        // The preview dialog prepares from the engine's source, so the edited text is set first
        // and the earlier source put back after exec returns; without that restore, closing the
        // designer unsaved would leave the engine printing the unsaved text.
        const QString saved = engine_.source();
        engine_.setSource(source_->toPlainText());
        engine_.createPreview(this)->exec();
        engine_.setSource(saved);
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(error_);
    layout->addWidget(buttons);

    // Typing pauses briefly before the preview is filled again, so long templates stay
    // responsive while being edited.
    refresh_.setSingleShot(true);
    refresh_.setInterval(400);
    connect(&refresh_, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    // Every textChanged restarts the timer, so keystrokes 100 ms apart cause a single refresh 400
    // ms after the last one.
    connect(source_, &QPlainTextEdit::textChanged, &refresh_, qOverload<>(&QTimer::start));
    // The first fill happens at once instead of waiting for the first edit.
    refreshPreview();
}

QString ReportDesigner::errorText() const {
    return error_->text();
}

void ReportDesigner::refreshPreview() {
    const PreparedReport report = engine_.prepare(source_->toPlainText());
    // The preview owns its documents: setDocument deletes the one it replaces.
    preview_->setDocument(report.document().clone(preview_));
    error_->setText(report.error());
    // The error line takes space only when there is an error to show.
    error_->setVisible(!report.error().isEmpty());
}

bool ReportDesigner::save() {
    QString path = engine_.fileName();
    if (path.isEmpty()) {
        const QString filter = filefilters::reportTemplate();
        path = QFileDialog::getSaveFileName(this, "保存报表模板", {}, filter);
        if (path.isEmpty()) return false;
        // The chosen name goes through withFilterSuffix with the same filter before anything is
        // written.
        path = filefilters::withFilterSuffix(path, filter);
    }
    QSaveFile file(path);
    const QByteArray bytes = source_->toPlainText().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves the old template as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showWarning("无法保存报表模板：" + path, "提示");
        return false;
    }
    // Reloading makes the engine's source and file name match what was written, so the next print
    // preview uses it and a later save writes to this path without asking.
    engine_.load(path);
    // Clearing the modified flag marks the editor's text as matching the file.
    source_->document()->setModified(false);
    return true;
}

}  // namespace jxc::reports
