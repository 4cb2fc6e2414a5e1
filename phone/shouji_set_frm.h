#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace jxc::phone {

// Phone viewing settings: switches the read-only page on or off for this program folder,
// shows its address, a QR code of it and whether it runs.
class Tshouji_set_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tshouji_set_frm(QWidget* parent = nullptr);

    QCheckBox* enabled = nullptr;   // "允许手机查看"
    QSpinBox* port = nullptr;       // "端口："
    QLabel* state = nullptr;        // "状态："
    QLabel* address = nullptr;      // "地址："
    QLabel* qr = nullptr;           // the QR code of the first address
    QLabel* fingerprint = nullptr;  // "证书指纹："

    // Saves the settings and starts, restarts or stops the page as they say; false (after
    // saying why) when it could not start.
    bool apply();

private:
    void showState();
};

}  // namespace jxc::phone
