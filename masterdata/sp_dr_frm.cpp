/*
 * A four-page wizard on a stacked widget imports goods from a spreadsheet: choose a file, pick a
 * worksheet, map sheet columns to goods fields, then run the import. next() advances one page at a
 * time and each step validates before the page changes: openFile loads the workbook and shows its
 * first sheet, the sheet must have a title row and at least one data row, and acceptMapping must
 * pass mappingRefusal. The workbook, the current sheet, the offered captions and the accepted
 * mapping are kept as members between steps; mapping_ is non-empty only after an accepted mapping,
 * which runImport requires. The target category comes from dynamic properties set by the window
 * that opens the wizard.
 */
#include "masterdata/sp_dr_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "masterdata/goodsimport.h"

namespace jxc {

namespace {

// Indexed by page number 0 to 3 in the page-building lambda, so there is one caption per page.
const char* const kStepCaptions[] = {"第一步", "第二步", "第三步", "第四步"};

// The data rows of a sheet (every row after the column names) as grid rows of text.
class SheetSource : public GridSource {
public:
    explicit SheetSource(sheet::Sheet sheet) : sheet_(std::move(sheet)) {}
    // The first sheet row holds the column names, so it is not a data row; a sheet with 5 rows
    // gives 4 grid rows, and an empty sheet gives 0 rather than -1.
    int rowCount() const override { return std::max(0, sheet_.rowCount() - 1); }
    int columnCount() const override { return sheet_.columnCount(); }
    // These names must match the fields showSheet gives its GridColumnDef entries ("c0", "c1",
    // ...), or the grid finds no data for its columns.
    QString columnName(int column) const override { return "c" + QString::number(column); }
    db::JetType columnType(int) const override { return db::JetType::Text; }
    QVariant value(int row, int column) const override {
        // Grid row 0 reads sheet row 1, skipping the title row.
        return sheet_.cell(row + 1, column).toText();
    }
    // The sheet does not change once the source holds it, so writes are dropped and no subscriber
    // is ever notified.
    void setValue(int, int, const QVariant&) override {}
    bool isEditable() const override { return false; }
    int subscribe(std::function<void()>) override { return 0; }
    void unsubscribe(int) override {}

private:
    sheet::Sheet sheet_;
};

// The goods added by the import, as the grid of step 4 shows them.
class ImportedSource : public GridSource {
public:
    // The empty default lets showGoods({}) clear the step-4 grid before an import runs.
    explicit ImportedSource(ImportedGoods goods = {}) : goods_(std::move(goods)) {}
    int rowCount() const override { return int(goods_.rows.size()); }
    int columnCount() const override { return int(importedGoodsColumns().size()); }
    QString columnName(int column) const override { return importedGoodsColumns().value(column); }
    // The type is chosen by field name: prices are shown as currency, the point, stock-limit and
    // commission fields as numbers, and every other column as text.
    db::JetType columnType(int column) const override {
        static const QStringList money{"jinjia", "lsjia",  "pfjia",   "pfjia2",
                                       "pfjia3", "pfjia4", "avgPrice"};
        static const QStringList numbers{"jifen", "xianxian", "shangxian", "ygtc"};
        const QString name = columnName(column);
        if (money.contains(name)) return db::JetType::Currency;
        if (numbers.contains(name)) return db::JetType::Double;
        return db::JetType::Text;
    }
    QVariant value(int row, int column) const override { return goods_.rows[row].value(column); }
    void setValue(int, int, const QVariant&) override {}
    bool isEditable() const override { return false; }
    int subscribe(std::function<void()>) override { return 0; }
    void unsubscribe(int) override {}

private:
    ImportedGoods goods_;
};

// autoDefault is off so Enter in the path field or a combo box does not press 下一步 or 导入.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

Tsp_dr_frm::Tsp_dr_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("sp_dr_frm");
    setWindowTitle(QStringLiteral("商品导入"));

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    layout->addWidget(PageControl1, 1);

    // Each call adds the next page, so the page index equals the step number minus one; the caller
    // fills the returned layout below the banner caption.
    const auto page = [this](int index) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName("TabSheet" + QString::number(index + 1));
        auto* v = new QVBoxLayout(w);
        auto* title = new QLabel(QString::fromUtf8(kStepCaptions[index]), w);
        title->setObjectName("stepLabel" + QString::number(index + 1));
        styleAsBanner(title);
        v->addWidget(title);
        stepLabels_ << title;
        PageControl1->addWidget(w);
        return v;
    };

