#pragma once
// The entry dialog of the records kept for a customer: one dialog, laid out from the kind of
// record it adds or edits (ywlx_frm, lxr_frm, spbj_frm, shhf_frm, tsfk_frm, khcp_frm, swtx_frm).

#include <QDialog>
#include <QHash>
#include <functional>

#include "crm/servicerecords.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;

namespace jxc {

// Customer record dialog: a banner, one field per column of the kind, "确定" and "取消"; the
// quotation's file path has "..." and "打开" beside it. The customer window tells it what to do
// through the dynamic properties "mode" (0 add, 1 edit), "khbianhao" and "recordId" before it
// is shown; after a save "recordId" holds the record written. Enter moves to the next field.
class TServiceRecord_frm : public QDialog {
    Q_OBJECT
public:
    TServiceRecord_frm(const crm::ServiceRecordKind& kind, QWidget* parent = nullptr);
    ~TServiceRecord_frm() override;

    const crm::ServiceRecordKind& kind() const { return kind_; }

    QLabel* banner;
    QPushButton* okButton;                // "确定"
    QPushButton* cancelButton;            // "取消"
    QPushButton* browseButton = nullptr;  // "...", beside a file path
    QPushButton* openButton = nullptr;    // "打开", beside a file path

    // The editor of a column (QDateEdit, QTimeEdit, QLineEdit, QPlainTextEdit, QComboBox or
    // QCheckBox), named after the column.
    QWidget* editor(const QString& column) const;
    crm::RecordValues values() const;
    void setValues(const crm::RecordValues& values);

    // Reads the mode, customer and record from the properties; in edit mode fills the fields
    // from the record. Runs once, when the dialog is first shown.
    void prepare();
    bool adding() const;

    void save();
    void chooseFile();
    void openFile();

    // Opens a file with the desktop's handler; tests and scripts replace it.
    static inline std::function<void(const QUrl&)> openExternal;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const crm::ServiceRecordKind& kind_;
    QHash<QString, QWidget*> editors_;
    QLineEdit* filePath_ = nullptr;
    bool prepared_ = false;
};

}  // namespace jxc
