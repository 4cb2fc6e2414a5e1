#pragma once
// Base of the master-data record dialogs and column-title dialogs.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace jxc {

// Record dialog base (Tb_caozuo_frm): header, a page control whose main page "主要信息" has no
// tab, "确定" / "取消" and a status bar. Enter moves to the next field, as Tab does, so that a
// form is filled from the keyboard without the dialog closing on the first Enter; after the
// last field the focus reaches "确定", where Enter (like Ctrl+Enter anywhere) accepts; Esc
// cancels. The pages are forms at least kMinWidth wide with right-aligned labels (the design
// captions end with "：", and so does a title the user stored); read-only fields are
// skipped by Tab and Enter; dates show yyyy-MM-dd.
class TTb_caozuo_frm : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddMode = 0, EditMode = 1 };
    static constexpr int kMinWidth = 460;

    explicit TTb_caozuo_frm(QWidget* parent = nullptr);
    ~TTb_caozuo_frm() override;

    // Set by the list window before the dialog is shown.
    int mode = AddMode;

    QLabel* RzPanel1;
    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;  // "主要信息"
    QWidget* RzPanel2;
    QPushButton* RzBitBtn1;  // "确定": the owner attaches the save
    QPushButton* RzBitBtn2;  // "取消"
    QStatusBar* RzStatusBar1;

    // A further page ("其他信息", ...); the page tabs show once there is more than one page.
    QWidget* addPage(const QString& title);
    // A field of a column on a page: label "Rz" + column with its design caption, edit box
    // named after the column, in Tab order.
    QLineEdit* addField(QWidget* page, const QString& column, const QString& caption);
    QLineEdit* field(const QString& column) const;
    QLabel* label(const QString& column) const;

    // Every label "Rz" + column gets the title stored for that column in the section, ending
    // with "："; labels of columns without a stored title keep their design caption.
    void applyLabelTitles(const QString& section);
    // Marks the field of a column as required: a red "*" before its label.
    void markRequired(const QString& column);
    // Whether the field of a column carries the required mark.
    bool isMarkedRequired(const QString& column) const;

    // Labels right-aligned, read-only fields out of the Tab order, dates shown yyyy-MM-dd and
    // the fields before the buttons in the Tab order. Runs when the dialog is shown;
    // owners that change fields afterwards call it again.
    void polishForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Shows the page tabs once there is more than one page (for pages an owner adds itself).
    void updateTabs();
};

}  // namespace jxc
