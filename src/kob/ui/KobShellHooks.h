#pragma once
// How the KOB report reaches the application shell: the few services of the
// main window it needs, as hooks that the program's wiring sets
// (app/ProgramWiring.cpp). The report names no window of the shell; an unset
// hook gives nothing (no owner, no status text, no file, no knee standard).

#include "kob/KobKneePoints.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct KobShellHooks {
    // The main window: parent of the report window and owner of the report
    // and of the main menu's questions.
    std::function<QWidget *()> owner;
    // Writes a text into the first panel of the main window's status bar.
    std::function<void(const QString &text)> status;
    // Shows the main window's three knee-method boxes and waits until one is
    // ticked: its standard, or none when the program is ending instead.
    std::function<std::optional<KneeStandard>()> waitForKneeStandard;
    // The open dialog of KOB report files, starting in the KOB data folder of
    // the settings: the chosen path, "" when cancelled.
    std::function<QString()> chooseReportFile;

    QWidget *ownerWindow() const { return owner ? owner() : nullptr; }
    void showStatus(const QString &text) const
    {
        if (status)
            status(text);
    }
};

// Replaces the hooks (the wiring, and tests).
void SetKobShellHooks(KobShellHooks hooks);
const KobShellHooks &KobShell();
