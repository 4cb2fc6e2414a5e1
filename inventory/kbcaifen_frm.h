#pragma once
// Bundle add and bundle split.

#include <QDialog>

#include "core/db/resultset.h"
#include "inventory/bundles.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// Bundle split (kbcaifen_frm, "拆分捆绑"): a bundle, a number of bundles and a warehouse, with the
// bundle's composition shown read-only. "确定" checks (bundleMoveRefusal), asks when stock is
// short (bundleMoveQuestion), splits the bundles in one transaction (moveBundles) and closes; a
// refusal, a No or a failure keeps the window open with what was entered.
class Tkbcaifen_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkbcaifen_frm(QWidget* parent = nullptr);
    ~Tkbcaifen_frm() override;

    QLabel* banner = nullptr;   // "-----拆分捆绑-----" / "-----捆绑增加-----"
    QLineEdit* spbh = nullptr;  // "打包商品：", read-only; a click picks the bundle
    QPushButton* spbhButton = nullptr;
    QLineEdit* spshuliang = nullptr;  // "商品数量："
    QLineEdit* ck = nullptr;          // "仓库：", read-only; a click picks it
    QPushButton* ckButton = nullptr;
    QGroupBox* groupBox = nullptr;  // "货品明细"
    DataGrid* DBGridEh1 = nullptr;  // the composition, read-only
    QAction* saveLayoutAction = nullptr;
    QPushButton* RzBitBtn1 = nullptr;  // "确定"
    QPushButton* RzBitBtn2 = nullptr;  // "取消"

    BundleMove move() const { return move_; }
    QString bundleCode() const;
    QString warehouseCode() const;
    const db::ResultSet& composition() const { return rows_; }

    // The goods picker over the bundles; a pick fills spbh and loads the composition.
    void pickBundle();
    // The warehouse list.
    void pickWarehouse();
    // Shows the composition of the bundle in spbh.
    void loadComposition();
    // "确定": true when the bundles were moved (the window then closes).
    bool confirm();

protected:
    Tkbcaifen_frm(BundleMove move, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BundleMove move_;
    db::ResultSet rows_;
};

// Bundle add (kbzengjia_frm, "捆绑增加"): the bundle split window with its own captions, whose
// "确定" assembles bundles from their components.
class Tkbzengjia_frm : public Tkbcaifen_frm {
    Q_OBJECT
public:
    explicit Tkbzengjia_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::inventory
