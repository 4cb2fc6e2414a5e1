/*
 * A modal chooser for goods that share a barcode. It shows the goods result set in a read-only
 * grid whose column titles come from the "sp" settings section. The constructor puts the set on
 * its first row. choose() passes the set, as positioned at that moment, to
 * addToOpenDocumentWindows and then accepts. The OK button, a double click in the grid, and Return
 * or Enter all lead to choose(); the cancel button rejects without adding anything.
 */
#include "documents/txmxz_frm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/grid/datagrid.h"
#include "documents/tb_xs_frm.h"

namespace jxc::documents {

Ttxmxz_frm::Ttxmxz_frm(db::ResultSet goods, QWidget* parent) : QDialog(parent), goods_(goods) {
    setObjectName("txmxz_frm");
    setWindowTitle(QStringLiteral("条形码相同项选择"));
    auto* layout = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    IniFile& ini = dm().settings();
    // Each column title is read from the "sp" section under the column's own field name; the given
    // Chinese text is the default when the key is absent.
    const auto title = [&ini](const char* key, const char* fallback) {
        return ini.readString("sp", key, QString::fromUtf8(fallback));
    };
    DBGridEh1->setResultSet(goods_,
                            {GridColumnDef::data("mingcheng", title("mingcheng", "商品名称")),
                             GridColumnDef::data("yanse", title("yanse", "商品颜色")),
                             GridColumnDef::data("xinghao", title("xinghao", "商品型号")),
                             GridColumnDef::data("tiaoxingma", title("tiaoxingma", "条形码")),
                             GridColumnDef::data("bianhao", title("bianhao", "商品编号"))});
    DBGridEh1->setReadOnly(true);
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        // Auto-default is off so that focus never turns either button into the dialog's default;
        // Return and Enter are handled in keyPressEvent instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(560, 300);
    // Only a non-empty set is moved; choose() refuses an empty set or one positioned past its end.
    if (!goods_.isEmpty()) goods_.first();

    connect(RzBitBtn1, &QPushButton::clicked, this, &Ttxmxz_frm::choose);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &Ttxmxz_frm::choose);
}

void Ttxmxz_frm::choose() {
    // Without a current row nothing is added and the dialog stays open.
    if (goods_.isEmpty() || goods_.eof()) return;
    addToOpenDocumentWindows(goods_);
    accept();
}

void Ttxmxz_frm::keyPressEvent(QKeyEvent* event) {
    // Return on the main keys and Enter on the keypad both choose and are not passed on to
    // QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace jxc::documents
