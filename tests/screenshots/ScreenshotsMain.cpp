// parvane-screenshots <folder>: pictures of windows and of the Qt dialogs the
// program shows, in English, French and Polish, for a person to look at (see
// README.md, "Pictures of the windows"). A tool, not a test: ctest never runs
// it. Each set of pictures is made by a fixture of the tests, and the checks
// that go with a set (a window lies whole on its screen...) are reported as a
// test run reports them.

#include "ScreenshotFolder.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace screenshots {

QString &folder()
{
    static QString path;
    return path;
}

} // namespace screenshots

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 || arguments.at(1).startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: parvane-screenshots <folder>\n"
                             "Writes pictures of the windows in each language into <folder>; run it under a\n"
                             "display, e.g. xvfb-run -a -s '-screen 0 1280x1024x24' parvane-screenshots shots\n");
        return 2;
    }
    screenshots::folder() = QDir(arguments.at(1)).absolutePath();
    if (!QDir().mkpath(screenshots::folder())) {
        std::fprintf(stderr, "parvane-screenshots: cannot create %s\n", qPrintable(screenshots::folder()));
        return 1;
    }
    testenv::resetSettings();
    int gtestArgc = 1;
    ::testing::InitGoogleTest(&gtestArgc, argv);
    const int status = RUN_ALL_TESTS();
    std::printf("pictures in %s\n", qPrintable(QDir::toNativeSeparators(screenshots::folder())));
    return status;
}
