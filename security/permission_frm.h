#pragma once

#include <QDialog>
#include <QSet>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

// Permission assignment window: a check tree of every folder and item for one user, and the
// maintenance of the item tree through its popup menu.
class Tpermission_frm : public QDialog {
    Q_OBJECT
public:
    Tpermission_frm(int userId, QWidget* parent = nullptr);

    int userId() const { return userId_; }
    QTreeWidget* tree() const { return tree_; }

    // Builds the tree again from the table; the checks survive for nodes that remain.
    void rebuildTree();
    // The ids of the checked items.
    QSet<int> checkedIds() const;
    // Saves one grant row per item for the user and says how it went.
    void save();

    // Enables the popup menu's items for the selected node, as when the menu opens.
    void prepareMenu();
    QMenu* menu() const { return menu_; }

    void newFolder();
    void newItem();
    void modifySelected();
    void deleteSelected();

private:
    void fillTree(const QSet<int>& checked);
    QTreeWidgetItem* selectedNode() const;

    int userId_;
    QTreeWidget* tree_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QMenu* menu_;
    QAction* newFolder_;
    QAction* newItem_;
    QAction* modify_;
    QAction* delete_;
};

}  // namespace jxc
