#pragma once
// The receipt printer's settings of this workstation ("小票打印机设置"), reached from "单据设置"
// and from "其它功能".

#include <QDialog>

#include "receipts/receiptsettings.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QFormLayout;

namespace jxc {
class DataGrid;
}

namespace jxc::receipts {

class Txiaopiao_set_frm : public QDialog {
    Q_OBJECT
public:
    explicit Txiaopiao_set_frm(QWidget* parent = nullptr);

    QCheckBox* enabled = nullptr;         // "保存销售单和退货单后打印小票"
    QComboBox* connection = nullptr;      // "连接方式："
    QLineEdit* device = nullptr;          // "设备文件："
    QComboBox* serialPort = nullptr;      // "串口："
    QComboBox* baudRate = nullptr;        // "波特率："
    QLineEdit* host = nullptr;            // "地址："
    QSpinBox* port = nullptr;             // "端口："
    QComboBox* queue = nullptr;           // "打印队列："
    QComboBox* paper = nullptr;           // "纸宽："
    QSpinBox* copies = nullptr;           // "份数："
    QCheckBox* cut = nullptr;             // "打印后切纸"
    QCheckBox* drawer = nullptr;          // "现金收款后打开钱箱"
    QCheckBox* qrCode = nullptr;          // "单号印成二维码"
    QLineEdit* footer = nullptr;          // "页脚："
    QPushButton* testButton = nullptr;    // "打印测试页"
    QPushButton* okButton = nullptr;      // "确定"
    QPushButton* cancelButton = nullptr;  // "取消"

    // The settings as the dialog shows them.
    ReceiptSettings values() const;
    void setValues(const ReceiptSettings& settings);
    // "确定": written to the settings file; false (still open) when it cannot be written.
    bool confirm();

private:
    void showConnection(int index);

    int timeoutMs_ = 4000;
    QFormLayout* form_ = nullptr;
    QList<QList<QWidget*>> connectionRows_;
};

// The cash drawer's log ("钱箱记录"): the openings of a period, and "开钱箱".
class Tqxjl_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tqxjl_frm(QWidget* parent = nullptr);

    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QPushButton* queryButton = nullptr;  // "查询"
    QPushButton* openButton = nullptr;   // "开钱箱"
    DataGrid* DBGridEh1 = nullptr;

    void query();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

// "开钱箱" by hand: the permission kqx_frm first, then the pulse, logged as kManualOpening.
void openDrawerByHand();

void registerReceiptWindows();

}  // namespace jxc::receipts
