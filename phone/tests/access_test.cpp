// The pages show a user what the same user's windows show, never more: for users refused a key
// (or a few), every figure of the pages against the windows themselves, opened as that user
// with the program's own permission check.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <ostream>

#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "inventory/kc_frm.h"
#include "masterdata/sp_jiben_frm.h"
#include "phone/tests/phone_fixture.h"

namespace jxc::test {
namespace {

// What a user sees of the figures the pages show.
struct Figures {
    bool sales = false;     // sales, returns, gross profit
    bool accounts = false;  // the fund accounts' money
    bool stock = false;     // stock per warehouse
    bool retail = false;    // retail and wholesale prices of the goods
    bool purchase = false;  // the goods' purchase price
    bool average = false;   // the goods' moving average cost
    bool alarm = false;
    bool customers = false;  // customers' balances
    bool suppliers = false;  // suppliers' balances
    QStringList documents;   // the kinds of stored documents, with their lines and prices
    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* os) {
    QStringList on;
    const std::pair<bool, const char*> flags[] = {
        {f.sales, "sales"},   {f.accounts, "accounts"},   {f.stock, "stock"},
        {f.retail, "retail"}, {f.purchase, "purchase"},   {f.average, "average"},
        {f.alarm, "alarm"},   {f.customers, "customers"}, {f.suppliers, "suppliers"}};
    for (const auto& [set, name] : flags)
        if (set) on << QString::fromLatin1(name);
    *os << on.join(' ').toStdString() << " | " << f.documents.join(' ').toStdString();
}

// The lists of stored documents and the kind each lists, as the documents page names it.
const std::pair<const char*, const char*> kLists[] = {{"xs_ck_frm", "销售单"},
                                                      {"khth_ck_frm", "客户退货单"},
                                                      {"jinhuo_ck_frm", "进货单"},
                                                      {"gsth_ck_frm", "退货单"}};
// Every window that adds its lines through the goods picker (the callers of
// Tsp_jiben_frm1::setCaller).
const char* const kPickerWindows[] = {
    "xs_xs_frm",     "khth_xs_frm",   "jinhuo_xs_frm", "gsth_xs_frm",  "diaoboz_frm",
    "kh_yuding_frm", "gs_yuding_frm", "kbzengjia_frm", "kbcaifen_frm", "cfsp_pt_frm"};

class Access : public PhoneFixture {
protected:
    // What the windows show the user: those the permission check lets them open, with the
    // columns each shows once open.
    Figures fromWindows(int userId) {
        const int previous = m.userId;
        m.userId = userId;
        ScriptedMessageService refusals;
        const auto opens = [](const char* key) {
            return checkPermission(QString::fromLatin1(key));
        };
        Figures f;
        f.sales = opens("tj_fl_frm");
        f.accounts = opens("tj_cwtj_frm");
        f.stock = opens("kc_frm");
        f.alarm = opens("warning_frm");
        f.customers = opens("khwldk_frm");
        f.suppliers = opens("ghswldk_frm");
        // The lists and the document views they open check no key but the deletion's.
        for (const auto& [list, kind] : kLists)
            if (opens(list)) f.documents << u8(kind);
        const auto seeGoodsList = [&f](const DataGrid* grid) {
            f.retail =
                f.retail || (grid->isColumnVisible("lsjia") && grid->isColumnVisible("pfjia"));
            f.purchase = f.purchase || grid->isColumnVisible("jinjia");
            f.average = f.average || grid->isColumnVisible("avgPrice");
        };
        // The goods lists as their activation lays them out.
        if (opens("sp_jiben_frm")) {
            Tsp_jiben_frm goods;
            goods.restoreLayout();
            seeGoodsList(goods.DBGridEh1);
        }
        bool picker = false;
        for (const char* window : kPickerWindows)
            picker = opens(window) || picker;
        if (picker) {
            Tsp_jiben_frm1 goods;
            goods.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1");
            goods.restoreLayout();
            // "显示进价" asked for: shown with its key, else refused.
            goods.showPriceBox->setChecked(true);
            seeGoodsList(goods.DBGridEh1);
        }
        if (f.stock) {
            inventory::Tkc_frm stockView;
            f.average = f.average || stockView.DBGridEh1->columnOf("spavgprice") >= 0;
        }
        m.userId = previous;
        return f;
    }

