#pragma once
// The read-only view of one stored trade document, base of the four document views.

#include <QDialog>

#include <memory>

#include "core/db/database.h"
#include "core/db/resultset.h"
#include "core/services/journal.h"
#include "core/widgets/grid/gridmodel.h"
#include "documents/documentdata.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::documents {

// Document view frame (TB_xx_frm): the header, the lines and the footer of one stored document,
// all read-only, with printing and the print template's designer. The view is opened with a
// document number by a list, a fund movement or a partner ledger row.
class TB_xx_frm : public QDialog {
    Q_OBJECT
public:
    TB_xx_frm(DocumentKind kind, QWidget* parent = nullptr);
    ~TB_xx_frm() override;

    DocumentKind kind() const { return kind_; }

    QLabel* bannerLabel = nullptr;
    QLineEdit* ck = nullptr;  // "仓库："
    QLabel* ghshangLabel = nullptr;
    QLineEdit* ghshang = nullptr;   // "供货商：" / "客户："
    QLineEdit* bianhao = nullptr;   // "编号："
    QLineEdit* zbianhao = nullptr;  // "自编号："
    QLineEdit* riqi = nullptr;      // "日期："
    QLineEdit* ywy = nullptr;       // "经办人："
    QLineEdit* bz = nullptr;        // "备注："
    QLineEdit* gscc = nullptr;      // "操作账号：": account type and number
    QLabel* yfjineLabel = nullptr;
    QLineEdit* yfjine = nullptr;  // "应付金额：" / "应收金额："
    QLineEdit* zk = nullptr;      // "折扣："
    QLabel* sfjineLabel = nullptr;
    QLineEdit* sfjine = nullptr;  // "实付金额：" / "实收金额："
    QLabel* qkjineLabel = nullptr;
    QLineEdit* qkjine = nullptr;           // "欠款金额：" / "此单欠款："
    QLineEdit* qita = nullptr;             // "其它费用："
    QCheckBox* RzCheckBox1 = nullptr;      // "差额为优惠"
    DataGrid* DBGridEh1 = nullptr;         // the lines
    QPushButton* printButton = nullptr;    // "打印"
    QPushButton* designButton = nullptr;   // "打印设置"
    QPushButton* backButton = nullptr;     // "返回"
    QPushButton* reprintButton = nullptr;  // "补打小票": sales and customer returns only
    QLabel* hideColumnPane = nullptr;      // "隐藏列": a double click hides the focused column
    QStatusBar* statusBar = nullptr;

    // Reads and shows the document with this number; false (and an empty view) when it is
    // not stored.
    bool showDocument(const QString& number);
    // Shows a deleted document as the journal kept it, read-only, with the note (who deleted it
    // and when) in the status bar; printing stays off, since the books no longer hold it.
    bool showDeleted(const journal::Snapshot& snapshot, const QString& note);
    QString number() const { return number_; }
    const db::ResultSet& header() const { return header_; }
    const db::ResultSet& lines() const { return lines_; }

    // Loads the document's print template with its datasets and variables, as the window
    // that saved the document prints it.
    void fillReport(reports::ReportEngine& engine) const;
    // "打印": the preview of the document.
    void print();
    // "打印设置": the designer of the document's template.
    void design();

protected:
    // Line columns a view adds after the shared ones.
    virtual QList<GridColumnDef> ownColumns() const { return {}; }
    // The buttons row, for views that add their own buttons before "返回".
    QLayout* buttonRow() const { return buttons_; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<GridColumnDef> lineColumns() const;
    bool showFrom(db::Database& db, const QString& number);

    DocumentKind kind_;
    QString number_;
    db::ResultSet header_;
    db::ResultSet lines_;
    QLayout* buttons_ = nullptr;
    bool placed_ = false;
    std::unique_ptr<db::Database> kept_;  // a deleted document's rows, while it is shown
};

}  // namespace jxc::documents
