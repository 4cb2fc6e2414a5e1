#pragma once
// The goods dialog and the full-size picture window.

#include <QDialog>
#include <optional>

#include "core/db/resultset.h"
#include "masterdata/goods.h"
#include "masterdata/tb_caozuo_frm.h"

class QComboBox;
class QTabWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {
class GoodsUnitsEditor;

// Full-size picture window (sptp_frm): the picture at its natural size.
class Tsptp_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tsptp_frm(const QString& path, QWidget* parent = nullptr);
    QLabel* Image1;
};

// Goods dialog (spcz_caozuo_frm): adds, copies and edits a goods item of the list query and
// keeps its picture.
class Tspcz_caozuo_frm : public TTb_caozuo_frm {
    Q_OBJECT
public:
    // mode: AddMode or EditMode; copy: add prefilled from the list's current row. A preset
    // category (key and name) applies to add mode.
    Tspcz_caozuo_frm(db::ResultSet list, int mode, bool copy, QWidget* parent = nullptr,
                     const QString& presetKey = {}, const QString& presetName = {});

    bool copyMode = false;

    QLineEdit *tiaoxingma, *mingcheng, *pinyin, *leixing, *guige, *yanse, *xinghao, *zbianhao;
    QLineEdit *jinjia, *lsjia, *pfjia, *pfjia2, *pfjia3, *pfjia4, *xianxian, *shangxian, *ygtc;
    QComboBox *sfkb, *sfjkc, *danwei, *mc;
    QPushButton *categoryButton, *colourButton, *modelButton, *bundleButton;
    QLabel* Image1;
    QPushButton *loadButton, *clearButton, *saveAsButton, *viewButton;
    GoodsUnitsEditor* units;  // page "单位条码": further units and barcodes

    QString categoryKey() const { return categoryKey_; }
    void setCategory(const QString& key, const QString& name);
    const QString& pictureFile() const { return pictureFile_; }

    // What the dialog would store.
    GoodsInput input() const;
    // "确定": false when refused or failed (the dialog then stays open as it is).
    bool save();

    void chooseCategory();
    void chooseColour();
    void chooseModel();
    // "载入" with a chosen file; a file that is no picture is refused and changes nothing.
    bool loadPicture(const QString& path);
    void clearPicture();
    // "另存为": writes the shown picture to the file, in the type its extension names (jpg,
    // bmp); returns the file, or empty when it could not be written (which is shown).
    QString savePictureAs(const QString& path);
    void viewPicture();
    void showBundle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFrom(const GoodsInput& in);
    // The value the colour or model list hands over; nothing when the list is empty.
    std::optional<QString> chooseAttribute(bool colour);

    db::ResultSet list_;
    GoodsInput stored_;
    QString categoryKey_;
    QString pictureFile_;
    QString code_;
};

}  // namespace jxc
