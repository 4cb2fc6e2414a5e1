#pragma once
// The page a phone reads the day's business from: its settings window and the server that the
// program runs while the page is switched on.

#include <QString>
#include <memory>

#include "phone/phonesettings.h"

namespace jxc {
class Tdm;
}

namespace jxc::phone {

class PhoneServer;

// Registers the settings window "shouji_set_frm".
void registerPhoneWindows();

// The server of this program, run as its program folder's settings say.
class PhoneService {
public:
    static PhoneService& instance();

    // Starts, restarts or stops the server as the settings of the data module's program folder
    // say. Returns why it could not start; empty when it runs or is switched off.
    QString apply(Tdm& dm);
    void stop();

    PhoneServer* server() { return server_.get(); }
    bool isRunning() const;
    // Why the last start failed; empty after a good one.
    const QString& lastError() const { return lastError_; }

private:
    std::unique_ptr<PhoneServer> server_;
    QString lastError_;
};

}  // namespace jxc::phone