    // What the pages show the user.
    Figures fromPages(const std::string& cookie) {
        Figures f;
        const auto has = [](const HttpReply& r, const QString& text) {
            return r.status == 200 && r.body.find(text.toStdString()) != std::string::npos;
        };
        const HttpReply today = get("/today", cookie);
        f.sales = has(today, "id=\"sales\"");
        f.accounts = has(today, "id=\"accounts\"");
        const HttpReply goods = get("/goods?q=SP1", cookie);
        f.stock = has(goods, "class=\"stock\"");
        f.retail = has(goods, "data-price=\"retail\"") && has(goods, "data-price=\"wholesale\"");
        f.purchase = has(goods, "data-price=\"purchase\"");
        f.average = has(goods, "data-price=\"average\"");
        f.alarm = get("/alarm", cookie).status == 200;
        const HttpReply partners = get("/partners", cookie);
        f.customers = has(partners, "id=\"customers\"");
        f.suppliers = has(partners, "id=\"suppliers\"");
        const HttpReply documents = get("/documents", cookie);
        for (const auto& [list, kind] : kLists)
            if (has(documents, "class=\"kind\">" + u8(kind) + "<")) f.documents << u8(kind);
        return f;
    }
};

TEST_F(Access, EveryFigureIsWhatTheWindowsShowTheSameUser) {
    QStringList pickers;
    for (const char* window : kPickerWindows)
        pickers << QString::fromLatin1(window);
    const struct {
        const char* why;
        QStringList refused;
    } cases[] = {
        {"the owner: every key", {}},
        {"no sales statistics", {"tj_fl_frm"}},
        {"no financial statistics", {"tj_cwtj_frm"}},
        {"neither statistics: no today page", {"tj_fl_frm", "tj_cwtj_frm"}},
        {"no stock view", {"kc_frm"}},
        {"no stock values: the goods list still shows the average cost", {"kcjine"}},
        {"no purchase price in the picker: the goods window still shows it", {"xs_xs_frm_price"}},
        {"no goods window: the pickers show the prices", {"sp_jiben_frm"}},
        {"a clerk with the purchase list but no purchase price anywhere in the goods lists",
         {"sp_jiben_frm", "xs_xs_frm_price", "tj_fl_frm"}},
        {"a stock keeper: the stock view and its values, no goods list",
         QStringList{"sp_jiben_frm"} + pickers},
        {"a stock keeper without the stock values",
         QStringList{"sp_jiben_frm", "kcjine"} + pickers},
        {"the goods window only, no stock view", {"kc_frm", "xs_xs_frm_price"}},
        {"no alarm", {"warning_frm"}},
        {"no customers' settlement", {"khwldk_frm"}},
        {"no suppliers' settlement", {"ghswldk_frm"}},
        {"neither settlement: no balances page", {"khwldk_frm", "ghswldk_frm"}},
        {"no sales list", {"xs_ck_frm"}},
        {"no customer returns list", {"khth_ck_frm"}},
        {"no purchase list", {"jinhuo_ck_frm"}},
        {"no supplier returns list", {"gsth_ck_frm"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("用户%1").arg(++n);
        const int id = addUser(name, "pw", c.refused);
        const std::string cookie = login(name, "pw");
        ASSERT_FALSE(cookie.empty());
        EXPECT_EQ(fromPages(cookie), fromWindows(id));
    }
    // A database without the item kcjine: 库存 shows its values to everyone.
    db().exec("delete from pass where compass='kcjine'");
    const int keeper = addUser(u8("库管"), "pw", QStringList{"sp_jiben_frm"} + pickers);
    const Figures seen = fromPages(login(u8("库管"), "pw"));
    EXPECT_TRUE(seen.average);
    EXPECT_EQ(seen, fromWindows(keeper));
}

// The clerk of the purchase list: the list shows him the purchase lines with their prices, so
// the page does; no goods list shows him a purchase price, so the goods page does not.
TEST_F(Access, APurchaseListShowsItsPricesWhereNoGoodsListShowsThePurchasePrice) {
    addUser(u8("店员"), "pw", {"sp_jiben_frm", "xs_xs_frm_price"});
    const std::string cookie = login(u8("店员"), "pw");
    const HttpReply documents = get("/documents", cookie);
    EXPECT_NE(documents.body.find(u8("<th>螺丝</th><td>3.00</td><td>10</td>").toStdString()),
              std::string::npos)
        << "the purchase of SP1, 10 at 3.00";
    const HttpReply goods = get("/goods?q=SP1", cookie);
    EXPECT_EQ(goods.body.find("data-price=\"purchase\""), std::string::npos);
    EXPECT_NE(goods.body.find("data-price=\"retail\""), std::string::npos);
}

}  // namespace
}  // namespace jxc::test
