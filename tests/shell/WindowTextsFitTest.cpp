// Every text of the shell's windows fits its widget in English, French and
// Polish, with the language files shipped beside the program.

#include "ShellFixture.h"
#include "WindowTextFit.h"

#include "ScriptedPrompts.h"
#include "platform/ui/QtPrompts.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/TestFileDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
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

// The company-logo dialog shows the picture formats by name in its file-type
// box ("Image Files (JPEG, PNG, BMP, GIF, ...)"): the whole text in each
// language, even when the dialog is asked to be small, in a dialog that
// still fits a 1280-pixel-wide screen.
TEST(ShellWindowTexts, TheLogoDialogShowsItsFileTypeWhole)
{
    testenv::resetSettings();
    platform::setProgramFolder(QString());  // the built program's own language files
    platform::ScriptedPrompts prompts;
    for (const QString &language : textfit::ProgramLanguages()) {
        SetLanguage(language);
        prompts.clear();
        SelectLogoPictureFile(nullptr);  // nothing queued: cancelled
        ASSERT_EQ(prompts.asked().size(), 1);
        const auto dialog = platform::QtPrompts::makeOpenFileDialog(nullptr, prompts.asked().at(0).file);
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        dialog->resize(600, 400);
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(types->isVisible());
        EXPECT_TRUE(types->currentText().startsWith(GetLangText(QStringLiteral("frmMain.cdOpenLogo.Caption"))));
        EXPECT_EQ(textfit::TextMisfit(types, types->currentText()), QString()) << language.toStdString();
        EXPECT_LE(dialog->frameGeometry().width(), 1280) << language.toStdString();
        dialog->hide();
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

} // namespace
