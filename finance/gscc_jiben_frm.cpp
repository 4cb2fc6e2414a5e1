/*
 * Fund account list built on the TTB_jiben_frm frame. It opens gscc with footers and plugs the
 * account edit dialog, the title dialog and the delete check into the frame's hooks. A double
 * click calls pick, which gives the current account to onPicked when pickAccount set it. Otherwise
 * it goes to the first open window in accountPickTargets.
 */
#include "finance/gscc_jiben_frm.h"

#include <QTableView>

#include "core/db/quote.h"
#include "finance/gscccz_caozuo_frm.h"
#include "masterdata/zd_caozuo_frm.h"

namespace jxc {

const QList<PickTarget>& accountPickTargets() {
    // Built once on first use; the order decides which open window receives the pick.
    static const QList<PickTarget> t{
        {"jinhuo_xs_frm", "gscc"}, {"xs_xs_frm", "gscc"},  {"gsth_xs_frm", "gscc"},
        {"khth_xs_frm", "gscc"},   {"khwldk_frm", "gscc"}, {"ghswldk_frm", "gscc"},
        {"gsqtsr_frm", "gscc"},    {"gsqtzc_frm", "gscc"}, {"djhk_frm", "gscc"},
    };
    return t;
}

Tgscc_jiben_frm::Tgscc_jiben_frm(QWidget* parent) : TTB_jiben_frm(parent) {
    setObjectName("gscc_jiben_frm");
    setWindowTitle(QStringLiteral("公司资金账号管理"));
    // The account kept for the sales document is offered only while that window is open.
    const QString sql = findOpenWindow("xs_xs_frm")
                            ? QStringLiteral("select * from gscc")
                            : "select * from gscc where bianhao <> " +
                                  db::quoted(QString::fromUtf8(finance::kSalesOnlyAccount));
    // Shows type, card number, amount, default flag and date; gscc also serves as the key for the
    // frame's titles and codes.
    openList(sql, QStringList{"leixing", "kahao", "jine", "sfmr", "jdrq"}, "gscc");
    // Footers: a "合计：" caption, a count of card numbers and the sum of the amounts.
    DBGridEh1->setFooter("leixing", FooterKind::Text, QStringLiteral("合计："));
    DBGridEh1->setFooter("kahao", FooterKind::Count);
    DBGridEh1->setFooter("jine", FooterKind::Sum);
    // The card number is the account's long text: it takes the room the other columns leave,
    // and the type, a word or a bank's name, keeps the width of its longest entry beside it.
    DBGridEh1->setStretchField("kahao");
    setTreeVisible(false);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { pick(); });
}

bool Tgscc_jiben_frm::pick() {
    if (!hasCurrentRecord()) return false;
    const finance::AccountRef account{
        ADOQuery.asString("bianhao"),
        finance::accountText(ADOQuery.asString("leixing"), ADOQuery.asString("kahao"))};
    // onPicked takes precedence over the open windows.
    if (onPicked) {
        onPicked(account);
    } else {
        const OpenPickTarget target = firstOpenTarget(accountPickTargets());
        // With no open target the list stays open and false is returned.
        if (!target.field) return false;
        deliverPick(target, account.text, account.code);
    }
    accept();
    return true;
}

std::unique_ptr<QDialog> Tgscc_jiben_frm::createRecordDialog(int mode) {
    return std::make_unique<Tgscccz_caozuo_frm>(ADOQuery, mode, this);
}

std::unique_ptr<QDialog> Tgscc_jiben_frm::createTitleDialog() {
    return std::make_unique<Tgscczd_caozuo_frm>(DBGridEh1, this);
}

bool Tgscc_jiben_frm::canDeleteRecord(const QString& code) {
    return finance::canDeleteAccount(code);
}

QString Tgscc_jiben_frm::deleteRefusal() const {
    return QString::fromUtf8(finance::kAccountReferenced);
}

std::optional<finance::AccountRef> pickAccount(QWidget* parent) {
    std::optional<finance::AccountRef> picked;
    auto list = std::make_unique<Tgscc_jiben_frm>(parent);
    // The lambda writes into the local picked, which is read after runModal returns.
    list->onPicked = [&picked](const finance::AccountRef& a) { picked = a; };
    runModal(std::move(list));
    return picked;
}

}  // namespace jxc
