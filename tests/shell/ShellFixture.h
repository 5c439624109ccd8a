/*
 * SetUp clears the shared globals, the hooks and the settings, and writes the English file before
 * frmMain is created, so the window is built with recorders already in place. TearDown destroys
 * the window first, then unloads the single windows and clears the shown folders, recorders and
 * hooks. Exit statuses go into exits, while modal windows and their owners go into modalShown and
 * modalOwners at matching indexes.
 */
#pragma once
// A main window on a temporary program folder with small language files, a
// fresh settings store and scripted prompts. Modal windows are recorded, not
// run; closing the main window records the exit instead of ending the run.

#include "LangFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include "platform/EventWaits.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ModalWindows.h"
#include "shell/DataFolders.h"
#include "shell/ShellState.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmGeneralSetting.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmProcessProgress.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetSettings();
        lang.writeEnglish();
        ProgramEnding = false;
        ProcessInProgress = false;
        frmMain::hooks() = frmMainHooks{};
        // Records each exit status in the order it was requested.
        frmMain::setExitHandler([this](int status) { exits.append(status); });
        // Records the window and its owner without running it, so the call returns at once.
        SetModalRunner([this](QWidget *window, QWidget *owner) {
            modalShown.append(window);
            modalOwners.append(owner);
        });
        main = std::make_unique<frmMain>();
    }

    void TearDown() override
    {
        // The window is destroyed while the recorders are still installed.
        main.reset();
        platform::SingleWindow<frmAbout>::unload();
        platform::SingleWindow<frmGeneralSetting>::unload();
        platform::SingleWindow<frmProcessProgress>::unload();
        for (const char *family : {"KOB", "ZEV"})
            SetShownDataFolder(QLatin1String(family), QString());
        SetModalRunner(nullptr);
        frmMain::setExitHandler(nullptr);
        frmMain::hooks() = frmMainHooks{};
        ProgramEnding = false;
        ProcessInProgress = false;
    }

    static QString setting(const QString &section, const QString &key)
    {
        return platform::GetSetting(QStringLiteral("Parvane"), section, key);
    }
    static void setSetting(const QString &section, const QString &key, const QString &value)
    {
        platform::SaveSetting(QStringLiteral("Parvane"), section, key, value);
    }
    // Uses the application name "Parvanne", which is not the "Parvane" used by setting() and
    // setSetting().
    static QString language()
    {
        return platform::GetSetting(QStringLiteral("Parvanne"), QStringLiteral("Language"),
                                    QStringLiteral("Language"));
    }
    static void setLanguage(const QString &value)
    {
        platform::SaveSetting(QStringLiteral("Parvanne"), QStringLiteral("Language"), QStringLiteral("Language"),
                              value);
    }

    // An executable script standing in for a converter program.
    void writeConverter(const QString &name, const QByteArray &body = "#!/bin/sh\nexit 0\n")
    {
        // The script is written into the program folder and made executable for its owner only.
        lang.write(name, body);
        QFile::setPermissions(lang.path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Sets the data-folder keys so that start-up asks nothing.
    void knownDataFolders() { setSetting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB"), data.path()); }

    LangFixture lang;
    QTemporaryDir data;
    platform::ScriptedPrompts prompts;
    std::unique_ptr<frmMain> main;
    QList<int> exits;
    QList<QWidget *> modalShown;
    QList<QWidget *> modalOwners;
};
