#pragma once
// The plain split window and its detail goods dialog.

#include <QDialog>
#include <optional>

#include "core/db/resultset.h"
#include "inventory/splitting.h"
#include "masterdata/goods.h"
#include "masterdata/tb_caozuo_frm.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// Detail goods dialog (cfsp_tj_frm, "商品提交"): the new detail goods item of a first split,
// prefilled from a proposal (detailProposal). Nothing is stored here: "确定" checks the name and
// the category and hands the goods to the split window, which stores it with the split.
class Tcfsp_tj_frm : public TTb_caozuo_frm {
    Q_OBJECT
public:
    Tcfsp_tj_frm(const GoodsInput& proposal, QWidget* parent = nullptr);

    QLineEdit *tiaoxingma, *mingcheng, *pinyin, *danwei, *guige, *leixing, *scchangjia, *candi;
    QLineEdit *yanse, *xinghao, *xianxian, *shangxian, *ygtc, *jifen, *miaoshu, *avgPrice;
    QLineEdit *jinjia, *lsjia, *pfjia, *pfjia2, *pfjia3, *pfjia4, *zbianhao;
    QComboBox *sfkb, *sfjkc;
    QPushButton* categoryButton = nullptr;

    // The goods as entered.
    GoodsInput goods() const;
    // "确定": false (and still open) when the name or the category is missing.
    bool confirm();
    // The category chooser.
    void chooseCategory();

private:
    GoodsInput proposal_;
    QString categoryKey_;
};

// Plain split window (cfsp_pt_frm, "拆分普通商品"): the whole goods, the split quantity (negative
// to recombine), the warehouse and the ratio, with the detail goods in the grid. The first split
// of a goods item asks for its new detail goods (cfsp_tj_frm); later ones show the stored detail
// goods and ratio. "确定" splits in one transaction (splitGoods), says "拆分成功" and closes; a
// refusal or a failure ("拆分失败") keeps the window open with what was entered.
class Tcfsp_pt_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tcfsp_pt_frm(QWidget* parent = nullptr);
    ~Tcfsp_pt_frm() override;

    QLabel* banner = nullptr;   // "-----拆分-----"
    QLineEdit* spbh = nullptr;  // "拆分商品：", read-only
    QPushButton* spbhButton = nullptr;
    QLineEdit* spshuliang = nullptr;  // "拆分商品数量："
    QLineEdit* ck = nullptr;          // "仓库：", read-only
    QPushButton* ckButton = nullptr;
    QLineEdit* mxsl = nullptr;      // "明细数量：1X"
    QGroupBox* groupBox = nullptr;  // "货品明细"
    DataGrid* DBGridEh1 = nullptr;  // the detail goods, read-only
    QAction* saveLayoutAction = nullptr;
    QAction* deleteAction = nullptr;   // "删除"
    QPushButton* RzBitBtn1 = nullptr;  // "确定"
    QPushButton* RzBitBtn2 = nullptr;  // "取消"
    QStatusBar* RzStatusBar1 = nullptr;
    QLabel* RzStatusPane1 = nullptr;

    QString wholeCode() const;
    QString warehouseCode() const;
    const db::ResultSet& detail() const { return detail_; }
    const std::optional<GoodsInput>& newDetail() const { return newDetail_; }
    // The split as the window holds it.
    PlainSplit splitValues() const;

    // The whole goods through the goods picker (refused without a warehouse).
    void pickWhole();
    // The warehouse list.
    void pickWarehouse();
    // After a whole goods was chosen: the stored detail goods and ratio, or, on a first split,
    // the detail goods dialog.
    void wholeChosen();
    // Takes a detail goods from the dialog into the grid.
    void takeNewDetail(const GoodsInput& goods);
    // "删除": a detail goods not stored yet goes, and the dialog opens again.
    void deleteDetail();
    // "确定": true when split (the window then closes).
    bool confirm();

    // A master list wrote its choice into ck.
    Q_INVOKABLE void pickedInto(const QString& field, const QString& code);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openDetail(const QString& code);
    // Opens the detail goods dialog for the whole goods, its prices divided by the ratio typed;
    // undivided when the dialog is opened again after "删除".
    void askNewDetail(bool dividePrices = true);
    void showStock(bool afterGoods);

    db::ResultSet detail_;
    std::optional<GoodsInput> newDetail_;
};

}  // namespace jxc::inventory
