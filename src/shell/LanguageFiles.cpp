#include "shell/LanguageFiles.h"

#include "shell/QtTranslations.h"

#include "platform/FileExists.h"
#include "platform/ProgramFolder.h"
#include "text/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

QString LangFilePath;

namespace {

struct Translator {
    QString window;
    std::function<void()> translate;
};

std::vector<Translator> &translators()
{
    static std::vector<Translator> list;
    return list;
}

std::function<void()> &uploadUnloader()
{
    static std::function<void()> unload;
    return unload;
}

std::function<void(bool)> &languageMenuVisibility()
{
    static std::function<void(bool)> setVisible;
    return setVisible;
}

// The order in which a language switch translates the known windows.
const QStringList &knownWindowOrder()
{
    static const QStringList order = {
        QStringLiteral("frmCompensedResistanceSetting"), QStringLiteral("frmKOBCondensedReport"),
        QStringLiteral("frmProcessProgress"),            QStringLiteral("frmUploadDevice"),
        QStringLiteral("frmZEVBasicReport"),             QStringLiteral("frmAbout"),
        QStringLiteral("frmZEVVGraph"),                  QStringLiteral("frmMain"),
        QStringLiteral("frmGeneralSetting"),
    };
    return order;
}

} // namespace

QString TrimSpaceTab(const QString &text)
{
    static const QString blankTab = QStringLiteral(" \t");
    QString out = text;
    while (!out.isEmpty() && IsInStr(out.left(1), blankTab))
        out.remove(0, 1);
    while (!out.isEmpty() && IsInStr(out.right(1), blankTab))
        out.chop(1);
    return out;
}

bool IsInStr(const QString &part, const QString &whole)
{
    return whole.contains(part, Qt::CaseSensitive);
}

QString DecodeLangFileBytes(const QByteArray &bytes, const QString &filePath)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(data);
        if (!utf8.hasError())
            return text;
    }
    const bool polish = QFileInfo(filePath).fileName().contains(QLatin1String("polish"), Qt::CaseInsensitive);
    QStringDecoder legacy(polish ? "windows-1250" : "windows-1252");
    if (legacy.isValid())
        return legacy.decode(data);
    return QString::fromLatin1(data);
}

// The keys of one file with their values ("\n" already CR LF). The first
// line of a key counts, also when its value is empty. A file that cannot be
// read holds no keys.
QHash<QString, QString> ReadLangFile(const QString &filePath, bool *readable)
{
    QHash<QString, QString> values;
    if (readable)
        *readable = false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return values;
    file.close();
    if (readable)
        *readable = true;

    const QStringList lines = SplitLines(DecodeLangFileBytes(bytes, filePath));
    for (const QString &raw : lines) {
        const QString line = TrimBlanks(raw);
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        const QString key = TrimSpaceTab(line.left(comma));
        if (values.contains(key))
            continue;
        QString value = TrimSpaceTab(line.mid(comma + 1));
        value.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
        values.insert(key, value);
    }
    return values;
}

QString ReadLangFileValue(const QString &key, const QString &filePath)
{
    return ReadLangFile(filePath).value(TrimBlanks(key));
}

namespace {

std::filesystem::path fileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// What a file looked like when it was read: a file edited, replaced, made or
// removed since shows in its size or modification time. Plain stats of the
// file, without the time-zone work of QFileInfo's times.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};

    static FileStamp of(const QString &path)
    {
        FileStamp stamp;
        if (path.isEmpty())
            return stamp;
        const std::filesystem::path file = fileSystemPath(path);
        std::error_code error;
        stamp.size = std::filesystem::file_size(file, error);  // fails for a missing file or a folder
        if (error)
            return FileStamp();
        stamp.modified = std::filesystem::last_write_time(file, error);
        if (error)
            return FileStamp();
        stamp.exists = true;
        return stamp;
    }
    bool operator==(const FileStamp &) const = default;
};

// The texts of the selected language, from its file and its "oem-" file;
// the English file stands in for a language file that is missing or cannot
// be read. Read again when the language or the program folder changes, or
// when one of the files has changed on disk since it was read, so a language
// file edited, made or removed while the program runs takes effect at the
// next lookup.
struct LangTable {
    QString source;  // the language file and program folder the table was read for
    QString basePath, oemPath, englishPath;
    FileStamp baseStamp, oemStamp, englishStamp;
    QHash<QString, QString> base, oem, english;
};

LangTable &langTable()
{
    static LangTable table;
    return table;
}

QString fileBeside(const QString &name)
{
    return QDir(platform::programFolder()).filePath(name);
}

