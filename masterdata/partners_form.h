#pragma once
// Pieces shared by the supplier, staff, warehouse and customer record dialogs.

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>

#include "core/db/resultset.h"
#include "masterdata/tb_caozuo_frm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace jxc {

// Keeps a money edit to what the numeric key rule lets through (digits and one point).
class NumericKeyGuard : public QObject {
    Q_OBJECT
public:
    // Installs itself on the edit, which owns it.
    static void install(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

// Record dialog of a partner table: the base dialog with list boxes and date pickers beside
// the edit boxes, all named after their columns, and the name field that keeps the pinyin
// initials up to date whenever it loses the focus.
class PartnerRecordDialog : public TTb_caozuo_frm {
    Q_OBJECT
public:
    explicit PartnerRecordDialog(QWidget* parent = nullptr);

    // Runs a save that answers with a refusal text (empty when saved): shows the refusal, or
    // the engine's text when the save fails; true when the record was saved.
    static bool saveOrWarn(const std::function<QString()>& save);

    // A list box of a column; editable ones take any text.
    QComboBox* addChoice(QWidget* page, const QString& column, const QString& caption,
                         const QStringList& items, bool editable);
    QDateEdit* addDate(QWidget* page, const QString& column, const QString& caption);
    QComboBox* choice(const QString& column) const;

    // Name and pinyin fields: leaving the name sets the read-only pinyin from it.
    void watchName(QLineEdit* name, QLineEdit* pinyin);
    // The pinyin of the name as it stands (the name may have been set without losing focus).
    void refreshPinyin();

    // Every text box takes at most as many characters as its column of the table holds, so
    // a long text is cut while typing instead of failing at the save.
    void limitLengths(const QString& table);

    // Every edit and list box gets the value of the column of its name in the current row.
    void fillFrom(const db::ResultSet& row);
    QString text(const QString& column) const;

private:
    QLineEdit* name_ = nullptr;
    QLineEdit* pinyin_ = nullptr;
    QString pinyinOf_;
};

}  // namespace jxc
