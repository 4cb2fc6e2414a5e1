#pragma once
// The read-only fields of the bundle and split windows that a list fills (a warehouse, a goods
// item), and the narrow "..." button beside each.

class QLineEdit;
class QPushButton;
class QWidget;

namespace jxc::inventory {

// A read-only field with the object name; a click on it is the window's to handle.
QLineEdit* newPickedField(const char* name, QWidget* parent);
// A "..." button that shows its dots whatever the skin's padding.
QPushButton* newPickButton(const char* name, QWidget* parent);

}  // namespace jxc::inventory
