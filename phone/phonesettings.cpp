/*
 * Reads and writes the [phone] section of an IniFile as a PhoneSettings value. Reading passes each
 * port through port(), which keeps only 1 to 65535 and otherwise uses the fallback, and it drops a
 * local port equal to the main one. Writing replaces the whole section with all four keys.
 */
#include "phone/phonesettings.h"

#include "core/util/inifile.h"

namespace jxc::phone {

namespace {

const QString kSection = QStringLiteral("phone");

// A port as a program may listen on it; anything else reads as the fallback.
int port(const IniFile& ini, const char* key, int fallback) {
    const int p = ini.readInteger(kSection, QString::fromLatin1(key), fallback);
    // Examples: 0, -1 or 70000 give the fallback, while 443 is kept as it is.
    return p > 0 && p <= 65535 ? p : fallback;
}

}  // namespace

PhoneSettings readPhoneSettings(const IniFile& ini) {
    PhoneSettings s;
    s.enabled = ini.readBool(kSection, QStringLiteral("enabled"), false);
    s.port = port(ini, "port", kDefaultPort);
    s.address = ini.readString(kSection, QStringLiteral("address"));
    s.localPort = port(ini, "localport", 0);
    // A local port equal to the main port reads as none, so the two listeners never ask for the
    // same number.
    if (s.localPort == s.port) s.localPort = 0;
    return s;
}

void writePhoneSettings(IniFile& ini, const PhoneSettings& s) {
    ini.replaceSection(kSection, {{QStringLiteral("enabled"), s.enabled ? "1" : "0"},
                                  {QStringLiteral("port"), QString::number(s.port)},
                                  {QStringLiteral("address"), s.address},
                                  {QStringLiteral("localport"), QString::number(s.localPort)}});
}

}  // namespace jxc::phone
