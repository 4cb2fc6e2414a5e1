// GoogleTest entry for the core tests: a QCoreApplication for Qt's file and text services.

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "core/util/password.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Password hashes at the library's least cost: a test checks what is stored, not how slow.
    jxc::setPasswordHashCost(jxc::PasswordHashCost::Minimum);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
