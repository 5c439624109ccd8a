#pragma once
// The fixture of the condensed report tests: KOB report files made as the
// instrument writes them, the main window with the KOB commands connected as
// the program's wiring connects them, scripted prompts and a recorded modal
// display.

#include "TestEnvironment.h"

#include "ScriptedPrompts.h"
#include "formats/kob/KobReportFileReader.h"
#include "kob/KobKneePoints.h"
#include "kob/ui/KobReportCommands.h"
#include "kob/ui/KobShellHooks.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/EventWaits.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/GraphControl.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/SingleWindow.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmCompensedResistanceSetting.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmProcessLogo.h"
#include "shell/ui/frmProcessProgress.h"
#include "text/CodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace kobtest {

// A test row with the texts at the writer's positions.
inline QString row(const QStringList &texts)
{
    static const int positions[] = {2, 8, 18, 30, 40, 52, 62, 73, 82, 93, 105, 116, 130, 140};
    QString line;
    int i = 0;
    for (const QString &text : texts) {
        while (line.size() < positions[i] - 1)
            line += QLatin1Char(' ');
        line += text;
        ++i;
    }
    return line;
}

struct Tap {
    QString name;
    QString v45, v30, ansi;  // knee voltages
    QString winding;
    int points;              // excitation points: V = 10 n, I = n * n mA
};

inline QByteArray kobFile(const std::vector<Tap> &taps, const QString &serial = QStringLiteral("CT-1"))
{
    QStringList lines{QStringLiteral("[3,31,0,0]"), QString(125, QLatin1Char('-')),
                      QStringLiteral("KOB QX Transformer Test Results"), QString(125, QLatin1Char('-')),
                      QStringLiteral(" ")};
    const char *labels[] = {"Serial:", "Company:", "Station:", "Designation:", "Manufacturer:", "Operator:",
                            "Temperature:", "Ratio:", "Voltage Rating:", "Class:", "Position:", "Phase:",
                            "KOB S/N:", "Date:", "Time:", "Notes:"};
    const QString values[] = {serial, QStringLiteral("Nordgrid"), QStringLiteral("West 1"), QStringLiteral("Bay 2"),
                              QStringLiteral("Maker"), QStringLiteral("A. Tester"), QStringLiteral("25"),
                              QStringLiteral("600:5"), QStringLiteral("24 kV"), QStringLiteral("5P20"),
                              QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("K-9"),
                              QStringLiteral("7 Jul.2024"), QStringLiteral("08:15:00"), QStringLiteral("none")};
    for (int i = 0; i < 16; ++i)
        lines << QString::fromLatin1(labels[i]).leftJustified(17) + values[i];
    lines << QString() << QString(149, QLatin1Char('-')) << QStringLiteral(" Ref.   Taps")
          << QStringLiteral(" Test") << QString(148, QLatin1Char('-'));
    int n = 1;
    for (const Tap &t : taps) {
        auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("---") : s; };
        lines << row({QString::number(n++).rightJustified(2, QLatin1Char('0')), t.name, QStringLiteral("600:5"),
                      QStringLiteral("120"), QStringLiteral("119.950"), QStringLiteral("0.0"), QStringLiteral("0.1"),
                      QStringLiteral("POS"), orDash(t.v45), orDash(t.v30), orDash(t.ansi), orDash(t.winding),
                      QStringLiteral("5000000"), QStringLiteral("1000")});
    }
    n = 1;
    for (const Tap &t : taps) {
        lines << QString() << QString() << QStringLiteral("Ref Test #%1").arg(n++, 2, 10, QLatin1Char('0'))
              << QString(32, QLatin1Char('-')) << QStringLiteral("  No.   Vx (volts)  Current (A)")
              << QString(32, QLatin1Char('-'));
        for (int p = 1; p <= t.points; ++p)
            lines << QStringLiteral("   %1    %2    %3m").arg(p).arg(10.0 * p, 0, 'f', 2).arg(double(p * p), 0, 'f', 3);
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += codepage::encode(line) + "\r\n";
    return bytes;
}

class KobReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetSettings();
        platform::setProgramFolder(testenv::binFolder());
        platform::setAppDataFolder(appData.path());  // no company logo
        SetLanguage(QStringLiteral("ENGLISH"));
        ProgramEnding = false;
        ProcessInProgress = false;
        KobTestFilePath.clear();
        frmMain::hooks() = frmMainHooks{};
        frmMain::setExitHandler([](int) {});
        SetModalRunner([this](QWidget *window, QWidget *owner) {
            modalShown.append(window);
            modalOwners.append(owner);
        });
        main = std::make_unique<frmMain>();
        connectKobCommands();
    }

    // The main window's KOB hooks and the report's way to the main window,
    // as app/ProgramWiring.cpp sets them.
    static void connectKobCommands()
    {
        frmMainHooks &hooks = frmMain::hooks();
        hooks.KOBFiles = &OpenKOBReportFile;
        hooks.ExportExcel = &ExportKOBReportFile;
        hooks.KOBCRKnee = [](int box) { RebuildKOBReportForKnee(KneeStandardOfBox(box)); };
        RegisterTranslator(QStringLiteral("frmKOBCondensedReport"), &TranslateFrmKOBCondensedReport);
        KobShellHooks kob;
        kob.owner = []() -> QWidget * { return frmMain::current(); };
        kob.status = [](const QString &text) { frmMain::current()->setStatusText(text); };
        kob.waitForKneeStandard = []() -> std::optional<KneeStandard> {
            const std::optional<int> box = frmMain::current()->WaitForKneeType();
            return box ? std::optional<KneeStandard>(KneeStandardOfBox(*box)) : std::nullopt;
        };
        kob.chooseReportFile = &OpenKOBTestFileDialog;
        SetKobShellHooks(std::move(kob));
    }

    void TearDown() override
    {
        platform::SingleWindow<frmCompensedResistanceSetting>::unload();
        platform::SingleWindow<frmKOBCondensedReport>::unload();
        platform::SingleWindow<frmProcessLogo>::unload();
        main.reset();
        SetModalRunner(nullptr);
        frmMain::setExitHandler(nullptr);
        frmMain::hooks() = frmMainHooks{};
        UnregisterTranslator(QStringLiteral("frmKOBCondensedReport"));
        SetKobShellHooks({});
        platform::setProgramFolder(QString());
        platform::setAppDataFolder(QString());
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    // Opens a file through the main window's command, picking the knee box.
    // The box is clicked once the wait has begun (the menu is disabled while
    // it waits; loading the windows may yield to the event loop before); a
    // wait that never begins gets the click after some seconds.
    void open(const QString &path, int kneeBox = 0)
    {
        prompts.queueOpenFile(path);
        boxesShownDuringWait = false;
        QTimer picker;
        picker.setInterval(1);
        int ticks = 0;
        QObject::connect(&picker, &QTimer::timeout, [&] {
            QCheckBox *box = main->chkKneeType[kneeBox];
            const bool waiting = !main->menuBar()->isEnabled();
            if (!waiting && ++ticks < 5000)
                return;
            boxesShownDuringWait = waiting && !box->isHidden();
            picker.stop();
            box->click();
        });
        picker.start();
        main->mnKOBFiles_Click();
    }

    static frmKOBCondensedReport &report() { return platform::SingleWindow<frmKOBCondensedReport>::get(); }
    // The user picks the compensation combo's second entry and compensates
    // to a reference temperature in the dialog.
    static void compensateTo(const char *referenceTemperature)
    {
        frmKOBCondensedReport &w = report();
        w.cbCompensation->setCurrentIndex(1);
        w.cbCompensation_Click(1);
        frmCompensedResistanceSetting &dialog = platform::SingleWindow<frmCompensedResistanceSetting>::get();
        dialog.txtTS->setText(QString::fromLatin1(referenceTemperature));
        dialog.cmdOK->click();
    }
    // The report the window shows.
    static const KobReportFile &shownReport() { return report().report(); }

    // Rows of the tap table shown (rows 1 to 10).
    static int shownRows()
    {
        int shown = 0;
        for (int r = 1; r <= 10; ++r)
            if (!report().lbTapTest[r]->isHidden())
                ++shown;
        return shown;
    }

    QTemporaryDir dir;
    QTemporaryDir appData;  // the per-user folder, where an imported logo goes
    platform::ScriptedPrompts prompts;
    std::unique_ptr<frmMain> main;
    QList<QWidget *> modalShown;
    QList<QWidget *> modalOwners;
    bool boxesShownDuringWait = false;
};

} // namespace kobtest
