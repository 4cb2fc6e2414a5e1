#pragma once
// Pieces shared by the supplier, staff, warehouse and customer list windows.

#include "masterdata/pickers.h"
#include "masterdata/tb_jiben_frm.h"

class QLabel;

namespace jxc {

// A list window over a partner table that also serves other windows as a picker: a double
// click on a row hands it to the first open window that wants it and closes the list. It can
// carry the SMS buttons and the export button, and keep the code column hidden after every
// layout restore.
class PartnerListWindow : public TTB_jiben_frm {
    Q_OBJECT
public:
    explicit PartnerListWindow(QWidget* parent = nullptr);

    QPushButton* smsOneButton = nullptr;  // "单独发短信"
    QPushButton* smsAllButton = nullptr;  // "群发短信"
    QAction* smsOneAction = nullptr;
    QAction* smsAllAction = nullptr;
    QToolButton* exportButton = nullptr;  // "导出"
    QPushButton* pickButton;  // "选择": shown while the list serves a window as a picker
    QLabel* pickHint;         // "双击或回车选择", beside it

    // Whether a window that takes a record from this list is open: the list is then a picker,
    // shows "选择" with its hint, and Enter in the grid picks the current row.
    bool servesAsPicker() const;

    // Hands the current row to the window that wants it; true when one took it (the list then
    // closes). Nothing happens on an empty list or when no such window is open.
    virtual bool pick();

    // The columns shown, in order; reopenList() shows them again over another statement.
    void showList(const QString& sql, const QList<GridColumnDef>& columns, const QString& section);
    void reopenList(const QString& sql);

protected:
    // The SMS buttons (after the search bar's own) and menu items: one SMS to the current
    // row's mobile number, or to every number of the list as it stands.
    void addSmsControls(bool groupButtonFirst);
    void sendOneSms();
    void sendGroupSms();
    void addExportButton();
    void setCodeColumnHidden(bool on);
    void afterLayoutRestored() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The windows this list serves, in the order they are looked for.
    virtual QList<PickTarget> pickTargets() const { return {}; }
    // A refusal of the pick that keeps the list open; empty to accept.
    virtual QString pickRefusal(const OpenPickTarget&) { return {}; }
    // The target actually filled (the transfer window chooses between two fields).
    virtual OpenPickTarget adjustTarget(const OpenPickTarget& t) { return t; }

    QList<GridColumnDef> columns_;

private:
    bool hideCode_ = false;
};

// Opens a window of another subsystem for a partner (settlements, points) when it exists;
// the window finds the partner's code in its dynamic property "khbianhao".
int openForPartner(const QString& windowName, QWidget* parent, const QString& code);

}  // namespace jxc