    // Step 1: the file.
    QVBoxLayout* p1 = page(0);
    auto* fileRow = new QHBoxLayout;
    // The widgets of a step are parented to the page page() has just added.
    auto* fileLabel = new QLabel(QStringLiteral("选择导入文件路径："), PageControl1->widget(0));
    fileEdit = new QLineEdit(PageControl1->widget(0));
    fileEdit->setObjectName("fileEdit");
    // Room for a path of usual length; the field stretches with the window.
    fileEdit->setMinimumWidth(360);
    browseButton = new QToolButton(PageControl1->widget(0));
    browseButton->setObjectName("browseButton");
    browseButton->setText("...");
    fileLabel->setBuddy(fileEdit);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(browseButton);
    p1->addLayout(fileRow);
    auto* hint =
        new QLabel(QStringLiteral("可以导入Excel 97-2003工作簿（*.xls）和Excel工作簿（*.xlsx）；"
                                  "工作表的第一行是列名，以下每一行导入为一个商品。"),
                   PageControl1->widget(0));
    hint->setObjectName("fileHint");
    hint->setWordWrap(true);
    p1->addWidget(hint);
    p1->addStretch(1);

    // Step 2: the sheet.
    QVBoxLayout* p2 = page(1);
    auto* sheetRow = new QHBoxLayout;
    auto* sheetLabel = new QLabel(QStringLiteral("工作表："), PageControl1->widget(1));
    sheetBox = new QComboBox(PageControl1->widget(1));
    sheetBox->setObjectName("sheetBox");
    sheetBox->setMinimumWidth(200);
    sheetLabel->setBuddy(sheetBox);
    sheetRow->addWidget(sheetLabel);
    sheetRow->addWidget(sheetBox);
    sheetRow->addStretch(1);
    p2->addLayout(sheetRow);
    sheetGrid = new DataGrid(PageControl1->widget(1));
    sheetGrid->setObjectName("sheetGrid");
    sheetGrid->setReadOnly(true);
    sheetGrid->setFooterVisible(false);
    p2->addWidget(sheetGrid, 1);
    auto* nextHint = new QLabel(QStringLiteral("选择下一步导入上表数据"), PageControl1->widget(1));
    nextHint->setObjectName("sheetHint");
    p2->addWidget(nextHint);

    // Step 3: the mapping.
    QVBoxLayout* p3 = page(2);
    p3->addWidget(new QLabel(QStringLiteral("请选择对应字段："), PageControl1->widget(2)));
    mappingList = new QTableWidget(0, 2, PageControl1->widget(2));
    mappingList->setObjectName("mappingList");
    mappingList->setHorizontalHeaderLabels(
        {QStringLiteral("导入Excel字段"), QStringLiteral("对应数据库字段")});
    mappingList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mappingList->verticalHeader()->hide();
    mappingList->setSelectionMode(QAbstractItemView::NoSelection);
    p3->addWidget(mappingList, 1);

