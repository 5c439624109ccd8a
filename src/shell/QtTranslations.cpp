/*
 * Keeps at most one translator for Qt's own texts installed. LoadQtTranslations first removes and
 * deletes the one installed before, then maps the program language to a code with
 * QtLanguageCodeOf. It loads "qtbase_" plus that code from Qt's translations folder, so English or
 * an unknown name leaves none installed.
 */
#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <memory>

Q_LOGGING_CATEGORY(lcQtTranslations, "parvane.shell.qttranslations")

namespace {

std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString QtLanguageCodeOf(const QString &language)
{
    // Trimmed and upper-cased, so " francais " also gives "fr".
    const QString upper = language.trimmed().toUpper();
    if (upper == QLatin1String("FRANCAIS"))
        return QStringLiteral("fr");
    if (upper == QLatin1String("POLISH"))
        return QStringLiteral("pl");
    return QString();
}

bool LoadQtTranslations(const QString &language)
{
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString code = QtLanguageCodeOf(language);
    if (code.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + code, folder)) {
        qCWarning(lcQtTranslations) << "no Qt translations for" << code << "in" << folder;
        return false;
    }
    // Installed before ownership moves; the moved pointer still owns the same installed object.
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}
