// Qt's own buttons and dialogs follow the program's language.

#include "TestEnvironment.h"

#include "platform/ProgramFolder.h"
#include "platform/ui/QtPrompts.h"
#include "shell/QtTranslations.h"
#include "shell/LanguageFiles.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Labels keep their & mnemonic markers as the translations show them; the English Cancel has none.
struct Expected {
    const char *language;
    const char *yes, *no, *cancel;
};

TEST(QtTranslations, StandardButtonsSpeakTheChosenLanguage)
{
    platform::setProgramFolder(QString());  // the built program's language files
    for (const Expected &e : {Expected{"FRANCAIS", "&Oui", "&Non", "&Annuler"},
                              Expected{"POLISH", "&Tak", "&Nie", "&Anuluj"},
                              Expected{"ENGLISH", "&Yes", "&No", "Cancel"}}) {
        SCOPED_TRACE(e.language);
        SetLanguage(QString::fromLatin1(e.language));
        auto box = platform::QtPrompts::makeMessageBox(nullptr, QStringLiteral("?"), QString(),
                                                       platform::PromptIcon::Question,
                                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString::fromUtf8(e.yes));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf8(e.no));

        // The folder dialog is forced to be non-native so that its QDialogButtonBox exists as a
        // child widget. Cancel is compared with the & markers removed on both sides.
        auto picker = platform::QtPrompts::makeFolderDialog(nullptr, QString(), QStringLiteral("x"));
        picker->setOption(QFileDialog::DontUseNativeDialog);
        auto *buttons = picker->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'),
                  QString::fromUtf8(e.cancel).remove('&'));
    }
}

// ENGLISH maps to an empty code, and LoadQtTranslations returns false for it.
TEST(QtTranslations, LanguageCodes)
{
    EXPECT_EQ(QtLanguageCodeOf(QStringLiteral("FRANCAIS")), "fr");
    EXPECT_EQ(QtLanguageCodeOf(QStringLiteral("POLISH")), "pl");
    EXPECT_EQ(QtLanguageCodeOf(QStringLiteral("ENGLISH")), "");
    EXPECT_FALSE(LoadQtTranslations(QStringLiteral("ENGLISH")));
}

} // namespace
