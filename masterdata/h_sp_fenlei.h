#pragma once
// The category chooser and the category name dialog.

#include <QDialog>

#include "core/db/resultset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

inline constexpr char kChooserRefusal[] = "不能选择\"全部分类\"或者有下层的分类，请选择其中的一类";

// Category chooser (h_sp_fenlei): picks a leaf category for goods, or, in move mode, the new
// parent of a category. The caller sets the caption and the prompt and reads the chosen node.
class Th_sp_fenlei : public QDialog {
    Q_OBJECT
public:
    explicit Th_sp_fenlei(QWidget* parent = nullptr);

    bool moveMode = false;
    QLabel* RzPanel2;  // the prompt
    QTreeWidget* RzTreeView1;
    QPushButton* confirmButton;  // "确认"
    QPushButton* cancelButton;   // "放弃"

    void setPrompt(const QString& caption, const QString& prompt);
    // "确认": closes with OK when the selected node may be chosen; otherwise says why.
    void confirm();
    // Selects the node of this key (tests and callers presetting a category).
    bool selectKey(const QString& key);

    QTreeWidgetItem* selectedNode() const;
    QString selectedKey() const;
    QString selectedName() const;
    bool rootSelected() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::ResultSet query_;
};

// Category name dialog (spfl_frm): one box "分类名称：". In rename mode the current name is
// shown above the (empty) box.
class Tspfl_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tspfl_frm(QWidget* parent = nullptr);

    QLabel* currentName;
    QLineEdit* Edit1;
    QPushButton* RzBitBtn1;  // "确定"
    QPushButton* RzBitBtn2;  // "取消"

    void setCurrentName(const QString& name);
    void confirm();
};

}  // namespace jxc
