/*
 * Lists every login user, keeping his id in the item's UserRole. From here the maintainer can add
 * a user, modify the selected one or assign his rights in nested dialogs, or delete him from a
 * popup menu. Each dialog runs through runNestedWindow, and the list is read again afterwards with
 * reload. Because reload blocks the list's signals, the assign button's enabled state changes only
 * through userChosen, on a user's own choice, or through deleteSelected.
 */
#include "security/logpass_frm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "security/logpass_add_frm.h"
#include "security/logpass_modf_frm.h"
#include "security/nestedwindow.h"
#include "security/permission_frm.h"
#include "security/users.h"

namespace jxc {

Tlogpass_frm::Tlogpass_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("logpass_frm");
    setWindowTitle(QStringLiteral("权限管理"));

    list_ = new QListWidget(this);
    list_->setObjectName("userList");
    // The popup is opened by hand from customContextMenuRequested, so its actions can be enabled
    // for the current user just before it shows.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    assign_ = new QPushButton(QStringLiteral("分配权限"), this);
    assign_->setObjectName("assignButton");
    add_ = new QPushButton(QStringLiteral("增加用户"), this);
    add_->setObjectName("addButton");
    close_ = new QPushButton(QStringLiteral("退出"), this);
    close_->setObjectName("closeButton");
    // Without auto-default, pressing Enter does not click whichever of these buttons last had
    // focus.
    for (QPushButton* button : {assign_, add_, close_})
        button->setAutoDefault(false);

    menu_ = new QMenu(this);
    menu_->setObjectName("userMenu");
    delete_ = menu_->addAction(QStringLiteral("删除"));
    delete_->setObjectName("deleteAction");
    modify_ = menu_->addAction(QStringLiteral("修改"));
    modify_->setObjectName("modifyAction");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(assign_);
    buttons->addWidget(add_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // Room for a few dozen users without scrolling at once.
    resize(460, 380);

    // Both signals go to userChosen: a click also covers choosing the already current row again,
    // and currentRowChanged covers keyboard moves.
    connect(list_, &QListWidget::itemClicked, this, &Tlogpass_frm::userChosen);
    connect(list_, &QListWidget::currentRowChanged, this, &Tlogpass_frm::userChosen);
    // The position arrives in viewport coordinates and is mapped to a screen position for
    // QMenu::exec.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        prepareMenu();
        menu_->exec(list_->viewport()->mapToGlobal(pos));
    });
    connect(assign_, &QPushButton::clicked, this, &Tlogpass_frm::assignPermissions);
    connect(add_, &QPushButton::clicked, this, &Tlogpass_frm::addUser);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QAction::triggered, this, &Tlogpass_frm::deleteSelected);
    connect(modify_, &QAction::triggered, this, &Tlogpass_frm::modifySelected);

    // Stays disabled until a user is chosen; reload below blocks signals, so its selection of the
    // first row does not enable it.
    assign_->setEnabled(false);
    reload();
}

void Tlogpass_frm::reload(int row) {
    // A reload is not the user's choice, so it leaves "分配权限" as it was.
    const QSignalBlocker blocker(list_);
    list_->clear();
    try {
        for (const security::UserEntry& user : security::listUsers(dm().db())) {
            auto* item = new QListWidgetItem(user.name, list_);
            item->setData(Qt::UserRole, user.id);
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    // An empty list, including one left empty by a database error, selects nothing, so
    // selectedUserId then gives 0.
    if (list_->count() == 0) return;
    // Out-of-range rows fall back to the first: with three users, reload(5) or reload(-1) selects
    // row 0.
    list_->setCurrentRow(row >= 0 && row < list_->count() ? row : 0);
}

int Tlogpass_frm::selectedUserId() const {
    const QListWidgetItem* item = list_->currentItem();
    // The id comes from the UserRole set in reload; 0 doubles as nothing selected, which every
    // caller below checks before acting.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void Tlogpass_frm::userChosen() {
    // The built-in account always keeps every permission.
    const int id = selectedUserId();
    assign_->setEnabled(id != 0 && id != db::schema::kBuiltInUserId);
}

void Tlogpass_frm::prepareMenu() {
    const int id = selectedUserId();
    // Modifying needs only a selection; deleting also needs mayDeleteUser to agree, and stays
    // disabled when that check throws.
    modify_->setEnabled(id != 0);
    bool deletable = false;
    if (id != 0) {
        try {
            deletable = security::mayDeleteUser(dm().db(), id);
        } catch (const db::DbError& e) {
            showWarning(e.message());
        }
    }
    delete_->setEnabled(deletable);
}

void Tlogpass_frm::assignPermissions() {
    const int id = selectedUserId();
    // Repeats the button's rule, so a direct call opens no window for an empty selection or for
    // the built-in account.
    if (id == 0 || id == db::schema::kBuiltInUserId) return;
    Tpermission_frm window(id, this);
    security::runNestedWindow(&window);
}

void Tlogpass_frm::addUser() {
    Tlogpass_add_frm window(this);
    security::runNestedWindow(&window);
    // Reloads after a cancelled add too; the selection returns to the first row.
    reload();
}

void Tlogpass_frm::modifySelected() {
    const int id = selectedUserId();
    if (id == 0) return;
    // The row is taken before the dialog runs, so that reload reselects the same position
    // afterwards.
    const int row = list_->currentRow();
    Tlogpass_modf_frm window(id, this);
    security::runNestedWindow(&window);
    reload(row);
}

void Tlogpass_frm::deleteSelected() {
    const int id = selectedUserId();
    if (id == 0) return;
    // Deleted without asking; a failure leaves the user and his grants as they were.
    security::deleteUser(dm().db(), id);
    // Cleared by hand because reload's signal blocker keeps userChosen from running for the new
    // selection.
    assign_->setEnabled(false);
    reload();
}

}  // namespace jxc
