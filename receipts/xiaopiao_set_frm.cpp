/*
 * Builds the workstation's receipt printer settings dialog and the cash drawer log window, and
 * registers both with the window opener. The settings dialog loads ReceiptSettings from the
 * settings file when it is built and maps them onto its widgets with setValues. values() reads
 * them back, and the settings are written only in confirm(). The test page button passes the
 * unsaved values straight to ReceiptPrinter. The log window queries table qxjl and runs the query
 * again whenever ReceiptPrinter reports a finished "钱箱" job. Opening the drawer by hand checks a
 * permission before the pulse is sent.
 */
#include "receipts/xiaopiao_set_frm.h"

#include <cups/cups.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "receipts/drawer.h"
#include "receipts/receiptprinter.h"

namespace jxc::receipts {

namespace {

// Lists the destination names from the default CUPS server and frees the array afterwards. With no
// destinations, n is 0 and the list is empty.
QStringList cupsQueues() {
    QStringList names;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    return names;
}

}  // namespace

Txiaopiao_set_frm::Txiaopiao_set_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("xiaopiao_set_frm");
    setWindowTitle(QStringLiteral("小票打印机设置"));
    auto* layout = new QVBoxLayout(this);
    enabled = new QCheckBox(QStringLiteral("保存销售单和客户退货单后打印小票"), this);
    enabled->setObjectName("enabled");
    layout->addWidget(enabled);

    auto* form = new QFormLayout;
    connection = new QComboBox(this);
    connection->setObjectName("connection");
    // The item order matters. values() and setValues cast the index to and from Connection, and
    // connectionRows_ follows the same order.
    connection->addItems({QStringLiteral("设备文件（USB、并口）"), QStringLiteral("串口"),
                          QStringLiteral("网络打印机"), QStringLiteral("CUPS 打印队列")});
    form->addRow(QStringLiteral("连接方式："), connection);

    device = new QLineEdit(this);
    device->setObjectName("device");
    device->setPlaceholderText(QStringLiteral("/dev/usb/lp0"));
    serialPort = new QComboBox(this);
    serialPort->setObjectName("serialPort");
    serialPort->setEditable(true);
    // Ports are enumerated once, when the dialog is built. The box is editable so a path that was
    // not found can still be typed.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        serialPort->addItem(info.systemLocation());
    baudRate = new QComboBox(this);
    baudRate->setObjectName("baudRate");
    // Each item's data holds the rate as an int, and values() reads that data rather than the
    // text.
    for (int rate : {9600, 19200, 38400, 57600, 115200})
        baudRate->addItem(QString::number(rate), rate);
    host = new QLineEdit(this);
    host->setObjectName("host");
    host->setPlaceholderText(QStringLiteral("192.168.1.100"));
    port = new QSpinBox(this);
    port->setObjectName("port");
    port->setRange(1, 65535);
    queue = new QComboBox(this);
    queue->setObjectName("queue");
    queue->setEditable(true);
    queue->addItems(cupsQueues());
    // The rows of each way to reach the printer; only those of the chosen one show.
    form->addRow(QStringLiteral("设备文件："), device);
    form->addRow(QStringLiteral("串口："), serialPort);
    form->addRow(QStringLiteral("波特率："), baudRate);
    form->addRow(QStringLiteral("地址："), host);
    form->addRow(QStringLiteral("端口："), port);
    form->addRow(QStringLiteral("打印队列："), queue);
    // One group per connection index: 0 device file, 1 serial port and baud rate, 2 host and port,
    // 3 queue.
    connectionRows_ = {{device}, {serialPort, baudRate}, {host, port}, {queue}};
    form_ = form;

