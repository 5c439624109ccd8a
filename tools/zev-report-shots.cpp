// zev-report-shots <folder> [file.zev]
// Opens a ZEV test file (default: a made-up one of 40 taps with a copper
// compensation) in English, French and Polish and saves pictures of the
// report window and of the V-graph of channel A into the folder, and both
// printed to PDF files, for looking at the windows and the printouts as a
// user sees them (run it under a display); and the save's question about
// letters the code page cannot hold ("Łódź-Żerań"
// typed as the operator on a Windows-1252 system).

#include "ScriptedPrompts.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/QtPrompts.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "text/CFile.h"
#include "text/CodePage.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Builds a ZEV file of 40 taps as bytes: a header block, the column headings, one data line per
// tap and a copper temperature compensation footer. Each line is encoded by codepage::encode and
// ended with CR LF.
QByteArray madeUpFile()
{
    // The 136-dash rules bracket the column headings; the 88-dash rule opens the header block.
    QStringList lines = {QString(88, QLatin1Char('-')),
                         QStringLiteral("ZEV Report    "),
                         QStringLiteral("Date/Time:    12 May2023   09:05:42"),
                         QStringLiteral("Mode:         Timed"),
                         QStringLiteral("Serial:       TR-1001"),
                         QStringLiteral("Company:      R\u00E9seau Nord"),
                         QStringLiteral("Station:      Substation 7"),
                         QStringLiteral("Designation:  T1 40 MVA"),
                         QStringLiteral("Manufacturer: ACME"),
                         QStringLiteral("Operator:     A. N. Other"),
                         QStringLiteral("Temperature:  21.5C"),
                         QStringLiteral("Notes:        OLTC check after repair"),
                         QString(136, QLatin1Char('-')),
                         QStringLiteral("             Tap         Winding          Resistance   Tap         Winding"
                                        "         Resistance   Current        Interval        Total    "),
                         QString(136, QLatin1Char('-'))};
    // Tap 12 reads OFF. The other taps read 250 + 3.1·|k−15| mOhm, lowest at tap 15: tap 1 gives
    // 293.400, tap 15 gives 250.000 and tap 20 gives 265.500. The second winding reads 800+k µOhm,
    // so tap 40 gives 840.
    for (int k = 1; k <= 40; ++k)
        lines << CFile::ZevDataLine(QString::number(k), QStringLiteral("H1-H2"),
                                    k == 12 ? QStringLiteral("OFF") : QStringLiteral("%1 mOhm").arg(
                                        250.0 + 3.1 * (k - 15) * (k < 15 ? -1 : 1), 0, 'f', 3),
                                    QString::number(k), QStringLiteral("X1-X0"),
                                    QStringLiteral("%1 \u00B5Ohm").arg(800 + k), QStringLiteral("1000"),
                                    QStringLiteral("5sec"), QStringLiteral("00:00:05"));
    // An empty line, then the two compensation lines, close the file after the tap lines.
    lines << QString() << QStringLiteral("TEMP COMPENSATION FACTOR:   Copper (TK=234.5)")
          << QStringLiteral("TEMP COMPENSED:             75C");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += codepage::encode(line) + "\r\n";
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Exit code 2 means wrong usage, and 1 means the folder, the file or the report could not be
    // had.
    if (argc < 2) {
        std::fprintf(stderr, "usage: zev-report-shots <folder> [file.zev]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "zev-report-shots: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    // tmp lives until main returns, so the made-up file stays for all three languages.
    QTemporaryDir tmp;
    QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath(QStringLiteral("3-40.zev"));
    // The made-up file is written only without a second argument; a failed open or write ends with
    // 1 and no message.
    if (argc <= 2) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(madeUpFile()) < 0)
            return 1;
    }
    // Queued buttons answer the questions the program asks, and every question and message is
    // recorded for later.
    platform::ScriptedPrompts prompts;
    // Show the windows without a modal loop and keep them for the picture.
    SetModalRunner([](QWidget *window, QWidget *) {
        window->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    });
    struct Language {
        const char *name, *tag;
    };
    // SetLanguage comes first in each round, so the windows opened after it show that language's
    // text.
    for (const Language l : {Language{"ENGLISH", "en"}, Language{"FRANCAIS", "fr"}, Language{"POLISH", "pl"}}) {
        SetLanguage(QString::fromLatin1(l.name));
        if (!OpenZEVReportFile(path, nullptr))
            return 1;
        frmZEVBasicReport &report = platform::SingleWindow<frmZEVBasicReport>::get();
        report.grab().save(out.filePath(QStringLiteral("zev-report-%1.png").arg(QLatin1String(l.tag))));
        {
            // Windows-1252 holds only inside this block. The operator field gets letters outside
            // it, No is queued for the save's question, and the old text is put back afterwards,
            // so the later pictures and printouts show the file's own operator.
            const codepage::Override western(codepage::CodePage::Windows1252);
            const QString operatorName = report.txtOperator->text();
            report.txtOperator->setText(QStringLiteral("\u0141\u00F3d\u017A-\u017Bera\u0144"));
            prompts.queueButton(QMessageBox::No);
            report.mnuSave_Click();
            report.txtOperator->setText(operatorName);
            // The scripted prompts answered the save's question without a window, so its last
            // record is rebuilt as a real message box to be pictured.
            const platform::RecordedPrompt &asked = prompts.asked().back();
            const auto box = platform::QtPrompts::makeMessageBox(&report, asked.text, asked.title, asked.icon,
                                                                 asked.buttons, asked.defaultButton);
            box->show();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            box->grab().save(out.filePath(QStringLiteral("zev-save-question-%1.png").arg(QLatin1String(l.tag))));
        }
        report.mnuVGraphA_Click();
        frmZEVVGraph &graph = platform::SingleWindow<frmZEVVGraph>::get();
        graph.grab().save(out.filePath(QStringLiteral("zev-vgraph-%1.png").arg(QLatin1String(l.tag))));
        // The first V-graph picture is taken before the zoom box is clicked, the second after it.
        graph.ckZoom->click();
        graph.grab().save(out.filePath(QStringLiteral("zev-vgraph-zoom-%1.png").arg(QLatin1String(l.tag))));
        // This comes after both graph pictures, so neither shows its effect.
        graph.CWGraph1_DblClick();
        // Makes a high-resolution printer writing a PDF named after what is printed and the
        // language, for example zev-report-print-fr.pdf.
        const auto pdf = [&](const char *what) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(
                out.filePath(QStringLiteral("%1-%2.pdf").arg(QLatin1String(what), QLatin1String(l.tag))));
            return printer;
        };
        // Both prints run while the list is built, before any result is looked at. A failure is
        // written to stderr with its language key, file and reason, and the run goes on.
        for (const platform::PrintResult &result :
             {report.PrintZEVBasicReport(*pdf("zev-report-print"), 1), graph.PrintGraph(*pdf("zev-vgraph-print"), 1)}) {
            if (!result.ok())
                std::fprintf(stderr, "printing: %s %s %s\n", qPrintable(result.languageKey()), qPrintable(result.file),
                             qPrintable(result.reason));
        }
        // Both windows are hidden before the next language opens them again.
        graph.hide();
        report.hide();
    }
    // Messages recorded over all three languages are written to stderr only at the end.
    for (const QString &m : prompts.messages())
        std::fprintf(stderr, "message: %s\n", qPrintable(m));
    return 0;
}
