#include "shell/updata_frm.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <thread>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "shell/upgrade.h"

namespace jxc {

Tupdata_frm::Tupdata_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("updata_frm");
    setWindowTitle(QStringLiteral("升级数据库"));
    setMinimumSize(520, 380);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("数据库升级向导："), this);
    header->setObjectName("header");
    styleAsBanner(header);
    layout->addWidget(header);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName("pages");

    auto* notice = new QWidget(pages_);
    notice->setObjectName("page1");
    auto* noticeLayout = new QVBoxLayout(notice);
    for (const QString& line : {QStringLiteral("☉本向导将前一版本的数据库升级至当前版本。"),
                                QStringLiteral("☉每安装好升级版本后首先运行本向导，"),
                                QStringLiteral("☉本向导只需成功执行一次即可。"),
                                QStringLiteral("☆注意：请在升级前备份数据库文件，"),
                                QStringLiteral("以做到有备无患！")}) {
        auto* label = new QLabel(line, notice);
        label->setWordWrap(true);
        noticeLayout->addWidget(label);
    }
    noticeLayout->addStretch(1);
    pages_->addWidget(notice);

    auto* work = new QWidget(pages_);
    work->setObjectName("page2");
    auto* workLayout = new QVBoxLayout(work);
    workLayout->addWidget(new QLabel(QStringLiteral("升级信息："), work));
    log_ = new QPlainTextEdit(work);
    log_->setObjectName("Memo1");
    log_->setReadOnly(true);
    workLayout->addWidget(log_, 1);
    auto* startRow = new QHBoxLayout;
    startRow->addStretch(1);
    start_ = new QPushButton(QStringLiteral("开始升级"), work);
    start_->setObjectName("btnStart");
    startRow->addWidget(start_);
    workLayout->addLayout(startRow);
    pages_->addWidget(work);
    layout->addWidget(pages_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    next_ = new QPushButton(QStringLiteral("下一步-->"), this);
    next_->setObjectName("btnNext");
    next_->setDefault(true);
    bottom->addWidget(next_);
    layout->addLayout(bottom);

    connect(start_, &QPushButton::clicked, this, &Tupdata_frm::startUpgrade);
    connect(next_, &QPushButton::clicked, this, &Tupdata_frm::next);
}

void Tupdata_frm::next() {
    if (pages_->currentIndex() == 0) {
        pages_->setCurrentIndex(1);
        next_->setText(QStringLiteral("关闭(&C)"));
        // Enter starts the upgrade only when the user presses the button itself.
        next_->setDefault(false);
        start_->setFocus();
    } else {
        accept();
    }
}

// The upgrade runs on a data module of its own (its own connection to the same database, the
// same settings file), on a worker thread: the indexes of ten years of lines take seconds, and
// the windows go on painting meanwhile, the log filling in as each step ends.
void Tupdata_frm::startUpgrade() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    start_->setEnabled(false);
    QProgressDialog progress(QStringLiteral("正在升级数据库，请稍候……"), QString(), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    UpgradeOutcome outcome;
    const QString folder = dm().programFolder();
    QEventLoop loop;
    std::thread worker([&] {
        Tdm own;
        const StartupResult started = own.start(folder);
        if (started.status != StartupResult::Status::Ok) {
            outcome = {false, QStringLiteral("升级失败：") + started.message};
        } else {
            outcome = upgradeDatabase(own, [this](const QString& line) {
                QMetaObject::invokeMethod(log_, [this, line] { log_->appendPlainText(line); });
            });
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    // The last lines of the log, sent before the end.
    QCoreApplication::sendPostedEvents(log_);
    progress.close();
    start_->setEnabled(true);
    // This program's connection knew the tables as they were: it connects again, and the shared
    // lookups are read again when next used. A file that is not this program's database may
    // lack their tables.
    try {
        dm().openDatabase();
    } catch (const db::DbError&) {
    }
    QApplication::restoreOverrideCursor();
    if (!outcome.ok) showWarning(outcome.error);
}

}  // namespace jxc