    paper = new QComboBox(this);
    paper->setObjectName("paper");
    // The item data is the width in millimetres, and values() stores it as paperMm.
    paper->addItem(QStringLiteral("58 毫米（每行 32 字符）"), 58);
    paper->addItem(QStringLiteral("80 毫米（每行 48 字符）"), 80);
    form->addRow(QStringLiteral("纸宽："), paper);
    copies = new QSpinBox(this);
    copies->setObjectName("copies");
    copies->setRange(1, 9);
    form->addRow(QStringLiteral("份数："), copies);
    footer = new QLineEdit(this);
    footer->setObjectName("footer");
    form->addRow(QStringLiteral("页脚："), footer);
    layout->addLayout(form);

    cut = new QCheckBox(QStringLiteral("打印后切纸"), this);
    cut->setObjectName("cut");
    drawer = new QCheckBox(QStringLiteral("现金收款后打开钱箱"), this);
    drawer->setObjectName("drawer");
    qrCode = new QCheckBox(QStringLiteral("单号印成二维码（不选则印成条形码）"), this);
    qrCode->setObjectName("qrCode");
    for (QCheckBox* box : {cut, drawer, qrCode})
        layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    testButton = new QPushButton(QStringLiteral("打印测试页"), this);
    testButton->setObjectName("testButton");
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    buttons->addWidget(testButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    // Only okButton is the default, so pressing Enter confirms and never prints a test page or
    // cancels.
    testButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    okButton->setDefault(true);
    layout->addLayout(buttons);

    connect(connection, &QComboBox::currentIndexChanged, this, &Txiaopiao_set_frm::showConnection);
    connect(testButton, &QPushButton::clicked, this,
            [this] { ReceiptPrinter::instance().printTestPage(values()); });
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(460);
    // Runs last because setValues touches every widget created above.
    setValues(readReceiptSettings(dm().settings()));
}

// Text fields are trimmed, except the footer, which keeps its spaces. No widget edits timeoutMs,
// so the loaded value is carried through and saved unchanged.
ReceiptSettings Txiaopiao_set_frm::values() const {
    ReceiptSettings s;
    s.enabled = enabled->isChecked();
    s.connection = Connection(connection->currentIndex());
    s.device = device->text().trimmed();
    s.serialPort = serialPort->currentText().trimmed();
    s.baudRate = baudRate->currentData().toInt();
    s.host = host->text().trimmed();
    s.port = port->value();
    s.queue = queue->currentText().trimmed();
    s.paperMm = paper->currentData().toInt();
    s.copies = copies->value();
    s.cut = cut->isChecked();
    s.drawerOnCash = drawer->isChecked();
    s.qrCode = qrCode->isChecked();
    s.footer = footer->text();
    s.timeoutMs = timeoutMs_;
    return s;
}

void Txiaopiao_set_frm::setValues(const ReceiptSettings& s) {
    enabled->setChecked(s.enabled);
    connection->setCurrentIndex(int(s.connection));
    // Called directly because setCurrentIndex emits no signal when the index is already current.
    // For example, the device file at index 0 would otherwise leave every row visible.
    showConnection(int(s.connection));
    device->setText(s.device);
    serialPort->setCurrentText(s.serialPort);
    // A stored rate outside the list is appended and selected. For example, 4800 becomes the sixth
    // item.
    const int rate = baudRate->findData(s.baudRate);
    if (rate >= 0)
        baudRate->setCurrentIndex(rate);
    else
        baudRate->addItem(QString::number(s.baudRate), s.baudRate),
            baudRate->setCurrentIndex(baudRate->count() - 1);
    host->setText(s.host);
    port->setValue(s.port);
    queue->setCurrentText(s.queue);
    // Any width of 80 or more selects the 80 mm item, and anything else selects 58 mm.
    paper->setCurrentIndex(s.paperMm >= 80 ? 1 : 0);
    copies->setValue(s.copies);
    cut->setChecked(s.cut);
    drawer->setChecked(s.drawerOnCash);
    qrCode->setChecked(s.qrCode);
    footer->setText(s.footer);
    timeoutMs_ = s.timeoutMs;
}

// Shows only the rows of the chosen connection. An index of -1 hides them all. adjustSize resizes
// the dialog after rows are shown or hidden.
void Txiaopiao_set_frm::showConnection(int index) {
    for (int i = 0; i < connectionRows_.size(); ++i)
        for (QWidget* field : connectionRows_[i])
            form_->setRowVisible(field, i == index);
    adjustSize();
}

// Any std::exception from the write becomes a warning and returns false, leaving the dialog open.
// accept() runs only after a successful write.
bool Txiaopiao_set_frm::confirm() {
    try {
        writeReceiptSettings(dm().settings(), values());
    } catch (const std::exception& e) {
        showWarning(QStringLiteral("保存失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    accept();
    return true;
}

Tqxjl_frm::Tqxjl_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("qxjl_frm");
    setWindowTitle(QStringLiteral("钱箱记录"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const auto dateEdit = [this](const char* name) { return makeDateEdit(name, this); };
    fromDate = dateEdit("fromDate");
    toDate = dateEdit("toDate");
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName("queryButton");
    openButton = new QPushButton(QStringLiteral("开钱箱"), this);
    openButton->setObjectName("openButton");
    filters->addWidget(new QLabel(QStringLiteral("从："), this));
    filters->addWidget(fromDate);
    filters->addWidget(new QLabel(QStringLiteral("到："), this));
    filters->addWidget(toDate);
    filters->addWidget(queryButton);
    filters->addStretch();
    filters->addWidget(openButton);
    layout->addLayout(filters);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("jg");
    layout->addWidget(DBGridEh1, 1);
    connect(queryButton, &QPushButton::clicked, this, &Tqxjl_frm::query);
    connect(openButton, &QPushButton::clicked, this, [] { openDrawerByHand(); });
    // Only drawer jobs refresh the list, so the grid gains the new row without a click on "查询".
    connect(&ReceiptPrinter::instance(), &ReceiptPrinter::jobFinished, this,
            [this](const QString& what) {
                if (what == QStringLiteral("钱箱")) query();
            });
    setMinimumSize(640, 420);
    query();
}

void Tqxjl_frm::query() {
    db::ResultSet rows;
    try {
        // The table is made with the first opening; before it there is nothing to show.
        bool present = false;
        // The table name is compared case-insensitively against every table in the database.
        for (const QString& name : dm().db().tables())
            present = present || name.compare(QLatin1String("qxjl"), Qt::CaseInsensitive) == 0;
        // The 1=2 query yields columns but no rows, so the grid still gets its headings.
        rows = dm().db().open(present ? drawerLogQuery(fromDate->date(), toDate->date())
                                      : QStringLiteral("select * from qxjl where 1=2"));
    } catch (const db::DbError&) {
        rows = {};
    }
    // A database error leaves the grid as it was.
    if (!rows.isOpen()) return;
    DBGridEh1->setResultSet(rows, {GridColumnDef::data("rq", QStringLiteral("时间")),
                                   GridColumnDef::data("czy", QStringLiteral("操作员")),
                                   GridColumnDef::data("yy", QStringLiteral("原因")),
                                   GridColumnDef::data("jg", QStringLiteral("结果"))});
}

void Tqxjl_frm::showEvent(QShowEvent* event) {
    // placeAsList runs only on the first show. Later shows keep the window where it was.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

void openDrawerByHand() {
    // Without the kqx_frm permission nothing is sent and nothing is logged.
    if (!checkPermission(QStringLiteral("kqx_frm"))) return;
    ReceiptPrinter::instance().openDrawer(QString::fromUtf8(kManualOpening));
}

void registerReceiptWindows() {
    WindowOpener& opener = WindowOpener::instance();
    // The registered names match the dialogs' object names.
    opener.registerWindow("xiaopiao_set_frm", [](QWidget* parent) -> QDialog* {
        return new Txiaopiao_set_frm(parent);
    });
    opener.registerWindow("qxjl_frm",
                          [](QWidget* parent) -> QDialog* { return new Tqxjl_frm(parent); });
}

}  // namespace jxc::receipts
