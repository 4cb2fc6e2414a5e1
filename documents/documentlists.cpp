/*
 * Supplies what the document list and view windows read: per-kind window names and captions, the
 * SQL a list runs, and the opening of a stored document's view. The parts chain together.
 * kindOfTable accepts only the four header tables, documentExists builds its statement only for
 * those, and openDocumentView opens a view only when its table has a view window and the row is
 * still stored. openLedgerDocument turns a ledger remark into a table and then takes the same
 * path. installDocumentViewOpener hands openDocumentView to the finance module, so fund movement
 * lists reach it too.
 */
#include "documents/documentlists.h"

#include <QDialog>

#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/tb_xx_frm.h"
#include "finance/movementkinds.h"
#include "finance/movements.h"

namespace jxc::documents {

const ListInfo& listInfo(DocumentKind kind) {
    // The rows must follow the order of DocumentKind (Purchase, Sale, CustomerReturn,
    // SupplierReturn), because the return below indexes this array by the enum's value; adding or
    // reordering a kind needs the same change here.
    static const ListInfo infos[] = {
        {"jinhuo_ck_frm", "进货列表", "进货列表", "进货列表.fr3", "xiangxijh_frm", "进货单查看",
         "-----进货单查看-----", "供货商：", "供货商名称", "应付金额", "实付金额", false},
        {"xs_ck_frm", "销售列表", "销售列表", "销售列表.fr3", "xs_ckxx_frm", "销售单查看",
         "-----销售单详细信息-----", "客户：", "客户名称", "应收金额", "实收金额", true},
        {"khth_ck_frm", "客户退货查看", "客户退货列表", "客户退货列表.fr3", "khth_xx_frm",
         "客户退货单查看", "-----客户退货单查看-----", "客户：", "客户名称", "应付金额", "实付金额",
         true},
        {"gsth_ck_frm", "公司退货列表", "公司退货列表", "公司退货列表.fr3", "gsth_xx_frm",
         "公司退货单查看", "-----公司退货单查看-----", "供货商：", "供货商名称", "应收金额",
         "实收金额", false},
    };
    return infos[static_cast<int>(kind)];
}

// For example, a partner of K01 and the warehouse "all" give "select * from th where riqi between
// <from> and <to> and khbianhao=" plus the quoted K01, with no ckbianhao condition.
QString listQuery(const QString& table, const ListFilter& filter) {
    QString sql = QStringLiteral("select * from ") + table + " where riqi between " +
                  db::dateLiteral(filter.from) + " and " + db::dateLiteral(filter.to);
    if (!filter.partner.isEmpty()) sql += " and khbianhao=" + db::quoted(filter.partner);
    // "all" is compared with letter case, so "ALL" would be used as a warehouse code.
    if (!filter.warehouse.isEmpty() && filter.warehouse != QLatin1String("all"))
        sql += " and ckbianhao=" + db::quoted(filter.warehouse);
    return sql;
}

QString allRowsQuery(const QString& table) {
    return QStringLiteral("select * from ") + table;
}

QString dateRangeMessage(const QDate& from, const QDate& to) {
    // Only two valid dates can be out of order; an invalid end gives an empty message, so the
    // caller goes on to run the list.
    if (from.isValid() && to.isValid() && to < from)
        return QStringLiteral("结束日期不能早于开始日期");
    return {};
}

std::optional<DocumentKind> kindOfTable(const QString& table) {
    // The table name is compared without regard to letter case, so "JH" and "jh" both give
    // Purchase; any other table, such as a transfer table, gives nothing.
    for (DocumentKind kind : {DocumentKind::Purchase, DocumentKind::Sale,
                              DocumentKind::CustomerReturn, DocumentKind::SupplierReturn})
        if (table.compare(QLatin1String(kindInfo(kind).headerTable), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString accountText(const QString& account) {
    // An empty account answers empty without running a query.
    if (account.isEmpty()) return {};
    db::ResultSet rs =
        dm().db().open(QStringLiteral("select * from gscc where bianhao=") + db::quoted(account));
    if (rs.isEmpty()) return {};
    rs.first();
    // Type and card number are joined with no separator; when several rows match, the first is
    // used.
    return rs.asString(QStringLiteral("leixing")) + rs.asString(QStringLiteral("kahao"));
}

bool documentExists(const QString& table, const QString& number) {
    // An unknown table answers false without a query, so the statement below is only ever built
    // over the four header tables.
    if (!kindOfTable(table)) return false;
    return !dm().db()
                .open(QStringLiteral("select liushuihao from ") + table +
                      " where liushuihao=" + db::quoted(number))
                .isEmpty();
}

bool openDocumentView(QWidget* parent, const QString& table, const QString& number) {
    // The table is lowered before the lookup; an empty window name means that table has no view.
    const std::string_view window = movement::documentViewWindow(table.toLower().toStdString());
    if (window.empty() || number.isEmpty()) return false;
    const QString name = QString::fromUtf8(window.data(), static_cast<qsizetype>(window.size()));
    // A document another program deleted meanwhile opens no empty view.
    if (!documentExists(table, number)) {
        showWarning(QStringLiteral("单据已被删除：") + number);
        return false;
    }
    // A negative result from run counts as no view opened; only a TB_xx_frm dialog is given the
    // number to show.
    return WindowOpener::instance().run(name, parent, [&](QDialog* d) {
        if (auto* view = qobject_cast<TB_xx_frm*>(d)) view->showDocument(number);
    }) >= 0;
}

bool openLedgerDocument(QWidget* parent, const QString& remark, const QString& number) {
    // An empty table name means the remark names no document kind, so nothing is opened.
    const std::string_view table = movement::ledgerDocumentTable(remark.toStdString());
    if (table.empty()) return false;
    return openDocumentView(
        parent, QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size())), number);
}

void installDocumentViewOpener() {
    finance::setDocumentViewOpener(
        [](QWidget* parent, const QString& table, const QString& number) {
            openDocumentView(parent, table, number);
        });
}

}  // namespace jxc::documents
