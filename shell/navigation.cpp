/*
 * Holds the main window's navigation table, a registry of shell actions keyed by name, and the one
 * path by which any item is opened. The builders page, top and menu make an item whose permission
 * key starts equal to its target. The modifiers then replace the key, clear it, mark the item as
 * an action, or add the warehouse check. openNavItem first asks isAvailable, then checks the key,
 * and only then runs the action or window. Lookups by target scan the tables in order, so the
 * first match wins.
 */
#include "shell/navigation.h"

#include <QHash>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

namespace jxc {

namespace {

// These are the default refusal texts for the builders; some items pass kYouNone in place of
// kNone.
const QString kNone = QStringLiteral("没有权限");
const QString kYouNone = QStringLiteral("您没有权限");

// Key and target both start as the window name, so an item is checked against its own window's
// name unless withKey or withoutKey changes that.
NavItem page(int page, const char* caption, const char* window, const QString& refusal = kNone) {
    return {NavPlace::Page,
            page,
            QString::fromUtf8(caption),
            QString::fromUtf8(window),
            QString::fromUtf8(window),
            refusal};
}

// A top link has no page, so its page field is 0 and objectName uses only the target.
NavItem top(const char* caption, const char* window, const QString& refusal = kNone) {
    return {NavPlace::Top,
            0,
            QString::fromUtf8(caption),
            QString::fromUtf8(window),
            QString::fromUtf8(window),
            refusal};
}

// Here the second field is the menu's index into menuTitles: 0 or 1.
NavItem menu(int menu, const char* caption, const char* window, const QString& refusal = kNone) {
    return {NavPlace::Menu,
            menu,
            QString::fromUtf8(caption),
            QString::fromUtf8(window),
            QString::fromUtf8(window),
            refusal};
}

// Replaces only the key. For example, 财务查询 opens gsccmx_frm but is checked against tj_cwtj_frm.
NavItem withKey(NavItem item, const char* key) {
    item.key = QString::fromUtf8(key);
    return item;
}

// Clears both key and refusal, so openNavItem opens the item through opener.run with no check and
// no refusal to show.
NavItem withoutKey(NavItem item) {
    item.key.clear();
    item.refusal.clear();
    return item;
}

// Without a key, the refusal is cleared too and the action runs unchecked. With a key, such as 开钱箱
// with kqx_frm, that key replaces the one taken from the target and the refusal stays.
NavItem action(NavItem item, const char* key = nullptr) {
    item.isAction = true;
    item.key = key ? QString::fromUtf8(key) : QString();
    if (!key) item.refusal.clear();
    return item;
}

// The item keeps its key, but openNavItem skips the check so the action can check it after its own
// question.
NavItem asking(NavItem item) {
    item.checksItself = true;
    return item;
}

// openNavItem then checks the key itself and requires at least one warehouse row before opening.
NavItem goods(NavItem item) {
    item.needsWarehouse = true;
    return item;
}

// A function-local static is constructed on first call, so registering works from any point of
// start-up.
QHash<QString, ShellAction>& actions() {
    static QHash<QString, ShellAction> registry;
    return registry;
}

}  // namespace

// Page names include the page number because one window sits on several pages: kc_frm gives
// page1_kc_frm, page2_kc_frm and page5_kc_frm. The final return is reached only for a place
// outside the enum.
QString NavItem::objectName() const {
    switch (place) {
        case NavPlace::Page:
            return QStringLiteral("page%1_%2").arg(page).arg(target);
        case NavPlace::Top:
            return QStringLiteral("top_%1").arg(target);
        case NavPlace::Menu:
            return QStringLiteral("menu_%1").arg(target);
    }
    return target;
}

// The order matches the page numbers of the table's page items, from 0 for 基础数据 to 5 for 收支管理.
const QList<NavCategory>& navigationCategories() {
    static const QList<NavCategory> categories{
        {"基本信息", "基础数据"}, {"进货入库", "采购入库"}, {"销售管理", "批发"},
        {"统计查询", "统计报表"}, {"财务管理", "财务管理"}, {"收支管理", "收支管理"},
    };
    return categories;
}

const QStringList& menuTitles() {
    static const QStringList titles{"文件(&F)", "帮助(&H)"};
    return titles;
}

// F1 and F9 name shell actions; the others name windows. Each target is resolved to an item
// through navigationItemOpening.
const QList<NavShortcut>& navigationShortcuts() {
    static const QList<NavShortcut> keys{
        {QKeySequence(Qt::Key_F1), QString::fromLatin1(kHelpAction)},
        {QKeySequence(Qt::Key_F2), "xs_xs_frm"},
        {QKeySequence(Qt::Key_F3), "jinhuo_xs_frm"},
        {QKeySequence(Qt::Key_F4), "khth_xs_frm"},
        {QKeySequence(Qt::Key_F5), "kc_frm"},
        {QKeySequence(Qt::Key_F6), "tj_frm"},
        {QKeySequence(Qt::Key_F7), "khwldk_frm"},
        {QKeySequence(Qt::Key_F8), "ghswldk_frm"},
        {QKeySequence(Qt::Key_F9), QString::fromLatin1(kOpenDrawerAction)},
    };
    return keys;
}

// Scans in order and returns the first match; a target with no key gets an empty sequence.
QKeySequence shortcutOf(const QString& target) {
    for (const NavShortcut& s : navigationShortcuts())
        if (s.target == target) return s.key;
    return {};
}

// Returns the first item in table order. For kc_frm that is the page 1 button, not the page 2 or 5
// button or the top link. The pointer stays valid because the table is a static that is never
// modified.
const NavItem* navigationItemOpening(const QString& target) {
    for (const NavItem& item : navigationItems())
        if (item.target == target) return &item;
    return nullptr;
}

// For example, xs_xs_frm has F2, so 销售单 gives "销售单 (F2)", with the key written in the platform's
// own text.
QString navigationToolTip(const NavItem& item) {
    const QKeySequence key = shortcutOf(item.target);
    if (key.isEmpty()) return {};
    return item.caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + ')';
}

// Built once on first call. Page items come first by category, then the top links in display
// order, then the menu items, and lookups by target depend on this order.
const QList<NavItem>& navigationItems() {
    static const QList<NavItem> items{
        // 基础数据
        page(0, "员工信息", "ywy_jiben_frm"),
        page(0, "供货商信息", "ghs_jiben_frm"),
        page(0, "仓库信息", "ck_jiben_frm"),
        page(0, "账户信息", "gscc_jiben_frm"),
        page(0, "客户信息", "kh_jiben_frm", kYouNone),
        goods(page(0, "产品信息", "sp_jiben_frm")),
        withoutKey(page(0, "其它功能", "qtgn_frm")),
        // 采购入库
        page(1, "进货单", "jinhuo_xs_frm"),
        page(1, "退货单", "gsth_xs_frm"),
        page(1, "退货列表", "gsth_ck_frm"),
        page(1, "进货列表", "jinhuo_ck_frm"),
        page(1, "库存", "kc_frm"),
        // 批发
        page(2, "销售单", "xs_xs_frm"),
        page(2, "客户退货单", "khth_xs_frm"),
        page(2, "销售列表", "xs_ck_frm"),
        page(2, "客户退货列表", "khth_ck_frm"),
        page(2, "库存", "kc_frm"),
        // 统计报表
        page(3, "进货报表", "tj_jh_frm", kYouNone),
        page(3, "进货明细", "tj_jhmx_frm", kYouNone),
        page(3, "进货统计", "tj_jhfl_frm", kYouNone),
        page(3, "营业报表", "tj_yybb_frm"),
        page(3, "财务统计", "tj_cwtj_frm"),
        page(3, "销售报表", "tj_frm"),
        page(3, "销售明细", "tj_mx_frm"),
        page(3, "销售统计", "tj_fl_frm"),
        // 财务管理
        withKey(page(4, "财务查询", "gsccmx_frm"), "tj_cwtj_frm"),
        page(4, "积分单据", "jf_xs_frm"),
        page(4, "供应商往来打款", "ghswldk_frm"),
        page(4, "积分查看", "jf_ck_frm"),
        page(4, "其它收入列表", "gsqtsrlb_frm"),
        page(4, "其它收入", "gsqtsr_frm"),
        page(4, "其它支出", "gsqtzc_frm"),
        page(4, "其它支出列表", "gsqtzclb_frm"),
        page(4, "客户往来打款", "khwldk_frm"),
        // 收支管理
        page(5, "库存报警", "warning_frm", kYouNone),
        page(5, "库存", "kc_frm"),
        page(5, "拆分普通商品", "cfsp_pt_frm"),
        page(5, "拆分打包", "kbcaifen_frm"),
        page(5, "打包商品", "kbzengjia_frm"),
        page(5, "客户预定列表", "khyd_ck_frm"),
        page(5, "客户预定", "kh_yuding_frm"),
        page(5, "预定单", "gs_yuding_frm"),
        page(5, "预定进货列表", "gsyd_ck_frm"),
        page(5, "调拨列表", "diaoboz_ck_frm"),
        page(5, "调拨单", "diaoboz_frm"),
        // the row of top link buttons, in order
        top("客户管理", "kh_jiben_frm", kYouNone),
        top("入库单", "jinhuo_xs_frm"),
        top("全款销售单", "xs_xs_frm"),
        top("库存查寻", "kc_frm"),
        top("库存报警", "warning_frm", kYouNone),
        top("销售汇总", "tj_frm"),
        top("应收应付", "khwldk_frm"),
        top("收支管理", "tj_cwtj_frm"),
        action(top("系统锁定", kLockAction)),
        withoutKey(top("事件提醒", "hytixing_frm")),
        // menu 文件
        menu(0, "权限管理", "logpass_frm"),
        withKey(menu(0, "备份恢复", "Fbackup"), "FBackup"),
        menu(0, "公司信息", "Company_frm"),
        asking(action(menu(0, "清除数据", kClearAllAction, kYouNone), "MainForm_frm_N7")),
        asking(action(menu(0, "保留基本数据", kClearKeepBasicAction, kYouNone), "MainForm_frm_N7")),
        action(menu(0, "登陆", kLoginAction)),
        withoutKey(menu(0, "升级数据库", "updata_frm")),
        withoutKey(menu(0, "单据设置", "print_option_frm")),
        action(menu(0, "开钱箱", kOpenDrawerAction), "kqx_frm"),
        menu(0, "钱箱记录", "qxjl_frm"),
        menu(0, "操作日志", "czrz_frm"),
        withoutKey(menu(0, "小票打印机设置", "xiaopiao_set_frm")),
        // menu 帮助
        action(menu(1, "使用说明", kHelpAction)),
    };
    return items;
}

// A second registration under the same name replaces the first. Removing a name makes isAvailable
// report its items as unavailable.
void registerShellAction(const QString& name, ShellAction action) {
    if (action)
        actions().insert(name, std::move(action));
    else
        actions().remove(name);
}

ShellAction shellAction(const QString& name) {
    return actions().value(name);
}

bool isShellActionRegistered(const QString& name) {
    return actions().contains(name);
}

// The result reports only whether the name was found, not what the action did.
bool runShellAction(const QString& name, QWidget* mainWindow) {
    const auto it = actions().constFind(name);
    if (it == actions().constEnd()) return false;
    // A copy: the action may register actions of its own while it runs.
    const ShellAction run = it.value();
    run(mainWindow);
    return true;
}

// An action item is looked up in the registry; a window item is looked up in WindowOpener.
bool isAvailable(const NavItem& item) {
    return item.isAction ? isShellActionRegistered(item.target)
                         : WindowOpener::instance().isRegistered(item.target);
}

int openNavItem(const NavItem& item, QWidget* mainWindow) {
    if (!isAvailable(item)) return -1;
    // Every way to an item (its button, menu item, function key, a script) comes through here,
    // so its key is checked here once, for actions as for windows. The clearing actions ask
    // their own question before they check it.
    if (item.isAction) {
        if (!item.key.isEmpty() && !item.checksItself && !checkPermission(item.key, item.refusal))
            return -1;
        runShellAction(item.target, mainWindow);
        // An action always yields 0 once it has run, whatever it did.
        return 0;
    }
    WindowOpener& opener = WindowOpener::instance();
    // Without a key, run opens the window with no permission check.
    if (item.key.isEmpty()) return opener.run(item.target, mainWindow);
    // The goods list checks the key here, then refuses while the warehouse table is empty. It uses
    // run, not open, because the check has already been done.
    if (item.needsWarehouse) {
        if (!checkPermission(item.key, item.refusal)) return -1;
        if (dm().openTemp("select * from ck").isEmpty()) {
            showWarning(QStringLiteral("请先输入仓库信息，再输入产品信息"));
            return -1;
        }
        return opener.run(item.target, mainWindow);
    }
    // Every other window goes through open, which is given the refusal text and the key.
    return opener.open(item.target, mainWindow, item.refusal, {}, item.key);
}

}  // namespace jxc
