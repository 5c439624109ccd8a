// Test main: a QApplication on the offscreen platform (so discovery and runs
// work without a display) and a private settings store.

#include "ChildHalf.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child half (ChildHalf.h) started by its test runs alone.
    const std::string childHalf = testenv::takeChildHalfFromArguments(argc, argv);
    QApplication app(argc, argv);
    // A child half makes its settings store itself when it needs one, once
    // it runs as the user it checks with (a folder made now, as root, could
    // not be removed by that user at the end).
    if (childHalf.empty())
        testenv::resetSettings();
    ::testing::InitGoogleTest(&argc, argv);
    if (!childHalf.empty())
        ::testing::GTEST_FLAG(filter) = childHalf;
    return RUN_ALL_TESTS();
}
