#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace jxc {

// Database upgrade wizard: a notice page, then the log page that runs the upgrade.
class Tupdata_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tupdata_frm(QWidget* parent = nullptr);

    // "开始升级": runs every step and shows its log; a failure is shown as well.
    void startUpgrade();
    // "下一步-->" on the first page, "关闭(&C)" on the second.
    void next();

private:
    QStackedWidget* pages_;
    QPlainTextEdit* log_;
    QPushButton* start_;
    QPushButton* next_;
};

}  // namespace jxc
