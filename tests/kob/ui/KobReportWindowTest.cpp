// The condensed report window and the main window's KOB commands, offscreen:
// opening files (good, cancelled, bad), the tap table, the curves and knee
// cursors, the knee-standard change, the compensation, zoom and read-out.

#include "KobReportFixture.h"
#include "WindowContents.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/resource.h>

using namespace kobtest;

namespace {

// What the graph shows: the points of every plot, the cursors, the axes and
// the track mode.
QStringList graphContents(const platform::GraphControl &graph)
{
    QStringList lines;
    for (int k = 1; k <= KobTapCount; ++k) {
        QString plot = QStringLiteral("plot %1:").arg(k);
        for (const platform::GraphPoint &p : graph.plotData(k))
            plot += QStringLiteral(" %1,%2").arg(p[0]).arg(p[1]);
        lines << plot;
        lines << QStringLiteral("cursor %1: %2 %3,%4")
                     .arg(k)
                     .arg(graph.cursorVisible(k) ? QStringLiteral("shown") : QStringLiteral("hidden"))
                     .arg(graph.cursorX(k))
                     .arg(graph.cursorY(k));
    }
    for (platform::GraphAxis axis : {platform::GraphAxis::X, platform::GraphAxis::Y})
        lines << QStringLiteral("axis %1 to %2").arg(graph.axisMinimum(axis)).arg(graph.axisMaximum(axis));
    lines << QStringLiteral("track mode %1").arg(int(graph.trackMode()));
    return lines;
}

QStringList reportContents(frmKOBCondensedReport &w)
{
    return testenv::WindowContents(w) + graphContents(*w.CWGraph1) + QStringList{w.windowTitle()};
}

} // namespace