bool filesChangedSince(const LangTable &table)
{
    return FileStamp::of(table.basePath) != table.baseStamp || FileStamp::of(table.oemPath) != table.oemStamp ||
           (!table.englishPath.isEmpty() && FileStamp::of(table.englishPath) != table.englishStamp);
}

const LangTable &currentTable()
{
    LangTable &table = langTable();
    const QString source = LangFilePath + QLatin1Char('\n') + platform::programFolder();
    if (table.source == source && (LangFilePath.isEmpty() || !filesChangedSince(table)))
        return table;
    table = LangTable();
    table.source = source;
    if (LangFilePath.isEmpty())
        return table;
    // Stamps before reading: a change while reading shows at the next lookup.
    table.basePath = LangFilePath;
    table.baseStamp = FileStamp::of(table.basePath);
    bool baseReadable = false;
    table.base = ReadLangFile(table.basePath, &baseReadable);
    table.oemPath = fileBeside(QStringLiteral("oem-") + QFileInfo(LangFilePath).fileName());
    table.oemStamp = FileStamp::of(table.oemPath);
    if (FileExists(table.oemPath))
        table.oem = ReadLangFile(table.oemPath);
    // A key the language file lacks shows as itself; only a language file
    // that is missing or cannot be read gives way to the English file.
    const QString englishPath = fileBeside(QStringLiteral("en.lng"));
    if (!baseReadable && QFileInfo(englishPath) != QFileInfo(LangFilePath)) {
        table.englishPath = englishPath;
        table.englishStamp = FileStamp::of(englishPath);
        table.english = ReadLangFile(englishPath);
    }
    return table;
}

} // namespace

QString GetLangText(const QString &key)
{
    const QString wanted = TrimBlanks(key);
    const LangTable &table = currentTable();
    for (const QHash<QString, QString> *texts : {&table.oem, &table.base, &table.english}) {
        const QString value = texts->value(wanted);
        if (!value.isEmpty())
            return value;
    }
    return wanted;
}

void ReloadLanguageFiles()
{
    langTable() = LangTable();
}

QString GetLanguageFileName()
{
    if (LangFilePath.isEmpty())
        return QString();
    const QString name = QFileInfo(LangFilePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString LanguageFileOf(const QString &language)
{
    static const std::pair<const char *, const char *> files[] = {
        {"FRANCAIS", "fr.lng"}, {"ENGLISH", "en.lng"}, {"POLISH", "polish.lng"}};
    for (const auto &[name, file] : files)
        if (language == QLatin1String(name))
            return QString::fromLatin1(file);
    return QString();
}

void SetLanguage(const QString &language)
{
    QString file = LanguageFileOf(language);
    if (file.isEmpty() && LangFilePath.isEmpty())
        file = QStringLiteral("en.lng");
    if (!file.isEmpty())
        LangFilePath = QDir(platform::programFolder()).filePath(file);
    ReloadLanguageFiles();
    // Qt's own dialogs and buttons follow the language file in use.
    // An unknown language keeps the file, and so Qt's texts, of the one before.
    if (!LanguageFileOf(language).isEmpty())
        LoadQtTranslations(language);

    if (languageMenuVisibility())
        languageMenuVisibility()(false);

    // Known windows first, in their fixed order, then the others as
    // registered. A copy: a translator may register another window.
    std::vector<Translator> ordered;
    const std::vector<Translator> all = translators();
    for (const QString &name : knownWindowOrder())
        for (const Translator &t : all)
            if (t.window == name)
                ordered.push_back(t);
    for (const Translator &t : all)
        if (!knownWindowOrder().contains(t.window))
            ordered.push_back(t);
    for (const Translator &t : ordered)
        if (t.translate)
            t.translate();

    if (uploadUnloader())
        uploadUnloader()();

    if (languageMenuVisibility())
        languageMenuVisibility()(true);
}

void RegisterTranslator(const QString &windowName, std::function<void()> translate)
{
    for (Translator &t : translators()) {
        if (t.window == windowName) {
            t.translate = std::move(translate);
            return;
        }
    }
    translators().push_back({windowName, std::move(translate)});
}

void TranslateWindow(const QString &windowName)
{
    std::function<void()> translate;
    for (const Translator &t : translators())
        if (t.window == windowName)
            translate = t.translate;  // a copy: the translator may register others
    if (translate)
        translate();
}

void UnregisterTranslator(const QString &windowName)
{
    auto &list = translators();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->window == windowName) {
            list.erase(it);
            return;
        }
    }
}

void SetUploadWindowUnloader(std::function<void()> unload)
{
    uploadUnloader() = std::move(unload);
}

void SetLanguageMenuVisibility(std::function<void(bool)> setVisible)
{
    languageMenuVisibility() = std::move(setVisible);
}
