#pragma once
// Goods import window (sp_dr_frm): a four-step wizard that reads a spreadsheet and adds one
// goods item per row to the category the goods list hands over (properties categoryKey and
// categoryName).

#include <QDialog>
#include <memory>

#include "core/sheet/workbook.h"
#include "masterdata/goodsimport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace jxc {

class DataGrid;

class Tsp_dr_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tsp_dr_frm(QWidget* parent = nullptr);
    ~Tsp_dr_frm() override;

    QStackedWidget* PageControl1;  // the four pages, tabs hidden
    QLineEdit* fileEdit;           // "选择导入文件路径："
    QToolButton* browseButton;
    QComboBox* sheetBox;  // the worksheet shown on page 2
    DataGrid* sheetGrid;
    QTableWidget* mappingList;  // "导入Excel字段" / "对应数据库字段"
    QProgressBar* progressBar;
    DataGrid* goodsGrid;  // the goods added in this run
    QPushButton* nextButton;
    QPushButton* importButton;
    QPushButton* closeButton;

    // "下一步" of the current page; "导入" of page 4.
    void next();
    void runImport();
    // The caption chosen for each sheet column on page 3, empty where none is.
    QStringList chosenCaptions() const;
    // Page 3: the caption chosen for a sheet column (empty text: none).
    void choose(int sheetColumn, const QString& caption);
    const sheet::Sheet& currentSheet() const { return sheet_; }

private:
    void chooseFile();
    bool openFile();
    bool showSheet(int index);
    void fillMapping();
    bool acceptMapping();
    void showPage(int page);
    void showGoods(ImportedGoods goods);

    std::unique_ptr<sheet::Workbook> book_;
    sheet::Sheet sheet_;
    QStringList captions_;
    QStringList mapping_;
    QList<QLabel*> stepLabels_;
};

}  // namespace jxc