TEST_F(KobReportWindow, OpensAFileIntoTheTableInTapOrder)
{
    // File order X2-X4 then X1-X3: the table lists them in tap order.
    const QString path = writeFile(QStringLiteral("two.txt"),
                                   kobFile({{QStringLiteral("X2-X4"), "", "55.00", "", "0.41230", 20},
                                            {QStringLiteral("X1-X3"), "", "35.00", "", "1.25000", 10}}));
    open(path);
    frmKOBCondensedReport &w = report();
    ASSERT_EQ(modalShown, QList<QWidget *>{&w});
    EXPECT_EQ(modalOwners, QList<QWidget *>{main.get()});
    EXPECT_TRUE(boxesShownDuringWait);
    EXPECT_EQ(w.lbTestNumber[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lbTapTest[1]->text(), QStringLiteral("X1-X3"));
    EXPECT_EQ(w.lbTestNumber[2]->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lbTapTest[2]->text(), QStringLiteral("X2-X4"));
    EXPECT_EQ(w.lbWindingResTest[2]->text(), QStringLiteral("0.41230"));
    EXPECT_EQ(w.lbIEE30Test[1]->text(), QStringLiteral("35.00"));
    EXPECT_EQ(shownRows(), 2);
    EXPECT_FALSE(w.lbTapTest[0]->isHidden());
    EXPECT_TRUE(w.lbTapTest[3]->isHidden());
    EXPECT_EQ(w.lbTapTest[3]->text(), QString());
    // Header, knee standard, the busy flag and window cleared.
    EXPECT_EQ(w.txtCTSerialNumber->text(), QStringLiteral("CT-1"));
    EXPECT_EQ(w.txtCompany->text(), QStringLiteral("Nordgrid"));
    EXPECT_EQ(w.lbTexteFileName[1]->text(), QStringLiteral("two.txt"));
    EXPECT_EQ(w.lbTexteDate[1]->text(), QStringLiteral("7 Jul.2024   08:15:00"));
    EXPECT_EQ(w.lbKneeType[1]->text(), QStringLiteral("IEEE 30"));
    EXPECT_EQ(shownReport().KobReportHeader.KneeType, QStringLiteral("IEEE 30"));
    EXPECT_FALSE(ProcessInProgress);
    EXPECT_FALSE(platform::SingleWindow<frmProcessProgress>::get().isVisible());
    EXPECT_EQ(main->statusText(), GetLangText(QStringLiteral("frmMain.stBar1.Panels.Text.Ready")));
    EXPECT_TRUE(main->chkKneeType[0]->isHidden());
    // Curves of the two taps on their plots; knee cursors at the snapped points.
    EXPECT_EQ(w.CWGraph1->plotData(2).size(), std::size_t(KobCurvePointCount));  // X1-X3
    EXPECT_EQ(w.CWGraph1->plotData(6).size(), std::size_t(KobCurvePointCount));  // X2-X4
    EXPECT_TRUE(w.CWGraph1->plotData(1).empty());
    EXPECT_TRUE(w.CWGraph1->cursorVisible(2));
    EXPECT_EQ(w.CWGraph1->cursorY(2), 40.0);  // 35 V snaps to the 40 V point
    EXPECT_EQ(w.CWGraph1->cursorX(2), 16.0);
    EXPECT_EQ(w.CWGraph1->cursorY(6), 60.0);
    EXPECT_FALSE(w.CWGraph1->cursorVisible(1));
}

TEST_F(KobReportWindow, CancelKeepsTheLoadedReport)
{
    open(writeFile(QStringLiteral("a.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}})));
    modalShown.clear();
    main->mnKOBFiles_Click();  // nothing queued: the dialog is cancelled
    EXPECT_TRUE(modalShown.isEmpty());
    EXPECT_EQ(report().lbTapTest[1]->text(), QStringLiteral("X1-X2"));
    EXPECT_EQ(shownReport().KobTapNames[0], QStringLiteral("X1-X2"));
    EXPECT_EQ(shownReport().KobReportHeader.CTSerialNumber, QStringLiteral("CT-1"));
}

TEST_F(KobReportWindow, BadFilesAreNamedAndNothingIsShown)
{
    open(writeFile(QStringLiteral("good.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}})));
    const QByteArray header = kobFile({}).left(600);  // ends inside the header
    struct Case {
        const char *file;
        QByteArray bytes;
        const char *key;
    };
    const Case cases[] = {
        {"empty.txt", QByteArray(), "frmKOBCondensedReport.msgBox.EmptyFile"},
        {"other.txt", QByteArray("just some text\r\n"), "frmKOBCondensedReport.msgBox.NotAKobReport"},
        {"cut.txt", header, "frmKOBCondensedReport.msgBox.EndsInHeader"},
        {"missing.txt", QByteArray(), "frmKOBCondensedReport.msgBox.CannotOpenFile"},
    };
    for (const Case &c : cases) {
        modalShown.clear();
        prompts.clear();
        QString path = dir.filePath(QString::fromLatin1(c.file));
        if (QString::fromLatin1(c.file) != QLatin1String("missing.txt"))
            path = writeFile(QString::fromLatin1(c.file), c.bytes);
        prompts.queueOpenFile(path);
        main->mnKOBFiles_Click();  // no knee wait: the test would hang without a click
        const QStringList messages = prompts.messages();
        ASSERT_EQ(messages.size(), 1) << c.file;
        EXPECT_TRUE(messages[0].startsWith(GetLangText(QString::fromLatin1(c.key)))) << c.file;
        EXPECT_TRUE(messages[0].contains(path)) << c.file;
        if (QString::fromLatin1(c.file) == QLatin1String("missing.txt")) {  // with the system's reason
            EXPECT_TRUE(messages[0].contains(qt_error_string(ENOENT))) << messages[0].toStdString();
        }
        EXPECT_TRUE(modalShown.isEmpty()) << c.file;
        EXPECT_FALSE(report().isVisible());
        EXPECT_EQ(shownRows(), 0) << c.file;
        EXPECT_EQ(report().lbTapTest[1]->text(), QString()) << c.file;
        EXPECT_EQ(report().txtCTSerialNumber->text(), QString()) << c.file;
        EXPECT_TRUE(report().CWGraph1->plotData(1).empty()) << c.file;
        EXPECT_FALSE(report().CWGraph1->cursorVisible(1)) << c.file;
        EXPECT_FALSE(ProcessInProgress);
        EXPECT_FALSE(platform::SingleWindow<frmProcessProgress>::get().isVisible());
        EXPECT_TRUE(main->chkKneeType[0]->isHidden());
    }
}

TEST_F(KobReportWindow, AFileWithoutRowsShowsNoRows)
{
    std::vector<Tap> ten;
    for (const QString &name : KobTapOrder)
        ten.push_back({name, "", "", "", "1.00000", 2});
    open(writeFile(QStringLiteral("ten.txt"), kobFile(ten)));
    EXPECT_EQ(shownRows(), 10);
    open(writeFile(QStringLiteral("none.txt"), kobFile({})));
    EXPECT_EQ(shownRows(), 0);
    EXPECT_EQ(shownReport().KobTestCount, 0);
    for (int k = 1; k <= KobTapCount; ++k) {
        EXPECT_TRUE(report().CWGraph1->plotData(k).empty()) << k;
        EXPECT_FALSE(report().CWGraph1->cursorVisible(k)) << k;
    }
}

TEST_F(KobReportWindow, ChangingTheKneeStandardMovesTheCursorsAndKeepsEdits)
{
    open(writeFile(QStringLiteral("k.txt"), kobFile({{QStringLiteral("X1-X2"), "45.00", "25.00", "", "1.00000", 10},
                                                     {QStringLiteral("X3-X5"), "75.00", "", "570m", "", 10}})));
    frmKOBCondensedReport &w = report();
    EXPECT_EQ(w.CWGraph1->cursorY(1), 30.0);  // IEEE 30: 25 V snaps to 30 V
    EXPECT_FALSE(w.CWGraph1->cursorVisible(9));  // X3-X5 has no IEEE 30 value
    w.txtCompany->setText(QStringLiteral("edited by hand"));

    w.mnKneeIEEE45->trigger();
    EXPECT_EQ(shownReport().KobReportHeader.KneeType, QStringLiteral("IEEE 45"));
    EXPECT_EQ(w.lbKneeType[1]->text(), QStringLiteral("IEEE 45"));
    EXPECT_EQ(w.CWGraph1->cursorY(1), 50.0);
    EXPECT_EQ(w.CWGraph1->cursorX(1), 25.0);
    EXPECT_TRUE(w.CWGraph1->cursorVisible(9));
    EXPECT_EQ(w.CWGraph1->cursorY(9), 80.0);
    EXPECT_EQ(w.txtCompany->text(), QStringLiteral("edited by hand"));
    EXPECT_EQ(w.lbTapTest[2]->text(), QStringLiteral("X3-X5"));
    EXPECT_FALSE(ProcessInProgress);
    EXPECT_EQ(main->statusText(), GetLangText(QStringLiteral("frmMain.stBar1.Panels.Text.Ready")));

    w.mnKneeAINSIIEC1050->trigger();
    EXPECT_EQ(shownReport().KobReportHeader.KneeType, QStringLiteral("AINSI/IEC10/50"));
    EXPECT_FALSE(w.CWGraph1->cursorVisible(1));
    EXPECT_EQ(w.CWGraph1->cursorY(9), 10.0);  // 570 mV reaches the first point
}

TEST_F(KobReportWindow, CompensationOfTheWindingColumn)
{
    open(writeFile(QStringLiteral("c.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.25000", 3},
                                                     {QStringLiteral("X1-X3"), "", "", "", "", 3}})));
    frmKOBCondensedReport &w = report();
    w.cbCompensation->setCurrentIndex(1);
    w.cbCompensation_Click(1);  // copper: the dialog is shown modal, owned by the report
    frmCompensedResistanceSetting &dialog = platform::SingleWindow<frmCompensedResistanceSetting>::get();
    ASSERT_EQ(modalShown.last(), &dialog);
    EXPECT_EQ(modalOwners.last(), &w);
    EXPECT_EQ(dialog.txtTK->text(), QStringLiteral("234.5"));
    EXPECT_EQ(dialog.txtTM->text(), QStringLiteral("25"));
    dialog.txtTS->setText(QStringLiteral("75"));
    dialog.cmdOK->click();
    // 1.25 * (234.5 + 75) / (234.5 + 25), shown in the user's number format.
    EXPECT_EQ(w.lbWindingCompTest[1]->text().trimmed(), QLocale().toString(1.491, 'f', 3));
    EXPECT_EQ(w.lbWindingCompTest[2]->text(), QString());  // "---" has no number
    EXPECT_EQ(w.lbWindingResTest[1]->text(), QStringLiteral("1.25000"));
    EXPECT_EQ(w.lbTexteCompensedTemp[1]->text(), QStringLiteral("75C"));
    EXPECT_EQ(w.txtTemperature->text(), QStringLiteral("25C"));

    // The next file empties the compensated column and the combo text.
    open(writeFile(QStringLiteral("d.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "2.00000", 3}})));
    EXPECT_EQ(w.lbWindingCompTest[1]->text(), QString());
    EXPECT_EQ(w.cbCompensation->currentText(), QString());
}

TEST_F(KobReportWindow, LongHeaderTextsShowTheirStart)
{
    const QByteArray notes = "Tap changer serviced, contacts cleaned and oil filtered before this test, "
                             "see the maintenance report of the bay for the list of parts replaced; secondary "
                             "terminal box resealed, all taps measured again after the repair of the wiring";
    QByteArray bytes = kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}});
    ASSERT_TRUE(bytes.contains("Notes:           none"));
    bytes.replace("Notes:           none", "Notes:           " + notes);
    ASSERT_TRUE(bytes.contains("Station:         West 1"));
    bytes.replace("Station:         West 1", "Station:         West 1 " + QByteArray(120, 'x'));
    open(writeFile(QStringLiteral("notes.txt"), bytes));
    frmKOBCondensedReport &w = report();
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.txtNotes->text(), QString::fromLatin1(notes));
    ASSERT_GT(w.txtNotes->fontMetrics().horizontalAdvance(w.txtNotes->text()), w.txtNotes->width());
    for (QLineEdit *box : {w.txtNotes, w.txtStation}) {
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
        // The caret, and so the text shown, at the start of the box.
        EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->width() / 4)
            << box->objectName().toStdString();
    }
}

TEST_F(KobReportWindow, ShownItFitsItsScreenWithNothingCutOff)
{
    std::vector<Tap> taps;
    for (const char *name : {"X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3", "X2-X4", "X2-X5", "X3-X4", "X3-X5", "X4-X5"})
        taps.push_back({QString::fromLatin1(name), "20.00", "18.00", "25.00", "0.12500", 20});
    open(writeFile(QStringLiteral("ten.txt"), kobFile(taps)));
    frmKOBCondensedReport &w = report();

    // Shown as the program shows it (the modal display ends when it hides).
    SetModalRunner(nullptr);
    bool checked = false;
    QTimer::singleShot(0, &w, [&] {
        QCoreApplication::processEvents();
        const QRect available = w.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(w.frameGeometry()));
        // Its height is the screen's to use: the report needs no scrolling,
        // and the row of the zoom box and the read-out lies whole in view.
        EXPECT_FALSE(w.VScroll1->verticalScrollBar()->isVisible());
        QWidget *row = w.ckZoom->parentWidget();
        const int top = row->mapTo(w.VScroll1->viewport(), QPoint(0, 0)).y();
        EXPECT_GE(top, 0);
        EXPECT_LE(top + row->height(), w.VScroll1->viewport()->height());
        checked = true;
        w.mnOk->trigger();
    });
    ShowModalOwned(&w, main.get());
    EXPECT_TRUE(checked);
}

// Escape, pressed in a header box or on the window, leaves the report open
// with what was typed in it; the Ok menu and the title bar close it. The
// compensation dialog it opens is still cancelled by Escape.
TEST_F(KobReportWindow, EscapeKeepsTheReportOpenWithWhatWasTyped)
{
    open(writeFile(QStringLiteral("e.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.25000", 3}})));
    frmKOBCondensedReport &w = report();
    for (QAction *closing : {w.mnOk, static_cast<QAction *>(nullptr)}) {
        w.show();
        w.activateWindow();
        w.txtCompany->setFocus();
        w.txtCompany->selectAll();
        QTest::keyClicks(w.txtCompany, QStringLiteral("typed by hand"));
        for (QWidget *pressedOn : {static_cast<QWidget *>(w.txtCompany), static_cast<QWidget *>(&w)}) {
            QTest::keyClick(pressedOn, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible()) << pressedOn->objectName().toStdString();
            EXPECT_EQ(w.txtCompany->text(), QStringLiteral("typed by hand"));
        }
        if (closing)
            closing->trigger();
        else
            w.close();
        EXPECT_FALSE(w.isVisible());
    }

    open(writeFile(QStringLiteral("f.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.25000", 3}})));
    w.show();
    w.cbCompensation->setCurrentIndex(1);
    w.cbCompensation_Click(1);
    frmCompensedResistanceSetting &dialog = platform::SingleWindow<frmCompensedResistanceSetting>::get();
    dialog.show();
    QTest::keyClick(dialog.txtTS, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(w.cbCompensation->currentText(), QString());  // as Cancel
    EXPECT_TRUE(w.isVisible());
}

