#pragma once
// Small helpers of the tests of written files (the text-file class, the
// test-file writers, the uploads): reading a written file, the columns of its
// items, comparing it with a committed golden copy, and running under a
// French locale.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace writertest {

// The file's bytes; "<cannot read PATH>" when it cannot be read.
QByteArray readFile(const QString &path);

// The 1-based start columns of the blank-separated items of a line.
std::vector<int> itemColumns(const QString &line);

// Compares bytes with tests/data/<relativePath>. With the environment
// variable PARVANE_UPDATE_GOLDEN set, writes them there instead (then check
// the new file by hand before committing it).
void expectGolden(const QString &relativePath, const QByteArray &bytes);
// The same comparison, never writing the golden copy: for tests whose output
// must come out as another test's golden file.
void expectMatchesGolden(const QString &relativePath, const QByteArray &bytes);

// For its lifetime: the C library's locale set to French when the system has
// it, and Qt's default locale French in any case (decimal comma).
class FrenchLocale
{
public:
    FrenchLocale();
    ~FrenchLocale();
    FrenchLocale(const FrenchLocale &) = delete;
    FrenchLocale &operator=(const FrenchLocale &) = delete;

private:
    std::string mPrevious;
    QLocale mPreviousQt;
};

} // namespace writertest
