#pragma once
// The settings of the page a phone reads the day's business from: section [phone] of
// data/sys.ini, per program folder.

#include <QString>

namespace jxc {
class IniFile;
}

namespace jxc::phone {

// How the page is served. Off until someone switches it on.
struct PhoneSettings {
    bool enabled = false;
    // The HTTPS port on every address of this computer (or on address alone).
    int port = 8088;
    // The one address to listen on; empty: every address of this computer.
    QString address;
    // A plain HTTP port on the loopback address only (127.0.0.1), for a browser on this very
    // computer; 0: none.
    int localPort = 0;
};

inline constexpr int kDefaultPort = 8088;

PhoneSettings readPhoneSettings(const IniFile& ini);
// Writes the settings (all keys of the section); throws std::runtime_error as IniFile does.
void writePhoneSettings(IniFile& ini, const PhoneSettings& settings);

}  // namespace jxc::phone