TEST_F(KobReportWindow, ZoomDoubleClickAndReadOut)
{
    open(writeFile(QStringLiteral("z.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "", 60}})));
    frmKOBCondensedReport &w = report();
    // Full scale covers the curve: 1 to 3600 mA and 10 to 600 V.
    EXPECT_EQ(w.CWGraph1->axisMinimum(platform::GraphAxis::X), 1.0);
    EXPECT_EQ(w.CWGraph1->axisMaximum(platform::GraphAxis::X), 3600.0);
    EXPECT_EQ(w.CWGraph1->axisMinimum(platform::GraphAxis::Y), 10.0);
    EXPECT_EQ(w.CWGraph1->axisMaximum(platform::GraphAxis::Y), 600.0);

    w.ckZoom->click();
    EXPECT_EQ(w.CWGraph1->trackMode(), platform::GraphTrackMode::ZoomRectangle);
    EXPECT_FALSE(w.lbUnZoom->isHidden());
    w.ckZoom->click();  // unticking by hand changes nothing
    EXPECT_EQ(w.CWGraph1->trackMode(), platform::GraphTrackMode::ZoomRectangle);
    w.ckZoom->click();
    emit w.CWGraph1->clicked();
    EXPECT_EQ(w.CWGraph1->trackMode(), platform::GraphTrackMode::Cursor);
    EXPECT_FALSE(w.ckZoom->isChecked());

    w.CWGraph1->setAxisRange(platform::GraphAxis::X, 10, 20);
    w.ckZoom->click();
    emit w.CWGraph1->doubleClicked();
    EXPECT_EQ(w.CWGraph1->axisMaximum(platform::GraphAxis::X), 3600.0);
    EXPECT_FALSE(w.ckZoom->isChecked());
    EXPECT_TRUE(w.lbUnZoom->isHidden());
    EXPECT_EQ(w.CWGraph1->trackMode(), platform::GraphTrackMode::ZoomRectangle);  // left as it was

    emit w.CWGraph1->cursorChanged(1, 12.5, 3);
    EXPECT_EQ(w.lbCurrent->text(), KobCursorCurrentText(12.5));
    EXPECT_EQ(KobCursorCurrentText(12.5, QLocale::c()), QStringLiteral("12.50mA"));
    EXPECT_EQ(KobCursorVoltsText(3, QLocale::c()), QStringLiteral("3.00Vac"));
    EXPECT_EQ(KobCursorCurrentText(1234.5, QLocale(QLocale::French)), QStringLiteral("1234,50mA"));
}

TEST_F(KobReportWindow, FlushOkAndTranslation)
{
    open(writeFile(QStringLiteral("f.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}})));
    frmKOBCondensedReport &w = report();
    EXPECT_EQ(w.lbInsulationResistanceTest[1]->text(), QStringLiteral("5000000ohm "));
    EXPECT_TRUE(w.lbInsulationResistanceTest[0]->text().endsWith(QStringLiteral("  1000 Vdc")));
    w.flushAllTap();
    for (frmKOBCondensedReport::TapColumn *column : w.tapColumns()) {
        EXPECT_FALSE((*column)[0]->text().isEmpty());
        for (int r = 1; r <= 10; ++r)
            EXPECT_EQ((*column)[r]->text(), QString());
    }

    w.mnOk->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(shownReport().KOBRefTestCurves[0].TabV[0], 0.0);

    SetLanguage(QStringLiteral("FRANCAIS"));
    EXPECT_EQ(w.lbTapTest[0]->text(), GetLangText(QStringLiteral("frmKOBCondensedReport.txtTap.Text")));
    EXPECT_EQ(w.cbCompensation->itemText(1), GetLangText(QStringLiteral("frmKOBCondensedReport.cbCompensation.Coper")));
    EXPECT_EQ(w.CWGraph1->axisCaption(platform::GraphAxis::X),
              GetLangText(QStringLiteral("frmKOBCondensedReport.CWGraph1.AxesX")));
    EXPECT_NE(w.windowTitle(), QStringLiteral("KOB Condensed Report"));
}

TEST_F(KobReportWindow, MainMenuKneeRebuild)
{
    open(writeFile(QStringLiteral("m.txt"), kobFile({{QStringLiteral("X1-X2"), "45.00", "25.00", "", "1.00000", 10}})));
    modalShown.clear();
    main->mnKOBIEEE45_Click();
    frmKOBCondensedReport &w = report();
    EXPECT_EQ(modalShown, QList<QWidget *>{&w});
    EXPECT_EQ(w.lbKneeType[1]->text(), QStringLiteral("IEEE 45"));
    EXPECT_EQ(w.lbTapTest[1]->text(), QStringLiteral("X1-X2"));
    EXPECT_EQ(w.CWGraph1->cursorY(1), 50.0);
    EXPECT_EQ(w.lbTapTest[0]->text(), GetLangText(QStringLiteral("frmKOBCondensedReport.txtTap.Text")));
    EXPECT_FALSE(ProcessInProgress);
}

TEST_F(KobReportWindow, KneeCurrentsOfTheLastFileDoNotCarryOver)
{
    open(writeFile(QStringLiteral("p.txt"), kobFile({{QStringLiteral("X1-X2"), "", "25.00", "", "", 10}})));
    EXPECT_TRUE(report().CWGraph1->cursorVisible(1));
    // Same tap, knee above every point of the new file: no cursor.
    open(writeFile(QStringLiteral("q.txt"), kobFile({{QStringLiteral("X1-X2"), "", "500.00", "", "", 10}})));
    EXPECT_FALSE(report().CWGraph1->cursorVisible(1));
    EXPECT_EQ(shownReport().KobTapResults[0].IEEE30I, QString());
}

TEST_F(KobReportWindow, FilesAreClosedAfterReading)
{
    const QString path = writeFile(QStringLiteral("r.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "", 3}}));
    // With at most 512 open files, a reader that kept its file open would
    // fail long before the last read.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    rlimit lower = previous;
    lower.rlim_cur = std::min<rlim_t>(previous.rlim_cur, 512);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lower), 0);
    bool allRead = true;
    for (int i = 0; i < 1100 && allRead; ++i)
        allRead = ReadKobReportFileAt(path).ok();
    setrlimit(RLIMIT_NOFILE, &previous);
    EXPECT_TRUE(allRead);
}

TEST_F(KobReportWindow, OpenedClosedAndOpenedWithAnotherFileItShowsNothingOfTheFirst)
{
    // The first file: ten taps, then everything the user can change in the
    // window: compensation, cursor read-out, zoom, a header edit.
    std::vector<Tap> ten;
    for (const QString &name : KobTapOrder)
        ten.push_back({name, "45.00", "25.00", "570m", "1.25000", 30});
    open(writeFile(QStringLiteral("first.txt"), kobFile(ten, QStringLiteral("CT-FIRST"))));
    frmKOBCondensedReport &w = report();
    compensateTo("75");
    ASSERT_FALSE(w.lbWindingCompTest[10]->text().isEmpty());
    ASSERT_EQ(w.lbTexteCompensedTemp[1]->text(), QStringLiteral("75C"));
    emit w.CWGraph1->cursorChanged(1, 12.5, 3);
    w.ckZoom->click();
    w.CWGraph1->setAxisRange(platform::GraphAxis::X, 10, 20);
    w.txtCompany->setText(QStringLiteral("edited by hand"));
    w.show();
    w.resize(w.width(), 400);  // on a small screen the report scrolls
    QCoreApplication::processEvents();
    w.VScroll1->verticalScrollBar()->setValue(w.VScroll1->verticalScrollBar()->maximum());
    ASSERT_GT(w.VScroll1->verticalScrollBar()->value(), 0);
    w.close();  // as the user closes it

    // The second file: one tap without an insulation row, another standard.
    const QString second = writeFile(QStringLiteral("second.txt"),
                                     kobFile({{QStringLiteral("X2-X3"), "40.00", "", "", "", 5}}, QStringLiteral("CT-2")));
    open(second, 1);
    ASSERT_EQ(&report(), &w);  // the window is kept between reports
    EXPECT_EQ(w.VScroll1->verticalScrollBar()->value(), 0);  // the next report starts at its top
    const QStringList shown = reportContents(w);

    // The same file in a window made for it alone.
    platform::SingleWindow<frmKOBCondensedReport>::unload();
    open(second, 1);
    ASSERT_NE(platform::SingleWindow<frmKOBCondensedReport>::ifLoaded(), nullptr);
    const QStringList fresh = reportContents(report());
    ASSERT_EQ(shown.size(), fresh.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], fresh[i]);
    EXPECT_FALSE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("CT-FIRST")));
}

TEST_F(KobReportWindow, AFileFarLargerThanAnyReportIsRefusedUnread)
{
    open(writeFile(QStringLiteral("good.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}})));
    // A valid report followed by enough blank lines to pass the bound.
    QByteArray bytes = kobFile({{QStringLiteral("X1-X3"), "", "", "", "1.00000", 3}});
    bytes += QByteArray(TestFileMaxBytes + 1 - bytes.size(), ' ');
    const QString path = writeFile(QStringLiteral("huge.txt"), bytes);
    modalShown.clear();
    prompts.clear();
    prompts.queueOpenFile(path);
    main->mnKOBFiles_Click();  // no knee wait: the test would hang without a click
    const QStringList messages = prompts.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(GetLangText(QStringLiteral("frmKOBCondensedReport.msgBox.FileTooLarge"))));
    EXPECT_TRUE(messages[0].contains(path));
    EXPECT_TRUE(modalShown.isEmpty());
    EXPECT_EQ(shownRows(), 0);
    EXPECT_EQ(report().txtCTSerialNumber->text(), QString());
    EXPECT_TRUE(main->chkKneeType[0]->isHidden());

    // At the bound it is read (and then found to be a report).
    bytes.chop(1);
    EXPECT_TRUE(ReadKobReportFileAt(writeFile(QStringLiteral("bound.txt"), bytes)).ok());
}

// A point voltage near the largest double (a damaged file): the report shows
// the file and draws its graph; the logarithmic axis stops at the highest
// decade a double holds instead of an infinity the graph cannot draw.
TEST_F(KobReportWindow, AVoltageNearTheLargestDoubleStillDrawsTheGraph)
{
    QByteArray bytes = kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}});
    ASSERT_TRUE(bytes.contains("    30.00    "));
    bytes.replace("    30.00    ", "    1.5e308    ");  // point 3's voltage
    open(writeFile(QStringLiteral("huge.txt"), bytes));
    frmKOBCondensedReport &w = report();
    EXPECT_EQ(shownRows(), 1);
    EXPECT_EQ(w.CWGraph1->axisMaximum(platform::GraphAxis::Y), 1.5e308);
    w.resize(1000, 800);
    EXPECT_FALSE(w.CWGraph1->grab().isNull());
}
