#pragma once
// The event reminder windows: today's and all reminders about members, and adding one.

#include <QDate>
#include <QDialog>

#include "core/db/resultset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;

namespace jxc {

class DataGrid;

// Event reminder list (hytixing_frm): today's reminders when opened, all reminders on request,
// adding and deleting, and the text of the selected reminder below the grid.
class Thytixing_frm : public QDialog {
    Q_OBJECT
public:
    explicit Thytixing_frm(QWidget* parent = nullptr);
    ~Thytixing_frm() override;

    QTabWidget* pages;
    QPushButton* todayButton;   // "当日提醒"
    QPushButton* allButton;     // "全部提醒"
    QPushButton* addButton;     // "添加提醒"
    QPushButton* deleteButton;  // "删除提醒"
    DataGrid* grid;
    QPlainTextEdit* contentMemo;  // "选中记录的提醒内容："
    QStatusBar* statusBar;

    // The day whose reminders are today's (the clock's date unless a test sets another).
    void setToday(const QDate& day) { today_ = day; }
    void showToday();
    void showAllReminders();
    void addReminder();
    void deleteSelected();
    db::ResultSet& list() { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showList(const QString& sql);
    void showSelectedText();

    QDate today_;
    db::ResultSet list_;
    bool placed_ = false;
};

// Dialog that adds a reminder (other_hytixing_frm): the member by card, the title, one-off,
// weekly or monthly, and the text.
class Tother_hytixing_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tother_hytixing_frm(QWidget* parent = nullptr);

    QLineEdit* cardEdit;
    QPushButton* searchButton;  // "查询"
    QLineEdit* memberNameEdit;
    QLineEdit* memberCardEdit;
    QLineEdit* titleEdit;
    QComboBox* kindCombo;  // "一次性提醒", "每周提醒", "每月提醒"
    QGroupBox* kindPanel;
    QStackedWidget* kindPages;
    QDateEdit* datePicker;
    QGroupBox* weekdayGroup;  // "请选择要提醒的日期"
    QList<QCheckBox*> weekdays;
    QComboBox* dayCombo;
    QPlainTextEdit* contentMemo;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void search();
    void save();

private:
    void kindChanged(int kind);
};

}  // namespace jxc
