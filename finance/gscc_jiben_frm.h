#pragma once
// The fund account list gscc_jiben_frm, which is also the account picker of the payment
// windows.

#include <functional>
#include <optional>

#include "finance/accounts.h"
#include "masterdata/pickers.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc {

// Windows that take an account from the picker, in the order they are looked for; the first
// one that is open receives it in its field "gscc" (the account's text, its code as hint).
const QList<PickTarget>& accountPickTargets();

// Fund account list (公司资金账号管理): add, edit and delete accounts through the frame; a
// double click hands the current account to the payment window that opened the list.
class Tgscc_jiben_frm : public TTB_jiben_frm {
    Q_OBJECT
public:
    explicit Tgscc_jiben_frm(QWidget* parent = nullptr);

    // Double click: hands the current account over and closes the list. Without a receiver
    // or a current account nothing happens. Returns whether it was handed over.
    bool pick();

    // The opener's own receiver; when set it gets the account instead of the open windows.
    std::function<void(const finance::AccountRef&)> onPicked;

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override;
    std::unique_ptr<QDialog> createTitleDialog() override;
    bool canDeleteRecord(const QString& code) override;
    QString deleteRefusal() const override;
};

// Opens the account list as a picker over parent and returns the account double-clicked in
// it; nothing when the list was closed without a pick.
std::optional<finance::AccountRef> pickAccount(QWidget* parent);

}  // namespace jxc
