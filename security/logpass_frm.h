#pragma once

#include <QDialog>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace jxc {

// User list: every login user, with adding, modifying, deleting and the assignment of
// permissions.
class Tlogpass_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tlogpass_frm(QWidget* parent = nullptr);

    // Reads the users again and selects the entry at row (the first when out of range).
    void reload(int row = 0);
    // The id of the selected user, 0 when none is selected.
    int selectedUserId() const;

    // Enables the popup menu's items for the selected user, as when the menu opens.
    void prepareMenu();
    QMenu* menu() const { return menu_; }

    void assignPermissions();
    void addUser();
    void modifySelected();
    void deleteSelected();

private:
    void userChosen();

    QListWidget* list_;
    QPushButton* assign_;
    QPushButton* add_;
    QPushButton* close_;
    QMenu* menu_;
    QAction* delete_;
    QAction* modify_;
};

}  // namespace jxc
