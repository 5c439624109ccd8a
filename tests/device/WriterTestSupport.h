#pragma once
// Small helpers of the test-file writer tests: reading a written file,
// comparing it with a committed golden copy, and running under a French
// locale.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <string>

namespace writertest {

QByteArray readFile(const QString &path);

// Compares bytes with tests/data/<relativePath>. With the environment
// variable PARVANE_UPDATE_GOLDEN set, writes them there instead (then check
// the new file by hand before committing it).
void expectGolden(const QString &relativePath, const QByteArray &bytes);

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
