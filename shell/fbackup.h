#pragma once

#include <QDialog>

#include "shell/autobackup.h"
#include "shell/backup.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QTableWidget;

namespace jxc {

// Backup and restore of the database: a page to copy it into a dated folder, a page to put a
// copy back.
class TFbackup : public QDialog {
    Q_OBJECT
public:
    explicit TFbackup(QWidget* parent = nullptr);

    void backup();
    void restore();
    // The automatic backups' page: the folder kept, a backup made now, the list read again, and
    // the selected backup put back (the current data kept first, as any restore keeps it).
    void saveAutoFolder();
    void backupNow();
    void listAutoBackups();
    void restoreSelected();

private:
    // The folder's backups as listed on a worker thread, and what they come to.
    void showAutoBackups(const QList<autobackup::Stored>& backups);
    // Puts the file back on a worker thread behind a progress window.
    RestoreResult restoreWithProgress(const QString& file);

    QTabWidget* pages_;
    QLineEdit* RzEdit1_;
    QLineEdit* RzEdit2_;
    QProgressBar* backupProgress_;
    QProgressBar* restoreProgress_;
    QLineEdit* autoFolder_;
    QTableWidget* autoBackups_;
    QLabel* autoState_;
    QStringList listedFiles_;
    int listing_ = 0;  // the latest listing of the folder; an older one arriving late is dropped
};

// At start-up, when the database file is damaged: shows why and asks whether to restore a
// backup; on yes, runs the backup window on its restore page. True when a backup was put back
// and the database is open again.
bool offerRestoreOfDamagedDatabase(const QString& message);

}  // namespace jxc
