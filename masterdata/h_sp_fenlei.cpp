/*
 * Two modal category dialogs. Th_sp_fenlei fills its tree from the category table when it is
 * constructed. Callers may preset a node with selectKey and set the texts with setPrompt, and
 * after exec they read selectedNode, selectedKey, selectedName or rootSelected. confirm decides
 * whether OK is allowed, with different rules when moveMode is set. Tspfl_frm asks for a category
 * name, shows the old name only after setCurrentName, and refuses a blank name.
 */
#include "masterdata/h_sp_fenlei.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/widgets/messageservice.h"
#include "masterdata/category.h"

namespace jxc {

Th_sp_fenlei::Th_sp_fenlei(QWidget* parent) : QDialog(parent) {
    setObjectName("h_sp_fenlei");
    auto* layout = new QVBoxLayout(this);
    RzPanel2 = new QLabel(QStringLiteral("更改所属分类"), this);
    RzPanel2->setObjectName("RzPanel2");
    QFont f = RzPanel2->font();
    f.setBold(true);
    RzPanel2->setFont(f);
    layout->addWidget(RzPanel2);
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName("RzTreeView1");
    RzTreeView1->setHeaderHidden(true);
    layout->addWidget(RzTreeView1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    confirmButton = new QPushButton(QStringLiteral("确认"), this);
    confirmButton->setObjectName("RzBitBtn1");
    cancelButton = new QPushButton(QStringLiteral("放弃"), this);
    cancelButton->setObjectName("RzBitBtn2");
    // Auto-default is off on both buttons so Enter pressed in the tree fires neither of them;
    // double-clicking a node confirms instead.
    for (QPushButton* b : {confirmButton, cancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, &Th_sp_fenlei::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &Th_sp_fenlei::confirm);
    resize(300, 420);
    // Loaded at creation so that callers may preset a node before the chooser is shown.
    loadCategoryTree(RzTreeView1, query_);
}

void Th_sp_fenlei::setPrompt(const QString& caption, const QString& prompt) {
    setWindowTitle(caption);
    RzPanel2->setText(prompt);
}

void Th_sp_fenlei::showEvent(QShowEvent* event) {
    // Focus goes to the tree after the base event, so the arrow keys move the selection at once.
    QDialog::showEvent(event);
    RzTreeView1->setFocus();
}

QTreeWidgetItem* Th_sp_fenlei::selectedNode() const {
    return RzTreeView1->currentItem();
}

QString Th_sp_fenlei::selectedKey() const {
    return categoryKey(selectedNode());
}

QString Th_sp_fenlei::selectedName() const {
    return selectedNode() ? selectedNode()->text(0) : QString();
}

bool Th_sp_fenlei::rootSelected() const {
    return isCategoryRoot(selectedNode());
}

bool Th_sp_fenlei::selectKey(const QString& key) {
    // Walks every node depth-first and selects the first non-root node whose key equals key; the
    // root is skipped even if its key matches. Returns false and leaves the current node as it was
    // when nothing matches.
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it) {
        if (!isCategoryRoot(*it) && categoryKey(*it) == key) {
            RzTreeView1->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void Th_sp_fenlei::confirm() {
    QTreeWidgetItem* node = selectedNode();
    // In move mode no selection and the root are both accepted. Only a non-root category for which
    // category::holdsGoods is true is refused, with kMoveLeafRefusal.
    if (moveMode) {
        if (node && !isCategoryRoot(node) && category::holdsGoods(categoryKey(node))) {
            showWarning(QString::fromUtf8(category::kMoveLeafRefusal));
            return;
        }
        accept();
        return;
    }
    // Outside move mode only a leaf may be chosen. No selection, the root, or a node with children
    // all give kChooserRefusal and keep the dialog open.
    if (!node || isCategoryRoot(node) || node->childCount() > 0) {
        showWarning(QString::fromUtf8(kChooserRefusal));
        return;
    }
    accept();
}

Tspfl_frm::Tspfl_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("spfl_frm");
    setWindowTitle(QStringLiteral("产品分类"));
    auto* layout = new QVBoxLayout(this);
    currentName = new QLabel(this);
    currentName->setObjectName("currentName");
    currentName->hide();
    layout->addWidget(currentName);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("分类名称："), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(50);
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    RzBitBtn1->setDefault(true);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tspfl_frm::confirm);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tspfl_frm::setCurrentName(const QString& name) {
    // The label stays hidden until this is called, so only rename shows the old name; the edit box
    // itself is left empty.
    currentName->setText(QStringLiteral("当前名称：") + name);
    currentName->show();
}

void Tspfl_frm::confirm() {
    // Whitespace-only names count as empty; the warning keeps the dialog open with focus back in
    // the box. The accepted text itself is not trimmed here.
    if (Edit1->text().trimmed().isEmpty()) {
        showWarning(QString::fromUtf8(category::kEmptyName));
        Edit1->setFocus();
        return;
    }
    accept();
}

}  // namespace jxc