    // Step 4: the import.
    QVBoxLayout* p4 = page(3);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("导入进度："), PageControl1->widget(3)));
    progressBar = new QProgressBar(PageControl1->widget(3));
    progressBar->setObjectName("progressBar");
    // A placeholder range until acceptMapping sets it from the sheet's data rows.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    progressRow->addWidget(progressBar, 1);
    p4->addLayout(progressRow);
    goodsGrid = new DataGrid(PageControl1->widget(3));
    goodsGrid->setObjectName("goodsGrid");
    goodsGrid->setReadOnly(true);
    p4->addWidget(goodsGrid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    nextButton = button(this, "nextButton", QStringLiteral("下一步"));
    importButton = button(this, "importButton", QStringLiteral("导入"));
    closeButton = button(this, "closeButton", QStringLiteral("退出"));
    buttons->addWidget(nextButton);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(browseButton, &QToolButton::clicked, this, &Tsp_dr_frm::chooseFile);
    // activated fires only on a user choice, so the setCurrentIndex inside showSheet does not call
    // showSheet again.
    connect(sheetBox, &QComboBox::activated, this, &Tsp_dr_frm::showSheet);
    connect(nextButton, &QPushButton::clicked, this, &Tsp_dr_frm::next);
    connect(importButton, &QPushButton::clicked, this, &Tsp_dr_frm::runImport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    showPage(0);
}

Tsp_dr_frm::~Tsp_dr_frm() = default;

// 下一步 is shown on pages 0 to 2 and 导入 only on the last page.
void Tsp_dr_frm::showPage(int page) {
    PageControl1->setCurrentIndex(page);
    nextButton->setVisible(page < 3);
    importButton->setVisible(page == 3);
    // Only the page shown asks for room: the first step is one path field, the later ones show
    // a worksheet, a mapping and the goods added.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setSizePolicy(
            i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
            i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // The centre is taken before any resize, so the window can be put back around it.
    const QPoint centre = frameGeometry().center();
    if (page == 0) {
        // The first step has no fixed height; adjustSize shrinks the window to the path row and
        // hint.
        setMinimumSize(420, 0);
        adjustSize();
        return;
    }
    setMinimumSize(760, 520);
    // A window already larger than 960x620 keeps its size; the result is capped to the screen's
    // available area, so on an 800x600 area it becomes 800x600.
    QSize wanted = size().expandedTo(QSize(960, 620));
    if (const QScreen* s = screen()) wanted = wanted.boundedTo(s->availableGeometry().size());
    // When nothing needs to change, the window is neither resized nor moved.
    if (wanted == size()) return;
    resize(wanted);
    // The window grows about its middle, so it stays centred where it was opened.
    if (isVisible())
        move(centre - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// The dialog starts from whatever path is typed; cancelling leaves the field as it was.
void Tsp_dr_frm::chooseFile() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择导入文件"),
                                                      fileEdit->text(), filefilters::excelToRead());
    if (!path.isEmpty()) fileEdit->setText(path);
}

void Tsp_dr_frm::next() {
    switch (PageControl1->currentIndex()) {
        case 0:
            if (openFile()) showPage(1);
            break;
        case 1:
            // A column count of 0 also covers a sheet that failed to load, because showSheet then
            // resets sheet_ to an empty sheet.
            if (sheet_.columnCount() == 0 || sheet_.rowCount() < 2) {
                showWarning(QString::fromUtf8(kNoRowsToImport));
                return;
            }
            // The mapping is rebuilt each time step 2 is left, so choices made earlier on step 3
            // are replaced.
            fillMapping();
            showPage(2);
            break;
        case 2:
            if (acceptMapping()) showPage(3);
            break;
        default:
            break;
    }
}

bool Tsp_dr_frm::openFile() {
    const QString path = fileEdit->text().trimmed();
    const QFileInfo info(path);
    // A path to a folder or to a missing file is refused here, before any reading starts.
    if (path.isEmpty() || !info.isFile()) {
        showWarning(QString::fromUtf8(sheet::kNoWorkbookFile));
        return false;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx")) {
        // For a file named data.csv the warning starts with ".csv"; a file without a suffix gets
        // no prefix.
        const QString ext = info.suffix().isEmpty() ? QString() : "." + suffix;
        showWarning(ext + QStringLiteral("您选择的文件类型不是xls文件"));
        return false;
    }
    // The wait cursor must be restored on every way out, which is why the catch restores it before
    // showing the warning.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        book_ = sheet::openWorkbook(path);
        const QStringList names = book_->sheetNames();
        sheetBox->clear();
        sheetBox->addItems(names);
    } catch (const sheet::SheetError& e) {
        // A failed open leaves no workbook behind.
        book_.reset();
        QApplication::restoreOverrideCursor();
        showWarning(e.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Step 2 opens only when the first sheet could be read as well.
    return showSheet(0);
}

bool Tsp_dr_frm::showSheet(int index) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        sheet_ = book_->sheet(index);
    } catch (const sheet::SheetError& e) {
        // An empty sheet makes next() refuse step 3 with kNoRowsToImport.
        sheet_ = sheet::Sheet();
        QApplication::restoreOverrideCursor();
        showWarning(e.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    QList<GridColumnDef> columns;
    const QStringList names = sheetColumnNames(sheet_);
    // Grid fields are named c0, c1, ... to match SheetSource::columnName, titled with the names
    // from sheetColumnNames.
    for (int c = 0; c < names.size(); ++c)
        columns << GridColumnDef::data("c" + QString::number(c), names[c]);
    sheetGrid->setSource(std::make_shared<SheetSource>(sheet_), columns);
    // Keeps the combo box in step with the sheet shown when openFile calls this with index 0.
    sheetBox->setCurrentIndex(index);
    return true;
}

// Builds one row per sheet column; its combo box starts with an empty item meaning the column is
// not imported, followed by every caption from importCaptions.
void Tsp_dr_frm::fillMapping() {
    captions_ = importCaptions();
    const QStringList names = sheetColumnNames(sheet_);
    mappingList->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto* key = new QTableWidgetItem(names[r]);
        key->setFlags(Qt::ItemIsEnabled);
        mappingList->setItem(r, 0, key);
        auto* box = new QComboBox(mappingList);
        box->setObjectName("mapping" + QString::number(r));
        box->addItem(QString());
        box->addItems(captions_);
        // A column titled exactly as a goods field is proposed for it.
        const qsizetype same = captions_.indexOf(names[r]);
        // The +1 skips the empty first item: a caption at index 2 becomes combo index 3.
        if (same >= 0) box->setCurrentIndex(int(same) + 1);
        // setCellWidget deletes any combo box left in the cell by an earlier fill.
        mappingList->setCellWidget(r, 1, box);
    }
}

QStringList Tsp_dr_frm::chosenCaptions() const {
    QStringList chosen;
    for (int r = 0; r < mappingList->rowCount(); ++r) {
        // A row without a combo box yields an empty entry, keeping the list aligned with the
        // sheet's columns.
        const auto* box = qobject_cast<QComboBox*>(mappingList->cellWidget(r, 1));
        chosen << (box ? box->currentText() : QString());
    }
    return chosen;
}

void Tsp_dr_frm::choose(int sheetColumn, const QString& caption) {
    auto* box = qobject_cast<QComboBox*>(mappingList->cellWidget(sheetColumn, 1));
    // findText gives -1 for a caption that is not offered, and max turns that into the empty item,
    // i.e. no mapping.
    if (box) box->setCurrentIndex(std::max(0, box->findText(caption)));
}

bool Tsp_dr_frm::acceptMapping() {
    mapping_ = chosenCaptions();
    const QString refusal = mappingRefusal(mapping_, captions_);
    if (!refusal.isEmpty()) {
        // A refused mapping is cleared, so runImport's guard keeps the import from running.
        mapping_.clear();
        showWarning(refusal);
        return false;
    }
    showGoods({});
    // One step per data row: a sheet of 101 rows, title included, gives a range of 0 to 100; a
    // sheet with only a title row still gets a range of at least 1.
    progressBar->setRange(0, std::max(1, sheet_.rowCount() - 1));
    progressBar->setValue(0);
    return true;
}

void Tsp_dr_frm::showGoods(ImportedGoods goods) {
    goodsGrid->setSource(std::make_shared<ImportedSource>(std::move(goods)));
    goodsGrid->setTitlesFromSection("sp");
    for (const char* hidden : {"spfl", "mc", "sfts", "sfkb"})
        goodsGrid->setColumnVisible(hidden, false);
    goodsGrid->fitColumnWidths();
}

void Tsp_dr_frm::runImport() {
    // The import runs once, and only from its own page with an accepted mapping.
    if (PageControl1->currentIndex() != 3 || mapping_.isEmpty() || !importButton->isEnabled())
        return;
    // Disabled before any work starts; together with the guard above, this makes a second click do
    // nothing.
    importButton->setEnabled(false);
    // The category keys come from dynamic properties that the opening window sets on this dialog
    // before it runs.
    const ImportTarget target{property("categoryKey").toString(),
                              property("categoryName").toString()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportedGoods added;
    try {
        // The callback may raise the maximum from the total it reports; every 200 rows (done =
        // 200, 400, ...) pending paint events are processed so the bar moves, while user input
        // stays queued.
        added = importGoods(sheet_, mapping_, target, [this](int done, int total) {
            progressBar->setMaximum(std::max(1, total));
            progressBar->setValue(done);
            if (done % 200 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const ImportError& e) {
        progressBar->setValue(0);
        QApplication::restoreOverrideCursor();
        showWarning(QStringLiteral("导入失败，没有导入任何数据。\n%1\n请改正Excel文件后重新导入。")
                        .arg(e.message()));
        return;
    }
    // Read before the move into showGoods leaves added empty.
    const bool any = !added.rows.isEmpty();
    showGoods(std::move(added));
    QApplication::restoreOverrideCursor();
    if (!any)
        showInfo(QString::fromUtf8(kNoRowsToImport));
    else
        showInfo(QString::fromUtf8(kImportDone));
}

}  // namespace jxc
