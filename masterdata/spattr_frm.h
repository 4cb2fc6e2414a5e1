#pragma once
// The colour list and the model list offered by the goods dialog.

#include <QDialog>

#include "core/db/resultset.h"
#include "masterdata/tb_caozuo_frm.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;

// What tells the colour list from the model list.
struct AttributeListDefinition {
    const char* windowName;     // "spyanse_frm"
    const char* caption;        // "商品颜色管理"
    const char* table;          // "spys"
    const char* column;         // "yanse"
    const char* dialogName;     // "spyanse_caozuo_frm"
    const char* dialogCaption;  // "颜色"
    const char* dialogHeader;   // "增加颜色"
    const char* fieldCaption;   // "颜色名称："
    const char* emptyRefusal;   // "颜色不能为空"
    const char* inUse;          // "这种颜色已经使用过了"
    const char* addButton;      // "添加颜色>>"
    const char* duplicate;      // "不能添加重复的颜色选项"
    bool editLimit;             // "修改只能选填一种颜色" when the goods dialog edits
    bool listRemovesOnDoubleClick;
};
const AttributeListDefinition& colourListDefinition();
const AttributeListDefinition& modelListDefinition();

// Whether any goods item uses the value.
bool attributeInUse(const AttributeListDefinition& def, const QString& value);

// Add dialog of a colour or model value: one field; an empty (trimmed) name is refused, any
// other is appended to the list's query as entered.
class AttributeValueDialog : public TTb_caozuo_frm {
    Q_OBJECT
public:
    AttributeValueDialog(const AttributeListDefinition& def, db::ResultSet list,
                         QWidget* parent = nullptr);
    void save();

private:
    const AttributeListDefinition& def_;
    db::ResultSet list_;
};

// Colour or model list: the values of spys / spxh, kept here, and a box of chosen values.
// When it closes with rows, the goods dialog takes the value of the current row.
class AttributeListWindow : public QDialog {
    Q_OBJECT
public:
    AttributeListWindow(const AttributeListDefinition& def, QWidget* parent = nullptr);

    // Set by the goods dialog when it edits a goods item.
    bool goodsEditing = false;

    QToolButton* addButton;     // "新增"
    QToolButton* deleteButton;  // "删除"
    QToolButton* closeButton;   // "退出"
    DataGrid* DBGridEh1;
    QListWidget* ListBox1;
    QPushButton* chooseButton;  // "添加颜色>>"
    QPushButton* RzBitBtn1;     // "确定"

    db::ResultSet& query() { return query_; }
    // The value of the current row; empty when the list is empty.
    QString currentValue() const;

    void addValue();
    void deleteValue();
    void chooseCurrent();
    void confirm();

private:
    const AttributeListDefinition& def_;
    db::ResultSet query_;
};

// Goods colours (spyanse_frm).
class Tspyanse_frm : public AttributeListWindow {
    Q_OBJECT
public:
    explicit Tspyanse_frm(QWidget* parent = nullptr)
        : AttributeListWindow(colourListDefinition(), parent) {}
};

// Goods models (spxinghao_frm).
class Tspxinghao_frm : public AttributeListWindow {
    Q_OBJECT
public:
    explicit Tspxinghao_frm(QWidget* parent = nullptr)
        : AttributeListWindow(modelListDefinition(), parent) {}
};

}  // namespace jxc
