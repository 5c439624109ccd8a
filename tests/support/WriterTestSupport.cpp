/*
 * Helpers for tests of written files. readFile and itemColumns inspect output, while expectGolden
 * and expectMatchesGolden compare it byte for byte with files under testenv::dataFolder().
 * expectGolden writes the file instead when PARVANE_UPDATE_GOLDEN is non-empty. FrenchLocale
 * switches the C and Qt locales for a scope and restores both.
 */
#include "WriterTestSupport.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <clocale>

namespace writertest {

// Returns a marker instead of an empty array, so an unreadable file never matches expected empty
// contents, and its path shows in the failure.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + path.toLocal8Bit() + '>';
    return f.readAll();
}

std::vector<int> itemColumns(const QString &line)
{
    std::vector<int> columns;
    for (int i = 0; i < line.size(); ++i) {
        // A column counts where a non-blank starts the line or follows a blank: "ab  c" gives 1
        // and 5.
        if (line[i] != QLatin1Char(' ') && (i == 0 || line[i - 1] == QLatin1Char(' ')))
            columns.push_back(i + 1);
    }
    return columns;
}

void expectGolden(const QString &relativePath, const QByteArray &bytes)
{
    if (!qEnvironmentVariableIsEmpty("PARVANE_UPDATE_GOLDEN")) {
        const QString path = QDir(testenv::dataFolder()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    expectMatchesGolden(relativePath, bytes);
}

void expectMatchesGolden(const QString &relativePath, const QByteArray &bytes)
{
    const QByteArray golden = readFile(QDir(testenv::dataFolder()).filePath(relativePath));
    ASSERT_FALSE(golden.isEmpty()) << relativePath.toStdString() << ": the golden copy is empty";
    if (golden == bytes)
        return;
    // Point at the first difference.
    qsizetype i = 0;
    while (i < golden.size() && i < bytes.size() && golden[i] == bytes[i])
        ++i;
    // Counts the newlines before the first differing byte. The message then shows up to 60 bytes
    // of each side, starting 20 bytes before it.
    const qsizetype lineNo = golden.left(i).count('\n') + 1;
    ADD_FAILURE() << relativePath.toStdString() << " differs from the golden copy at byte " << i << " (line "
                  << lineNo << "); sizes " << bytes.size() << " and " << golden.size() << "\nwritten: "
                  << bytes.mid(std::max<qsizetype>(0, i - 20), 60).toStdString()
                  << "\ngolden:  " << golden.mid(std::max<qsizetype>(0, i - 20), 60).toStdString();
}

FrenchLocale::FrenchLocale()
    : mPreviousQt(QLocale())
{
    // setlocale's returned string may be overwritten by the next call, so it is copied before the
    // locale changes.
    const char *current = std::setlocale(LC_ALL, nullptr);
    mPrevious = current ? current : "C";
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        std::setlocale(LC_ALL, "fr_FR.utf8");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

FrenchLocale::~FrenchLocale()
{
    std::setlocale(LC_ALL, mPrevious.c_str());
    QLocale::setDefault(mPreviousQt);
}

} // namespace writertest
