#pragma once
// Print option dialog of a document window: ask, print at once or do not print after saving.

#include <QDialog>

class QButtonGroup;
class QLabel;

namespace jxc {

// Print option dialog (printshow_frm); the opener passes its title and its [printshow] key.
class Tprintshow_frm : public QDialog {
    Q_OBJECT
public:
    // An empty key is the "wrong parameter" case: nothing is selected and nothing written.
    Tprintshow_frm(const QString& key, const QString& title, QWidget* parent = nullptr);
    // For the document window of that name (a window without a print option gets no key).
    static Tprintshow_frm* forWindow(const QString& window, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    QString title() const;
    // The selected item: 0 ask, 1 print at once, 2 do not print; -1 when none is selected.
    int selected() const;
    void select(int index);

    void confirm();

private:
    QString key_;
    QLabel* title_;
    QButtonGroup* choice_;
};

}  // namespace jxc
