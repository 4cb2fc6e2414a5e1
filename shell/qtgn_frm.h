#pragma once

#include <QDialog>

namespace jxc {

// Other functions: a panel of buttons for the less used settings windows.
class Tqtgn_frm : public QDialog {
    Q_OBJECT
public:
    // Loads the shared pictures first; throws std::runtime_error with the resource loader's
    // message when the resource files cannot be loaded.
    explicit Tqtgn_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
