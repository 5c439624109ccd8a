#include "shell/ui/PrintFailureText.h"

#include "shell/LanguageFiles.h"

#include <QDir>

QString PrintFailureText(const platform::PrintResult &result, const QString &printerName)
{
    if (result.ok())
        return QString();
    QString text = GetLangText(result.languageKey());
    const QString where = !result.file.isEmpty() ? QDir::toNativeSeparators(result.file) : printerName;
    if (!where.isEmpty())
        text += QLatin1Char('\n') + where;
    if (!result.reason.isEmpty())
        text += QLatin1Char('\n') + result.reason;
    return text;
}
