#pragma once
// The date field of the program's windows: today, yyyy-MM-dd, a calendar to pick from.

class QDateEdit;
class QWidget;

namespace jxc {

QDateEdit* makeDateEdit(const char* objectName, QWidget* parent);

}  // namespace jxc
