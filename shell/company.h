#pragma once
// The user's own organisation: the one row of table company.

#include <QDate>
#include <QString>

namespace jxc {

struct CompanyInfo {
    QString name;  // userunitname
    QString address;
    QString contact;
    QString phone;
};

// The stored row of dm()'s company query, or empty fields when there is none.
CompanyInfo readCompany();

// Stores the row: appended when the table is empty, else the one row edited. The name is
// stored as given (a name of blanks too). dm()'s company query sees the new values at once.
void saveCompany(const CompanyInfo& info);

// The main window's caption: the product title, followed directly by the company name.
QString mainCaption();

// The main window's status line: the logged-in user, the company and the date,
// "用户：admin　单位：测试商行　日期：2026-01-05"; the user part is left out before the login.
QString statusLine(const QDate& today);

// The product title (softvernew) of the loaded resource files, empty before they are loaded.
QString productTitleText();

}  // namespace jxc
