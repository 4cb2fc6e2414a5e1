/*
 * Builds the backup and restore dialog with three tabs: a manual backup into a chosen path, a
 * restore from a chosen file, and an automatic-backup folder with a table of the backups stored
 * there. Each job runs through runWithProgress. The dialog then turns the returned status into a
 * message box and a bar value on the page. The automatic page's table is filled by
 * showAutoBackups, either from a background listing started in the constructor or from a direct
 * read behind a progress window. Every call to showAutoBackups bumps listing_, so a background
 * result that arrives after a newer list is dropped. listedFiles_ keeps each row's file in row
 * order for restoreSelected.
 */
#include "shell/fbackup.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "shell/backupwatch.h"

namespace jxc {

namespace {

// kNotice titles messages about missing input or a stopped job, and kSystem titles outcomes. Both
// backup() and restoreSelected choose between them this way.
const QString kNotice = QStringLiteral("提示信息");
const QString kSystem = QStringLiteral("系统提示");

// Buttons get object names so each can be looked up later by name. The parent owns the new button.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The pages use a 0 to 100 scale. For example, restore() sets 50 before it starts and 100 once it
// succeeds.
QProgressBar* progressBar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

}  // namespace

TFbackup::TFbackup(QWidget* parent) : QDialog(parent) {
    setObjectName("Fbackup");
    setWindowTitle(QStringLiteral("数据备份/恢复"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    layout->addWidget(pages_);

    // Backup page.
    auto* backupPage = new QWidget(pages_);
    backupPage->setObjectName("TabSheet1");
    auto* backupForm = new QFormLayout(backupPage);
    backupForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Defaults to the databak folder under the program folder. The user can overwrite it or pick
    // one with the browse button.
    RzEdit1_ = new QLineEdit(dm().programFolder() + "/databak/", backupPage);
    RzEdit1_->setObjectName("RzEdit1");
    RzEdit1_->setMinimumWidth(320);
    auto* browseBackup = button(backupPage, "btnBrowseBackup", "...");
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(RzEdit1_, 1);
    pathRow->addWidget(browseBackup);
    backupForm->addRow(QStringLiteral("备份路径："), pathRow);
    backupProgress_ = progressBar(backupPage, "backupProgress");
    backupForm->addRow(QStringLiteral("备份进度："), backupProgress_);
    auto* backupButtons = new QHBoxLayout;
    backupButtons->addStretch(1);
    auto* doBackup = button(backupPage, "btnBackup", QStringLiteral("备份"));
    auto* cancelBackup = button(backupPage, "btnBackupCancel", QStringLiteral("取消"));
    backupButtons->addWidget(doBackup);
    backupButtons->addWidget(cancelBackup);
    backupForm->addRow(backupButtons);
    pages_->addTab(backupPage, QStringLiteral("数据备份"));

    // Restore page.
    auto* restorePage = new QWidget(pages_);
    restorePage->setObjectName("TabSheet2");
    auto* restoreForm = new QFormLayout(restorePage);
    restoreForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RzEdit2_ = new QLineEdit(restorePage);
    RzEdit2_->setObjectName("RzEdit2");
    RzEdit2_->setMinimumWidth(320);
    auto* browseRestore = button(restorePage, "btnBrowseRestore", "...");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(RzEdit2_, 1);
    fileRow->addWidget(browseRestore);
    restoreForm->addRow(QStringLiteral("恢复文件："), fileRow);
    restoreProgress_ = progressBar(restorePage, "restoreProgress");
    restoreForm->addRow(QStringLiteral("恢复进度："), restoreProgress_);
    auto* restoreButtons = new QHBoxLayout;
    restoreButtons->addStretch(1);
    auto* doRestore = button(restorePage, "btnRestore", QStringLiteral("恢复"));
    auto* cancelRestore = button(restorePage, "btnRestoreCancel", QStringLiteral("取消"));
    restoreButtons->addWidget(doRestore);
    restoreButtons->addWidget(cancelRestore);
    restoreForm->addRow(restoreButtons);
    pages_->addTab(restorePage, QStringLiteral("数据恢复"));

    // Automatic backups page.
    auto* autoPage = new QWidget(pages_);
    autoPage->setObjectName("TabSheet3");
    auto* autoLayout = new QVBoxLayout(autoPage);
    auto* autoForm = new QFormLayout;
    autoForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts with the folder already stored in the settings. An empty value means automatic backup
    // is off.
    autoFolder_ = new QLineEdit(autobackup::folder(dm().settings()), autoPage);
    autoFolder_->setObjectName("autoFolder");
    autoFolder_->setMinimumWidth(320);
    autoFolder_->setPlaceholderText(QStringLiteral("另一块硬盘、U盘或网络共享上的文件夹"));
    auto* browseAuto = button(autoPage, "btnBrowseAuto", "...");
    auto* saveAuto = button(autoPage, "btnSaveAuto", QStringLiteral("保存"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(autoFolder_, 1);
    folderRow->addWidget(browseAuto);
    folderRow->addWidget(saveAuto);
    autoForm->addRow(QStringLiteral("自动备份文件夹："), folderRow);
    autoLayout->addLayout(autoForm);
    autoLayout->addWidget(new QLabel(
        QStringLiteral("每天第一次启动和退出时自动备份，备份经检查后才保留；保留最近7天、4周、"
                       "12个月的备份。"),
        autoPage));
    // Starts with no rows and three columns: the backup time, the check result and the file.
    // showAutoBackups sets the row count each time it runs.
    autoBackups_ = new QTableWidget(0, 3, autoPage);
    autoBackups_->setObjectName("autoBackups");
    autoBackups_->setHorizontalHeaderLabels(
        {QStringLiteral("备份时间"), QStringLiteral("检查结果"), QStringLiteral("文件")});
    autoBackups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    autoBackups_->setSelectionBehavior(QAbstractItemView::SelectRows);
    autoBackups_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table instead of moving from cell to cell, so keyboard users reach the
    // buttons below.
    autoBackups_->setTabKeyNavigation(false);
    autoBackups_->horizontalHeader()->setStretchLastSection(true);
    autoBackups_->setMinimumHeight(200);
    autoLayout->addWidget(autoBackups_, 1);
    autoState_ = new QLabel(autoPage);
    autoState_->setObjectName("autoState");
    autoState_->setWordWrap(true);
    autoLayout->addWidget(autoState_);
    auto* autoButtons = new QHBoxLayout;
    autoButtons->addStretch(1);
    auto* backupNowButton = button(autoPage, "btnBackupNow", QStringLiteral("立即备份"));
    auto* restoreAuto = button(autoPage, "btnRestoreAuto", QStringLiteral("恢复所选备份"));
    autoButtons->addWidget(backupNowButton);
    autoButtons->addWidget(restoreAuto);
    autoLayout->addLayout(autoButtons);
    pages_->addTab(autoPage, QStringLiteral("自动备份"));
    // Opens on the second tab, the restore page. offerRestoreOfDamagedDatabase relies on this.
    pages_->setCurrentIndex(1);
    connect(saveAuto, &QPushButton::clicked, this, &TFbackup::saveAutoFolder);
    connect(backupNowButton, &QPushButton::clicked, this, &TFbackup::backupNow);
    connect(restoreAuto, &QPushButton::clicked, this, &TFbackup::restoreSelected);
    connect(browseAuto, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(
            this, QStringLiteral("自动备份文件夹"), autoFolder_->text());
        // The field shows native separators. saveAutoFolder converts them back before storing the
        // folder.
        if (!dir.isEmpty()) autoFolder_->setText(QDir::toNativeSeparators(dir));
    });
    // The folder (a stick, a share) is listed on a worker thread: the window opens at once.
    if (const QString folder = autobackup::folder(dm().settings()); folder.isEmpty()) {
        showAutoBackups({});
    } else {
        autoState_->setText(QStringLiteral("正在读取自动备份……"));
        // The listing number is captured before the job starts. Any later showAutoBackups, for
        // example one triggered by a Save click (listing_ goes 1 to 2), makes the late result with
        // number 1 mismatch, and that result is ignored.
        const int listing = ++listing_;
        listBackupsInBackground(folder, this,
                                [this, listing](const QList<autobackup::Stored>& backups) {
                                    if (listing == listing_) showAutoBackups(backups);
                                });
    }

    connect(doBackup, &QPushButton::clicked, this, &TFbackup::backup);
    connect(doRestore, &QPushButton::clicked, this, &TFbackup::restore);
    connect(cancelBackup, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelRestore, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseBackup, &QPushButton::clicked, this, [this] {
        // The name chosen is the folder the dated copies go into.
        const QString filter = filefilters::backupCopy();
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("备份路径"),
                                                          RzEdit1_->text(), filter);
        if (!name.isEmpty()) RzEdit1_->setText(filefilters::withFilterSuffix(name, filter));
    });
    connect(browseRestore, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(
            this, QStringLiteral("恢复文件"), RzEdit2_->text(),
            filefilters::join({filefilters::backupData(), filefilters::allFiles()}));
        if (!name.isEmpty()) RzEdit2_->setText(name);
    });
}

// Runs the backup behind a progress window and keeps the last stage reported. Values below zero
// are still passed on to the window but never kept as a stage. The callback hands the window's
// answer straight back to backupDatabase. The current time is taken once and passed in.
void TFbackup::backup() {
    const QString path = RzEdit1_->text();
    const QDateTime now = QDateTime::currentDateTime();
    BackupResult result;
    int stage = -1;  // the window's bar shows the last stage once the copy ended
    runWithProgress(
        this,
        {QStringLiteral("数据备份"), QStringLiteral("正在备份数据，请稍候……"), true, "backupJob"},
        [&](const JobProgress& progress) {
            result = backupDatabase(path, now, [&](int value) {
                if (value >= 0) stage = value;
                return progress(value);
            });
        });
    // stage stays -1 when no stage was reported. In that case the page's bar keeps its previous
    // value.
    if (stage >= 0) backupProgress_->setValue(stage);
    // Every BackupStatus value is handled. Only CopyFailed shows the error text carried in the
    // result. Cancelled also empties the bar.
    switch (result.status) {
        case BackupStatus::EmptyPath:
            showInfo(QStringLiteral("请指定备份路径！"), kNotice);
            break;
        case BackupStatus::CannotCreatePath:
            showInfo(QStringLiteral("不能创建备份路径！"), kNotice);
            break;
        case BackupStatus::NoDataFolder:
            showInfo(QStringLiteral("没有找到目标文件！"), kNotice);
            break;
        case BackupStatus::CopyFailed:
            showWarning(result.error, kSystem);
            break;
        case BackupStatus::Cancelled:
            backupProgress_->setValue(0);
            showInfo(QStringLiteral("备份已取消"), kNotice);
            break;
        case BackupStatus::Ok:
            showInfo(QStringLiteral("数据库备份成功！"), kSystem);
            break;
    }
}

// Shows the wait cursor for the whole job and restores it once runWithProgress returns. The
// restore time passed in is taken when the job starts. Both restore() and restoreSelected go
// through this method.
RestoreResult TFbackup::restoreWithProgress(const QString& file) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RestoreResult result;
    runWithProgress(
        this,
        {QStringLiteral("数据恢复"), QStringLiteral("正在恢复数据，请稍候……"), false, "restoreJob"},
        [&](const JobProgress& progress) {
            result = restoreDatabase(file, QDateTime::currentDateTime(), progress);
        });
    QApplication::restoreOverrideCursor();
    return result;
}

// The bar goes to 50 before the restore and to 100 only on success, so a failure leaves it at 50.
// The path is trimmed first. Unlike restoreSelected, the failure message leaves out result.error.
void TFbackup::restore() {
    restoreProgress_->setValue(50);
    const RestoreResult result = restoreWithProgress(RzEdit2_->text().trimmed());
    if (result.ok) restoreProgress_->setValue(100);
    if (result.ok)
        showInfo(QStringLiteral("数据恢复成功！"), kSystem);
    else
        showWarning(QStringLiteral("数据恢复失败！"), kSystem);
}

namespace {

// Lists the folder's backups behind a progress window (a share may take its time to answer),
// making the folder first when asked; false when it cannot be made.
bool readBackupFolder(QWidget* parent, const QString& folder, bool make,
                      QList<autobackup::Stored>* backups) {
    // made starts true, so when make is false the folder is listed directly and the function
    // returns true.
    bool made = true;
    runWithProgress(
        parent,
        {QStringLiteral("自动备份"), QStringLiteral("正在读取备份文件夹……"), false, "listJob"},
        [&](const JobProgress& progress) {
            // A value of -1 is reported before any work starts. backup() treats this same
            // below-zero value as something not to keep as a stage.
            progress(-1);
            if (make) made = QDir().mkpath(folder);
            if (made) *backups = autobackup::listBackups(folder);
        });
    return made;
}

}  // namespace

// An empty field switches automatic backup off: the empty folder is stored and the table is
// emptied. A non-empty folder is created if needed and listed first. If it cannot be created,
// nothing is stored. For example, D:\bak is converted and stored as D:/bak. showAutoBackups also
// discards any background listing still pending.
void TFbackup::saveAutoFolder() {
    const QString folder = QDir::fromNativeSeparators(autoFolder_->text().trimmed());
    QList<autobackup::Stored> backups;
    if (!folder.isEmpty() && !readBackupFolder(this, folder, true, &backups)) {
        showInfo(QStringLiteral("不能创建备份路径！"), kNotice);
        return;
    }
    autobackup::setFolder(dm().settings(), folder);
    showAutoBackups(backups);
    showInfo(folder.isEmpty() ? QStringLiteral("已关闭自动备份。")
                              : QStringLiteral("自动备份文件夹已保存。"),
             kSystem);
}

// Backs up into the folder stored in the settings, not the one typed in the field, so an unsaved
// edit is not used. The same time stamp is used for the backup and for the recorded result. The
// table shows the list returned by the job whether or not the backup succeeded.
void TFbackup::backupNow() {
    const QString folder = autobackup::folder(dm().settings());
    if (folder.isEmpty()) {
        showInfo(QStringLiteral("请先指定并保存自动备份文件夹！"), kNotice);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QList<autobackup::Stored> backups;
    const autobackup::Result r =
        backupWithProgress(this, dm().db().fileName(), folder, now, &backups);
    autobackup::recordResult(dm().settings(), r, now);
    showAutoBackups(backups);
    if (r.ok)
        showInfo(QStringLiteral("数据库备份成功！\n") + r.message, kSystem);
    else
        showWarning(r.message, kSystem);
}

// With make set to false, the folder is never created and the read always returns true, so the
// return value is not checked. An empty folder setting shows an empty list.
void TFbackup::listAutoBackups() {
    const QString folder = autobackup::folder(dm().settings());
    QList<autobackup::Stored> backups;
    if (!folder.isEmpty()) readBackupFolder(this, folder, false, &backups);
    showAutoBackups(backups);
}

// Rebuilds the table and listedFiles_ together, so row r always names listedFiles_[r]. It also
// bumps listing_, which stops a slower background listing from overwriting this list later.
void TFbackup::showAutoBackups(const QList<autobackup::Stored>& all) {
    ++listing_;
    autoBackups_->setRowCount(int(all.size()));
    listedFiles_.clear();
    for (int r = 0; r < all.size(); ++r) {
        const autobackup::Stored& b = all[r];
        listedFiles_ << b.file;
        autoBackups_->setItem(
            r, 0, new QTableWidgetItem(b.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        autoBackups_->setItem(
            r, 1,
            new QTableWidgetItem(
                (b.checked ? QStringLiteral("通过：") : QStringLiteral("未通过：")) + b.check));
        autoBackups_->setItem(r, 2, new QTableWidgetItem(QDir::toNativeSeparators(b.file)));
    }
    autoBackups_->resizeColumnToContents(0);
    // The first row is preselected so restoreSelected has a row as soon as the list is not empty.
    if (!all.isEmpty()) autoBackups_->selectRow(0);
    // The status line is worked out from the settings, the listed backups and today's date. It
    // turns red when needsAttention reports a problem, and is reset otherwise.
    const autobackup::State state = autobackup::state(dm().settings(), all, QDate::currentDate());
    autoState_->setText(state.text);
    autoState_->setStyleSheet(state.needsAttention() ? QStringLiteral("color: #c0392b;")
                                                     : QString());
}

// currentRow is -1 with no selection. The bound against listedFiles_ also covers a table that was
// just emptied.
void TFbackup::restoreSelected() {
    const int row = autoBackups_->currentRow();
    if (row < 0 || row >= listedFiles_.size()) {
        showInfo(QStringLiteral("请先选择一个备份"), kNotice);
        return;
    }
    const QString file = listedFiles_[row];
    // The question names the backup by the time text in column 0 of the same row, and restoring
    // goes ahead only on yes. The failure message appends the error carried in the result.
    if (!askYesNo(QStringLiteral("用 %1 的备份替换现在的数据吗？\n现在的数据会先另存一份。")
                      .arg(autoBackups_->item(row, 0)->text()),
                  kSystem))
        return;
    const RestoreResult result = restoreWithProgress(file);
    if (result.ok)
        showInfo(QStringLiteral("数据恢复成功！"), kSystem);
    else
        showWarning(QStringLiteral("数据恢复失败！") + result.error, kSystem);
}

// The answer comes from whether the database is open after the dialog closes, not from how the
// dialog was closed. A no to the question returns false without showing the dialog.
bool offerRestoreOfDamagedDatabase(const QString& message) {
    if (!askYesNo(message + QStringLiteral("\n\n是否现在从备份恢复数据库？"), kSystem))
        return false;
    TFbackup window;
    window.exec();
    return dm().db().isOpen();
}

}  // namespace jxc
