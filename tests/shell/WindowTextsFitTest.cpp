// Every text of the shell's windows fits its widget in English, French and
// Polish, with the language files shipped beside the program.

#include "ShellFixture.h"
#include "WindowTextFit.h"

#include "shell/LanguageFiles.h"

#include <QFont>
#include <QFontInfo>
#include <QLabel>

namespace {

TEST(ShellWindowTexts, FitTheirWidgetsInEveryLanguage)
{
    // The windows ask for Arial: measured with it or its metric twin (the
    // fonts ./test installs), not with whatever font happens to stand in.
    const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    EXPECT_TRUE(arial == QLatin1String("Arial") || arial == QLatin1String("Liberation Sans")) << arial.toStdString();

    testenv::resetSettings();
    frmMain::setExitHandler([](int) {});
    auto main = std::make_unique<frmMain>();
    textfit::ExpectTextsFitInEveryLanguage({
        {"main window", [&] { return textfit::NotOwned(main.get()); }},
        {"settings", [] { return textfit::NotOwned(&platform::SingleWindow<frmGeneralSetting>::get()); }},
        {"About", [] { return textfit::NotOwned(&platform::SingleWindow<frmAbout>::get()); }},
        {"busy", [] { return textfit::NotOwned(&platform::SingleWindow<frmProcessProgress>::get()); }},
    });
    main.reset();
    platform::SingleWindow<frmAbout>::unload();
    platform::SingleWindow<frmGeneralSetting>::unload();
    frmMain::setExitHandler(nullptr);
}

} // namespace
