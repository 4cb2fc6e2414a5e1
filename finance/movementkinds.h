#pragma once
// The one vocabulary of fund account movements (gsccmx.mx) and the document tables a movement
// points at (gsccmx.gl). Every posting, reversal, settlement and income or expense record of
// the program writes these texts and nothing else, so the movement list, the statistics and
// the reversal of a document all find the rows they look for.

#include <array>
#include <string_view>

namespace jxc::movement {

// gsccmx.gl: the header table of the document a movement belongs to; gsccmx.lsh then holds
// the document's number. Movements without a document carry an empty gl.
inline constexpr char kSalesTable[] = "yewuzhu";
inline constexpr char kCustomerReturnTable[] = "th";
inline constexpr char kPurchaseTable[] = "jh";
inline constexpr char kSupplierReturnTable[] = "gsth";

// Sales documents: money enters the account.
inline constexpr char kSale[] = "销售";
inline constexpr char kSaleDiscounted[] = "优惠销售";
inline constexpr char kSaleOnCredit[] = "客户欠款销售";
inline constexpr char kSaleOverpaid[] = "客户结余销售";
// Customer returns: money leaves the account.
inline constexpr char kCustomerReturn[] = "客户退货";
inline constexpr char kCustomerReturnDiscounted[] = "客户优惠退货";
inline constexpr char kCustomerReturnOnDebt[] = "欠款客户退货";
inline constexpr char kCustomerReturnOverpaid[] = "结余客户退货";
// Purchase receipts: money leaves the account.
inline constexpr char kPurchase[] = "进货";
inline constexpr char kPurchaseDiscounted[] = "优惠进货";
inline constexpr char kPurchaseOnCredit[] = "公司欠款进货";
inline constexpr char kPurchaseOverpaid[] = "公司结余进货";
// Supplier returns: money enters the account.
inline constexpr char kSupplierReturn[] = "公司退货";
inline constexpr char kSupplierReturnDiscounted[] = "公司优惠退货";
inline constexpr char kSupplierReturnOnDebt[] = "供货商欠款退货";
inline constexpr char kSupplierReturnOverpaid[] = "供货商结余退货";
// Settlements; these movements are never deleted.
inline constexpr char kCustomerPays[] = "客户给公司打款";
inline constexpr char kCompanyPaysCustomer[] = "公司给客户打款";
inline constexpr char kSupplierPays[] = "供货商给公司打款";
inline constexpr char kCompanyPaysSupplier[] = "公司给供货商打款";
inline constexpr char kCustomerRepaysDocument[] = "客户按单据给公司打款";
// Other income and expenses; gsccmx.lsh holds the id of the income or expense row.
inline constexpr char kOtherIncome[] = "公司其他收入";
inline constexpr char kOtherExpense[] = "公司其他支出";

// The four trade documents that move an account.
enum class Document { Sale, CustomerReturn, Purchase, SupplierReturn };

// How a document was paid, which decides the variant of its movement:
//   Exact      the amount paid equals the amount due;
//   Discounted the difference was ticked as a discount ("差额为优惠" / "欠款为优惠");
//   Owing      less was paid than due (the partner, or for purchases the company, owes the rest);
//   Overpaid   more was paid than due.
enum class Payment { Exact, Discounted, Owing, Overpaid };

constexpr const char* documentTable(Document d) {
    switch (d) {
        case Document::Sale:
            return kSalesTable;
        case Document::CustomerReturn:
            return kCustomerReturnTable;
        case Document::Purchase:
            return kPurchaseTable;
        case Document::SupplierReturn:
            return kSupplierReturnTable;
    }
    return "";
}

// The movement kind a document writes for its payment state.
constexpr const char* documentKind(Document d, Payment p) {
    constexpr const char* kinds[4][4] = {
        {kSale, kSaleDiscounted, kSaleOnCredit, kSaleOverpaid},
        {kCustomerReturn, kCustomerReturnDiscounted, kCustomerReturnOnDebt,
         kCustomerReturnOverpaid},
        {kPurchase, kPurchaseDiscounted, kPurchaseOnCredit, kPurchaseOverpaid},
        {kSupplierReturn, kSupplierReturnDiscounted, kSupplierReturnOnDebt,
         kSupplierReturnOverpaid},
    };
    return kinds[static_cast<int>(d)][static_cast<int>(p)];
}

// Whether money enters (+1) or leaves (-1) the account with a document of this kind.
constexpr int documentSign(Document d) {
    return d == Document::Sale || d == Document::SupplierReturn ? 1 : -1;
}

// One kind of the vocabulary with the direction of its money and the table its rows name.
struct Kind {
    const char* text;
    int sign;           // +1 money enters the account, -1 it leaves
    const char* table;  // gl of its rows; empty for movements without a document
};

// Every kind written anywhere in the program.
inline constexpr std::array<Kind, 23> kAllKinds{{
    {kSale, 1, kSalesTable},
    {kSaleDiscounted, 1, kSalesTable},
    {kSaleOnCredit, 1, kSalesTable},
    {kSaleOverpaid, 1, kSalesTable},
    {kCustomerReturn, -1, kCustomerReturnTable},
    {kCustomerReturnDiscounted, -1, kCustomerReturnTable},
    {kCustomerReturnOnDebt, -1, kCustomerReturnTable},
    {kCustomerReturnOverpaid, -1, kCustomerReturnTable},
    {kPurchase, -1, kPurchaseTable},
    {kPurchaseDiscounted, -1, kPurchaseTable},
    {kPurchaseOnCredit, -1, kPurchaseTable},
    {kPurchaseOverpaid, -1, kPurchaseTable},
    {kSupplierReturn, 1, kSupplierReturnTable},
    {kSupplierReturnDiscounted, 1, kSupplierReturnTable},
    {kSupplierReturnOnDebt, 1, kSupplierReturnTable},
    {kSupplierReturnOverpaid, 1, kSupplierReturnTable},
    {kCustomerPays, 1, ""},
    {kCompanyPaysCustomer, -1, ""},
    {kSupplierPays, 1, ""},
    {kCompanyPaysSupplier, -1, ""},
    {kCustomerRepaysDocument, 1, ""},
    {kOtherIncome, 1, ""},
    {kOtherExpense, -1, ""},
}};

// The read-only view window of a document table named in gl ("yewuzhu" the sales document
// view, ...); empty for any other text.
constexpr std::string_view documentViewWindow(std::string_view table) {
    if (table == kSalesTable) return "xs_ckxx_frm";
    if (table == kCustomerReturnTable) return "khth_xx_frm";
    if (table == kPurchaseTable) return "xiangxijh_frm";
    if (table == kSupplierReturnTable) return "gsth_xx_frm";
    return {};
}

// The document table a customer or supplier ledger row (khhk, gyhk) belongs to, by the remark
// (beizhu) its document's posting wrote: "销售" sales, "客户退货" customer returns, "进货"
// purchase receipts, "公司退货" supplier returns; the row's caozuo then holds the number. Empty
// for settlements and any other text.
constexpr std::string_view ledgerDocumentTable(std::string_view remark) {
    if (remark == kSale) return kSalesTable;
    if (remark == kCustomerReturn) return kCustomerReturnTable;
    if (remark == kPurchase) return kPurchaseTable;
    if (remark == kSupplierReturn) return kSupplierReturnTable;
    return {};
}

}  // namespace jxc::movement
