// A language file as a translator may leave it (any bytes, any encoding,
// any line ends), with or without an oem override file, read through the
// program's lookup. Input: flags (bit 0: the Polish file, bit 1: an oem file
// too), base file length (2 bytes, big-endian), base file bytes, and the oem
// file's bytes to the end.

#include "FuzzInput.h"
#include "FuzzTargets.h"

#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace fuzz {

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFail("cannot write the scratch language file");
}

// Keys of the first lines that hold a comma, as a lookup would name them.
QStringList keysOf(const QString &text)
{
    QStringList keys;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0)
            keys << line.left(comma);
        if (keys.size() >= 4)
            break;
    }
    return keys;
}

void checkValue(const QString &value)
{
    // Lines end at CR, LF or CR LF, so the only line breaks a value holds
    // are the CR LF pairs its "\n" stand for.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\r'))
            FUZZ_EXPECT(i + 1 < value.size() && value[i + 1] == QLatin1Char('\n'), "a CR only before LF");
        if (value[i] == QLatin1Char('\n'))
            FUZZ_EXPECT(i > 0 && value[i - 1] == QLatin1Char('\r'), "a LF only after CR");
    }
}

} // namespace

int FuzzLanguageFile(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const QByteArray base = in.bytes(in.word());
    const QByteArray oem = in.rest();

    static const QString folder = [] {
        const QString path = QString::fromStdString(ScratchFolder()) + QStringLiteral("/lang");
        QDir().mkpath(path);
        return path;
    }();
    const QString name = flags & 1 ? QStringLiteral("polish.lng") : QStringLiteral("en.lng");
    const QString basePath = folder + QLatin1Char('/') + name;
    const QString oemPath = folder + QStringLiteral("/oem-") + name;
    writeFile(basePath, base);
    if (flags & 2)
        writeFile(oemPath, oem);
    else
        QFile::remove(oemPath);

    // Only the files written for this input: no English file behind a Polish one.
    if (flags & 1)
        QFile::remove(folder + QStringLiteral("/en.lng"));

    platform::setProgramFolder(folder);
    LangFilePath = basePath;
    ReloadLanguageFiles();

    const QString text = DecodeLangFileBytes(base, basePath);
    QStringList keys = keysOf(text);
    if (flags & 2)
        keys += keysOf(DecodeLangFileBytes(oem, oemPath));
    keys << QString() << QStringLiteral(" Missing key ") << QStringLiteral("\\n");

    for (const QString &key : keys) {
        const QString value = ReadLangFileValue(key, basePath);
        checkValue(value);
        const QString shown = GetLangText(key);
        checkValue(shown);
        if (!key.trimmed().isEmpty())
            FUZZ_EXPECT(!shown.isEmpty(), "a lookup never shows an empty text for a key");
        if (!value.isEmpty() && !(flags & 2))
            FUZZ_EXPECT(shown == value, "without an oem file the base file's value is shown");
    }
    FUZZ_EXPECT(GetLanguageFileName() == (flags & 1 ? QStringLiteral("polish") : QStringLiteral("en")),
                "the language is named after its file");

    platform::setProgramFolder(QString());
    LangFilePath.clear();
    ReloadLanguageFiles();
    return 0;
}

} // namespace fuzz
