/*
 * Reads and writes the single company row through dm()'s shared company result set, and builds the
 * main window's caption and status line from the stored data.
 */
#include "shell/company.h"

#include "core/services/dm.h"
#include "core/util/resourceloader.h"

namespace jxc {

CompanyInfo readCompany() {
    db::ResultSet& rs = dm().company();
    // A closed or empty query gives a CompanyInfo of empty strings.
    if (!rs.isOpen() || rs.isEmpty()) return {};
    rs.first();
    return {rs.asString("userunitname"), rs.asString("Address"), rs.asString("Contact"),
            rs.asString("Phone")};
}

void saveCompany(const CompanyInfo& info) {
    db::ResultSet& rs = dm().company();
    // With no row, one is appended; otherwise the first row is edited, and post stores either.
    if (rs.isEmpty()) {
        rs.append();
    } else {
        rs.first();
        rs.edit();
    }
    rs.setValue("userunitname", info.name);
    rs.setValue("Contact", info.contact);
    rs.setValue("Address", info.address);
    rs.setValue("Phone", info.phone);
    rs.post();
}

QString productTitleText() {
    return ResourceLoader::isLoaded() ? ResourceLoader::productTitle() : QString();
}

QString mainCaption() {
    return dm().caption(productTitleText());
}

QString statusLine(const QDate& today) {
    QStringList parts;
    // A userId of 0 means no login yet. A user id without a log row gives a null QVariant, and its
    // toString() leaves the user part empty.
    if (dm().userId != 0) {
        const QVariant name =
            dm().db().scalar(QStringLiteral("select name from log where id=%1").arg(dm().userId));
        parts << QStringLiteral("用户：") + name.toString();
    }
    parts << QStringLiteral("单位：") + dm().companyName();
    parts << QStringLiteral("日期：") + today.toString("yyyy-MM-dd");
    // Parts are joined by a full-width space.
    return parts.join(QStringLiteral("　"));
}

}  // namespace jxc
