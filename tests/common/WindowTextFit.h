#pragma once
// The texts of a list of windows checked in each language of the program,
// with the language files shipped beside the built program. A window's
// factory gives the window translated into the language now selected; add a
// factory to guard a new window.

#include "TextFit.h"

#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace textfit {

struct WindowFactory {
    const char *name;
    // The window, translated; a shared pointer so that program-wide windows
    // can be handed out without being deleted (no-op deleter).
    std::function<std::shared_ptr<QWidget>()> make;
};

inline std::shared_ptr<QWidget> NotOwned(QWidget *window)
{
    return std::shared_ptr<QWidget>(window, [](QWidget *) {});
}

inline const std::vector<QString> &ProgramLanguages()
{
    static const std::vector<QString> languages{QStringLiteral("ENGLISH"), QStringLiteral("FRANCAIS"),
                                                QStringLiteral("POLISH")};
    return languages;
}

// One window in the language now selected.
inline void ExpectTextsFit(QWidget *window, const QString &language, const char *name)
{
    const QStringList misfits = TextsThatDoNotFit(window);
    EXPECT_TRUE(misfits.isEmpty()) << name << " in " << language.toStdString() << ":\n"
                                   << misfits.join(QLatin1Char('\n')).toStdString();
}

// Every window of the list in every language, then English again.
inline void ExpectTextsFitInEveryLanguage(const std::vector<WindowFactory> &windows)
{
    platform::setProgramFolder(QString());  // the built program's own language files
    for (const QString &language : ProgramLanguages()) {
        SetLanguage(language);
        for (const WindowFactory &factory : windows) {
            const std::shared_ptr<QWidget> window = factory.make();
            ExpectTextsFit(window.get(), language, factory.name);
        }
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

} // namespace textfit
