#include "shell/fbackup.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "shell/backup.h"

namespace jxc {

namespace {

const QString kNotice = QStringLiteral("提示信息");
const QString kSystem = QStringLiteral("系统提示");

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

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
    pages_->setCurrentIndex(1);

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

void TFbackup::backup() {
    const BackupResult result =
        backupDatabase(RzEdit1_->text(), QDateTime::currentDateTime(),
                       [this](int value) { backupProgress_->setValue(value); });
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
        case BackupStatus::Ok:
            showInfo(QStringLiteral("数据库备份成功！"), kSystem);
            break;
    }
}

void TFbackup::restore() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    restoreProgress_->setValue(50);
    const RestoreResult result =
        restoreDatabase(RzEdit2_->text().trimmed(), QDateTime::currentDateTime());
    if (result.ok) restoreProgress_->setValue(100);
    QApplication::restoreOverrideCursor();
    if (result.ok)
        showInfo(QStringLiteral("数据恢复成功！"), kSystem);
    else
        showWarning(QStringLiteral("数据恢复失败！"), kSystem);
}

bool offerRestoreOfDamagedDatabase(const QString& message) {
    if (!askYesNo(message + QStringLiteral("\n\n是否现在从备份恢复数据库？"), kSystem))
        return false;
    TFbackup window;
    window.exec();
    return dm().db().isOpen();
}

}  // namespace jxc
