/*
 * Starts helper programs detached, with an absolute path, the program folder as working folder
 * and, on Windows builds, a trimmed environment; it also turns system error codes into text.
 */
#include "platform/ProgramLauncher.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {
Q_LOGGING_CATEGORY(lcLaunch, "parvane.launch")
} // namespace

QStringList FilterLaunchEnvironment(const QStringList &environment)
{
    QStringList out;
    for (const QString &entry : environment) {
        // An empty entry ends the scan: that entry and every entry after it are left out.
        if (entry.isEmpty())
            break;
        // Compares only the first five characters, so an entry such as PATHEXT=... is kept whole.
        if (!entry.left(5).startsWith(QLatin1String("PATH="), Qt::CaseInsensitive)) {
            out << entry;
            continue;
        }
        QStringList kept;
        const QStringList parts = entry.mid(5).split(QLatin1Char(';'));
        for (const QString &part : parts) {
            const qsizetype at = part.indexOf(QLatin1String("windows"), 0, Qt::CaseInsensitive);
            // Keeps parts such as C:\Windows\system32, where "windows" starts at index 3; an index
            // of 0 to 3 is character 1 to 4.
            if (at >= 0 && at <= 3)
                kept << part;
        }
        if (!kept.isEmpty())
            out << QLatin1String("PATH=") + kept.join(QLatin1Char(';'));
    }
    return out;
}

int LaunchCommandLine(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return 0;
    QProcess process;
    // An absolute path: QProcess never searches PATH for it.
    process.setProgram(QFileInfo(program).absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(platform::programFolder());
#ifdef Q_OS_WIN
    QProcessEnvironment environment;
    for (const QString &entry : FilterLaunchEnvironment(QProcessEnvironment::systemEnvironment().toStringList())) {
        // Searching from index 1 lets a name begin with "=", as some Windows entries do, without
        // splitting there.
        const qsizetype eq = entry.indexOf(QLatin1Char('='), 1);
        if (eq > 0)
            environment.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(environment);
#endif
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        qCDebug(lcLaunch) << "Cannot start" << program << process.errorString();
        return 0;
    }
    return 1;
}

QString GetApiErrorMessage(int code)
{
    QString text = QString::fromLocal8Bit(std::system_category().message(code));
#if defined(__GLIBC__)
    // The text of a code glibc does not know ("Unknown error <n>") is
    // translated; whether the code has a name is not.
    const bool known = strerrorname_np(code) != nullptr;
#else
    const bool known = !text.startsWith(QLatin1String("Unknown error"));
#endif
    // An unnamed code, or an empty text, gives the fixed fallback message built from EINVAL and
    // the code.
    if (!known || text.isEmpty()) {
        return QStringLiteral("Erreur FormatMessage: ") + QString::number(EINVAL)
            + QStringLiteral(" pour obtenir message de l'erreur ") + QString::number(code);
    }
    // Strips the trailing line breaks that the system text may end with.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}
