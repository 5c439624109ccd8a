/*
 * Builds the text that tells why a print failed, and runs a report window's print command: the
 * printer dialog, then the caller's print function, then a warning when the result is not ok.
 */
#include "shell/ui/PrintFailureText.h"

#include "platform/ui/Prompts.h"
#include "shell/LanguageFiles.h"

#include <QDir>
#include <QPrinter>
#include <QWidget>

#include <exception>

QString PrintFailureText(const platform::PrintResult &result, const QString &printerName)
{
    if (result.ok())
        return QString();
    QString text = GetLangText(result.languageKey());
    // A result file wins over the printer name; with neither, no location line is added.
    const QString where = !result.file.isEmpty() ? QDir::toNativeSeparators(result.file) : printerName;
    if (!where.isEmpty())
        text += QLatin1Char('\n') + where;
    if (!result.reason.isEmpty())
        text += QLatin1Char('\n') + result.reason;
    return text;
}

void PrintThroughDialog(QWidget *window, const QString &failedKey,
                        const std::function<platform::PrintResult(QPagedPaintDevice &, int copies)> &print)
{
    const platform::PrinterChoice choice = platform::prompts().choosePrinter(window, window->windowTitle());
    // A choice that tests false (the dialog cancelled) ends the command with nothing shown.
    if (!choice)
        return;
    platform::PrintResult result;
    // An exception from print becomes a PrinterError result with the exception's message as its
    // reason, so it is reported like any other failure.
    try {
        result = print(*choice.printer, choice.copies);
    } catch (const std::exception &e) {
        // Nothing may leave a print through the event loop: it is told as
        // the printer's failure.
        result.failure = platform::PrintResult::Failure::PrinterError;
        result.reason = QString::fromLocal8Bit(e.what());
    }
    // The warning begins with the window's own failed-print text, followed by the PrintFailureText
    // lines for the chosen printer.
    if (!result.ok())
        platform::prompts().message(window,
                                    GetLangText(failedKey) + QLatin1Char('\n')
                                        + PrintFailureText(result, choice.printer->printerName()),
                                    window->windowTitle(), platform::PromptIcon::Warning);
}
