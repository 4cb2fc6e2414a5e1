#pragma once
// The read-only view of one stored transfer.

#include <QDialog>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::documents {

// Transfer view (diaoboz_xx_frm, "调拨单查看"): the header and the lines of one stored transfer,
// read-only, with "打印" and "打印设置" on the transfer's template.
class Tdiaoboz_xx_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tdiaoboz_xx_frm(QWidget* parent = nullptr);
    ~Tdiaoboz_xx_frm() override;

    QLabel* bannerLabel = nullptr;
    QLineEdit* ck0 = nullptr;         // "调出仓库："
    QLineEdit* ck1 = nullptr;         // "调入仓库："
    QLineEdit* bianhao = nullptr;     // "编号："
    QLineEdit* zddanjuhao = nullptr;  // "自定义编号："
    QLineEdit* riqi = nullptr;        // "日期："
    QLineEdit* ywy = nullptr;         // "经办业务员："
    QLineEdit* bz = nullptr;          // "备注："
    DataGrid* DBGridEh1 = nullptr;
    QPushButton* printButton = nullptr;   // "打印"
    QPushButton* designButton = nullptr;  // "打印设置"
    QPushButton* backButton = nullptr;    // "返回"
    QLabel* hideColumnPane = nullptr;     // "隐藏列": a double click hides the focused column

    // Reads and shows the transfer; false (and an empty view) when it is not stored.
    bool showDocument(const QString& number);
    QString number() const { return number_; }
    const db::ResultSet& lines() const { return lines_; }

    void fillReport(reports::ReportEngine& engine) const;
    void print();
    void design();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<GridColumnDef> lineColumns() const;

    QString number_;
    db::ResultSet lines_;
    bool placed_ = false;
};

}  // namespace jxc::documents
