// GoogleTest entry for tests of windows: the program's application (offscreen when there is no
// display).

#include <gtest/gtest.h>
#include <QApplication>

#include "core/util/password.h"
#include "core/widgets/application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application: its locale, date formats, dialog placement and
    // last-resort error handler hold in every window test as they do in the program.
    jxc::Application app(argc, argv);
    // Password hashes at the library's least cost: a test checks what is stored, not how slow.
    jxc::setPasswordHashCost(jxc::PasswordHashCost::Minimum);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
