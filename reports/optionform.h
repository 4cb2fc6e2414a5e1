#pragma once
// The parts the two print-option windows are made of: a heading, a group of choices and the
// OK/Cancel row.

#include <QString>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QGroupBox;
class QLabel;

namespace jxc::reports {

// The width of an option window: a record dialog's, so that no choice is cut.
inline constexpr int kOptionFormWidth = 420;

// A large bold centred heading.
QLabel* makeHeading(const QString& text, const QString& objectName, QDialog* owner);

// A titled group of radio buttons, one per item, named namePrefix0, namePrefix1, ...; the
// button group gives each its index as id.
QGroupBox* makeChoiceGroup(const QString& title, const QStringList& items,
                           const QString& namePrefix, QDialog* owner, QButtonGroup** choices);

// "确定" (objectName "ok") running confirm and "取消" ("cancel") rejecting, right-aligned.
QBoxLayout* makeOkCancelRow(QDialog* owner, const std::function<void()>& confirm);

}  // namespace jxc::reports
