// Content of the shipped language files (en.lng, fr.lng, polish.lng beside the
// executable): same keys in all three, no duplicates, no empty texts, every key
// the program's sources look up present, the bytes in the expected encoding
// with CR LF.
//
// The files are read here with a small parser of the language-file format: a
// line ends at CR LF or a lone CR; blanks are removed from both ends of the
// line; the first comma separates key and value; key and value lose blanks and
// tabs at both ends; "\n" in a value stands for a line break.

#include "TestEnvironment.h"

#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

namespace {

struct LangEntry {
    QString key;
    QString value;
    int line = 0;
};

struct LangFile {
    QString name;
    QByteArray bytes;
    QString text;
    bool decodedCleanly = false;
    QList<LangEntry> entries;
    QStringList linesWithoutComma;
    QMap<QString, QString> values; // first occurrence wins, as in the program
};

QString trimBlanksAndTabs(QString s)
{
    while (!s.isEmpty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove(0, 1);
    while (!s.isEmpty() && (s.back() == u' ' || s.back() == u'\t'))
        s.chop(1);
    return s;
}

QString trimBlanks(QString s)
{
    while (!s.isEmpty() && s.front() == u' ')
        s.remove(0, 1);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

// Splits at CR LF or a lone CR; a lone LF stays part of the line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            lines.append(current);
            current.clear();
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

LangFile readLangFile(const QString &fileName, const char *encoding)
{
    LangFile f;
    f.name = fileName;
    QFile file(QDir(testenv::binFolder()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return f;
    f.bytes = file.readAll();
    QStringDecoder decoder(encoding);
    f.text = decoder(f.bytes);
    f.decodedCleanly = decoder.isValid() && !decoder.hasError();

    const QStringList lines = splitLines(f.text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = trimBlanks(lines.at(i));
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0) {
            if (!line.isEmpty())
                f.linesWithoutComma.append(line);
            continue;
        }
        LangEntry e;
        e.key = trimBlanksAndTabs(line.left(comma));
        e.value = trimBlanksAndTabs(line.mid(comma + 1)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        e.line = i + 1;
        f.entries.append(e);
        if (!f.values.contains(e.key))
            f.values.insert(e.key, e.value);
    }
    return f;
}

const LangFile &english()
{
    static const LangFile f = readLangFile(QStringLiteral("en.lng"), "windows-1252");
    return f;
}
const LangFile &french()
{
    static const LangFile f = readLangFile(QStringLiteral("fr.lng"), "windows-1252");
    return f;
}
const LangFile &polish()
{
    static const LangFile f = readLangFile(QStringLiteral("polish.lng"), "UTF-8");
    return f;
}
QList<const LangFile *> allFiles()
{
    return {&english(), &french(), &polish()};
}

// ---------------------------------------------------------------- the keys the code looks up
//
// Found by reading the program's sources (src/ and app/):
// - a key handed whole to a lookup: LangText("..."), GetLangText(QStringLiteral("...")), and the title
//   key handed to WindowToTranslate<...>("...");
// - any other string of the code that has the form of a key: a window or module name ("frm...",
//   "fnc...") or a name the language files use before their first dot, then a dot and the rest of
//   the key (letters, digits, "_" and dots). These are the keys kept in tables and the keys a
//   function returns for its caller to look up.
// A string joined to another with "+" is a piece of a key built at run time, not a key: such keys
// are listed by hand below.

struct SourceString {
    QString text;    // between the quotes, escapes as written
    QString before;  // the code before it on its line
    QString after;   // the code after it on its line
    QString where;   // file:line
};

// The string literals of one source file, outside comments.
QList<SourceString> stringLiterals(const QString &code, const QString &fileName)
{
    QList<SourceString> found;
    const qsizetype n = code.size();
    int line = 1;
    const auto lineStart = [&code](qsizetype at) { return at == 0 ? 0 : code.lastIndexOf(u'\n', at - 1) + 1; };
    const auto lineEnd = [&code, n](qsizetype at) {
        const qsizetype end = code.indexOf(u'\n', at);
        return end < 0 ? n : end;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < n ? code.at(i + 1) : QChar();
        if (c == u'\n') {
            ++line;
        } else if (c == u'/' && next == u'/') {
            i = lineEnd(i) - 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += static_cast<int>(QStringView(code).mid(i, stop - i).count(u'\n'));
            i = stop - 1;
        } else if (c == u'R' && next == u'"' && (i == 0 || !(code.at(i - 1).isLetterOrNumber() || code.at(i - 1) == u'_'))) {
            // A raw string: R"delimiter( ... )delimiter".
            const qsizetype open = code.indexOf(u'(', i + 2);
            if (open < 0)
                break;
            const QString close = u')' + code.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = code.indexOf(close, open + 1);
            const qsizetype stop = end < 0 ? n : end + close.size();
            line += static_cast<int>(QStringView(code).mid(i, stop - i).count(u'\n'));
            i = stop - 1;
        } else if (c == u'\'') {
            if (i > 0 && code.at(i - 1).isLetterOrNumber())
                continue;  // a digit separator (1'000)
            qsizetype j = i + 1;
            while (j < n && code.at(j) != u'\'' && code.at(j) != u'\n')
                j += code.at(j) == u'\\' ? 2 : 1;
            i = j;
        } else if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n && code.at(j) != u'"' && code.at(j) != u'\n')
                j += code.at(j) == u'\\' ? 2 : 1;
            const qsizetype from = lineStart(i);
            const qsizetype to = lineEnd(qMin(j, n - 1));
            found.append({code.mid(i + 1, j - i - 1), code.mid(from, i - from), code.mid(j + 1, to - j - 1),
                          fileName + u':' + QString::number(line)});
            i = j;
        }
    }
    return found;
}

struct KeyScan {
    QMap<QString, QString> keys;  // each key with the first place it is written
    int handedToLangText = 0, handedToGetLangText = 0, windowTitles = 0, writtenElsewhere = 0, files = 0;
};

KeyScan scanSourcesForKeys(const QSet<QString> &familiesOfTheFiles)
{
    static const QRegularExpression langText(QStringLiteral("(^|[^\\w])LangText\\(\\s*$"));
    static const QRegularExpression getLangText(QStringLiteral("GetLangText\\(\\s*QStringLiteral\\(\\s*$"));
    static const QRegularExpression windowTitle(QStringLiteral("WindowToTranslate<\\s*\\w+\\s*>\\(\\s*$"));
    static const QRegularExpression keyForm(QStringLiteral("^([A-Za-z]\\w*)\\.[\\w.]*$"));
    static const QRegularExpression closes(QStringLiteral("^\\s*\\)"));
    static const QRegularExpression closesTwice(QStringLiteral("^\\s*\\)\\s*\\)"));
    static const QRegularExpression joinedAfter(QStringLiteral("^\\s*(\\)\\s*)?\\+"));
    static const QRegularExpression joinedBefore(QStringLiteral("\\+\\s*(QStringLiteral\\(|QLatin1String\\()?\\s*$"));

    KeyScan scan;
    const QDir root(QStringLiteral(PARVANE_SOURCE_DIR));
    for (const QString &folder : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << path.toStdString();
                continue;
            }
            ++scan.files;
            const QString code = QString::fromUtf8(file.readAll());
            for (const SourceString &s : stringLiterals(code, root.relativeFilePath(path))) {
                QString key;
                if (langText.match(s.before).hasMatch() && closes.match(s.after).hasMatch()) {
                    ++scan.handedToLangText;
                    key = s.text.trimmed();
                } else if (getLangText.match(s.before).hasMatch() && closesTwice.match(s.after).hasMatch()) {
                    ++scan.handedToGetLangText;
                    key = s.text.trimmed();
                } else if (windowTitle.match(s.before).hasMatch() && closes.match(s.after).hasMatch()) {
                    ++scan.windowTitles;
                    key = s.text.trimmed();
                } else if (const QRegularExpressionMatch form = keyForm.match(s.text); form.hasMatch()) {
                    const QString family = form.captured(1);
                    if (!family.startsWith(QLatin1String("frm")) && !family.startsWith(QLatin1String("fnc"))
                        && !familiesOfTheFiles.contains(family))
                        continue;
                    if (joinedAfter.match(s.after).hasMatch() || joinedBefore.match(s.before).hasMatch())
                        continue;  // a piece of a key built at run time
                    ++scan.writtenElsewhere;
                    key = s.text;
                } else {
                    continue;
                }
                if (!scan.keys.contains(key))
                    scan.keys.insert(key, s.where);
            }
        }
    }
    return scan;
}

// Keys the code builds at run time from pieces, which the scan cannot find
// whole: the instrument type in the upload texts ("DeviceType." and the
// type, none for an unknown instrument), and the captions of the header
// fields of the two ZEV windows (the window, ".lbTexte", the field,
// ".Caption"; the V-graph has no compensated temperature).
QStringList keysBuiltAtRunTime()
{
    QStringList keys = {QStringLiteral("DeviceType.KOB"), QStringLiteral("DeviceType.ZEV"),
                        QStringLiteral("DeviceType.")};
    const char *const fields[] = {"FileName",        "Date",        "InstrumentSN", "Company",
                                  "Designator",      "XFRSerialNumber", "Temperature", "Station",
                                  "Manufacturer",    "Operator",    "Notes"};
    for (const QString &form : {QStringLiteral("frmZEVBasicReport"), QStringLiteral("frmZEVVGraph")})
        for (const char *field : fields)
            keys << form + QStringLiteral(".lbTexte") + QLatin1String(field) + QStringLiteral(".Caption");
    keys << QStringLiteral("frmZEVBasicReport.lbTexteCompensedTemp.Caption");
    return keys;
}

} // namespace

TEST(LanguageFilesContent, FilesAreCrLfTextInTheirEncoding)
{
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        ASSERT_FALSE(f->bytes.isEmpty()) << "missing or empty beside the executable";
        EXPECT_TRUE(f->decodedCleanly);
        EXPECT_FALSE(f->bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark would become part of the first key";
        EXPECT_TRUE(f->bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i < f->bytes.size(); ++i) {
            const char c = f->bytes.at(i);
            if (c == '\n') {
                ASSERT_TRUE(i > 0 && f->bytes.at(i - 1) == '\r') << "lone LF at byte " << i;
            }
            if (c == '\r') {
                ASSERT_TRUE(i + 1 < f->bytes.size() && f->bytes.at(i + 1) == '\n') << "lone CR at byte " << i;
            }
            ASSERT_NE(c, '\t') << "tab at byte " << i;
            ASSERT_NE(c, '\0') << "NUL at byte " << i;
        }
        EXPECT_TRUE(f->linesWithoutComma.isEmpty()) << f->linesWithoutComma.join(u'|').toStdString();
    }
    // French is 8-bit Windows-1252 text, Polish UTF-8: check the bytes of an
    // accented letter in each.
    EXPECT_TRUE(english().bytes.contains("(\xB0" "C)")) << "° as the Windows-1252 byte 0xB0";
    EXPECT_TRUE(french().bytes.contains("\xC0 propos")) << "À as the Windows-1252 byte 0xC0";
    EXPECT_TRUE(polish().bytes.contains("J\xC4\x99zyk")) << "ę as UTF-8";

    // The reader takes a file that is valid UTF-8 as UTF-8 and falls back to
    // the 8-bit code page otherwise: the Windows-1252 files must not pass for
    // UTF-8, or their accented letters would be misread.
    for (const LangFile *f : {&english(), &french()}) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString asUtf8 = utf8.decode(f->bytes);
        EXPECT_TRUE(utf8.hasError()) << f->name.toStdString() << " reads as UTF-8";
    }
}

TEST(LanguageFilesContent, SameKeysNoDuplicatesNoEmptyValues)
{
    QSet<QString> englishKeys;
    for (const LangEntry &e : english().entries)
        englishKeys.insert(e.key);

    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        QSet<QString> seen;
        for (const LangEntry &e : f->entries) {
            EXPECT_FALSE(seen.contains(e.key)) << "duplicate key " << e.key.toStdString() << " at line " << e.line;
            seen.insert(e.key);
            EXPECT_FALSE(e.value.isEmpty()) << "empty value for " << e.key.toStdString();
            EXPECT_FALSE(e.key.isEmpty()) << "empty key at line " << e.line;
            for (QChar c : e.key)
                EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << "key " << e.key.toStdString();
        }
        for (const QString &k : englishKeys)
            EXPECT_TRUE(seen.contains(k)) << "missing " << k.toStdString();
        for (const QString &k : seen)
            EXPECT_TRUE(englishKeys.contains(k)) << "not in en.lng: " << k.toStdString();
    }
}

TEST(LanguageFilesContent, EveryKeyTheProgramLooksUpIsPresent)
{
    QSet<QString> families;
    for (const LangEntry &e : english().entries)
        families.insert(e.key.section(u'.', 0, 0));
    KeyScan scan = scanSourcesForKeys(families);

    // The scan itself: it read the sources and found keys in each way the
    // code hands them over; a scan that finds nothing would pass anything.
    ASSERT_GT(scan.files, 0) << "no source found under " << PARVANE_SOURCE_DIR;
    EXPECT_GT(scan.handedToLangText, 0);
    EXPECT_GT(scan.handedToGetLangText, 0);
    EXPECT_GT(scan.windowTitles, 0);
    EXPECT_GT(scan.writtenElsewhere, 0);
    EXPECT_GE(scan.keys.size(), 100) << "the program shows far more texts than that";

    for (const QString &key : keysBuiltAtRunTime())
        if (!scan.keys.contains(key))
            scan.keys.insert(key, QStringLiteral("built at run time"));
    for (const LangFile *f : allFiles())
        for (auto it = scan.keys.cbegin(); it != scan.keys.cend(); ++it)
            EXPECT_FALSE(f->values.value(it.key()).isEmpty())
                << f->name.toStdString() << " lacks " << it.key().toStdString() << " (" << it.value().toStdString()
                << ")";
}

TEST(LanguageFilesContent, TextsThatOtherPartsOfTheProgramRelyOn)
{
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        // The version is appended directly to the welcome text, and blanks at
        // the end of a value are removed on reading: the text ends with "v".
        const QString welcome = f->values.value(QStringLiteral("frmMain.stBar1.Panels.Text.Welcome"));
        EXPECT_TRUE(welcome.endsWith(QStringLiteral(" v"))) << welcome.toStdString();
        // Saved ZEV test files carry the material text of the ZEV combo and are
        // recognised by it when opened again, in any language.
        EXPECT_EQ(f->values.value(QStringLiteral("frmZEVBasicReport.cbCompensation.Coper")),
                  QStringLiteral("Copper (TK=234.5)"));
        EXPECT_EQ(f->values.value(QStringLiteral("frmZEVBasicReport.cbCompensation.Aluminium")),
                  QStringLiteral("Alluminium (TK=225)"));
        // The KOB combo items keep their Tk values in every language.
        EXPECT_TRUE(f->values.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Coper"))
                        .endsWith(QStringLiteral("(TK=234.5)")));
        EXPECT_TRUE(f->values.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Aluminium"))
                        .endsWith(QStringLiteral("(TK=225)")));
        // The address is several lines, written with "\n" in the file.
        EXPECT_GE(f->values.value(QStringLiteral("frmAbout.lbAddress")).count(QStringLiteral("\r\n")), 3);
        // The count of files not uploaded goes where "%1" stands.
        EXPECT_EQ(f->values.value(QStringLiteral("frmUploadDevice.msgBox.NotFetched")).count(QStringLiteral("%1")), 1);
        EXPECT_EQ(f->values.value(QStringLiteral("frmUploadDevice.lbPrintMessage.FileNotSaved")).count(QStringLiteral("%1")), 1);
    }

    const QMap<QString, QString> &en = english().values;
    EXPECT_EQ(en.value(QStringLiteral("frmMain.mnUploadPcDevice.Caption")), QStringLiteral("Device --> PC"));
    EXPECT_EQ(en.value(QStringLiteral("frmMain.mnKOBFiles.Caption")), QStringLiteral("KOB  test Files"));
    EXPECT_EQ(en.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Coper")), QStringLiteral("Copper (TK=234.5)"));
    EXPECT_EQ(en.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Aluminium")),
              QStringLiteral("Alluminium (TK=225)"));
    EXPECT_EQ(en.value(QStringLiteral("frmZEVVGraph.lbCurrent")), QStringLiteral("Tap#"));
    EXPECT_EQ(en.value(QStringLiteral("frmProcessProgress.lbTexteStatus.Caption")), QStringLiteral("Process in Progress"));

    EXPECT_EQ(french().values.value(QStringLiteral("frmMain.mnuAbout.Caption")), QStringLiteral("À propos..."));
    EXPECT_EQ(french().values.value(QStringLiteral("frmUploadDevice.lbPrintMessage.FilesUploadSucces")),
              QStringLiteral("Fichiers transférés avec succès"));
    EXPECT_EQ(polish().values.value(QStringLiteral("frmMain.mnLangue.Caption")), QStringLiteral("Język"));
    EXPECT_EQ(polish().values.value(QStringLiteral("frmZEVBasicReport.lbTexteCHANA.Caption")), QStringLiteral("KANAŁ A"));
}

// The program's own lookup reads the shipped files to the same texts, in
// every language (Polish detected as UTF-8, the others as Windows-1252).
TEST(LanguageFilesContent, ProgramLookupReadsEveryKeyOfTheShippedFiles)
{
    const QString savedPath = LangFilePath;
    platform::setProgramFolder(testenv::binFolder());
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        LangFilePath = QDir(testenv::binFolder()).filePath(f->name);
        for (const LangEntry &e : f->entries)
            EXPECT_EQ(GetLangText(e.key), f->values.value(e.key)) << e.key.toStdString();
        // Two keys are looked up with a trailing blank.
        EXPECT_EQ(GetLangText(QStringLiteral("frmGeneralSetting.MessageBox_NoDirData.Caption ")),
                  f->values.value(QStringLiteral("frmGeneralSetting.MessageBox_NoDirData.Caption")));
        EXPECT_EQ(GetLangText(QStringLiteral("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption ")),
                  f->values.value(QStringLiteral("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption")));
    }
    EXPECT_EQ(GetLangText(QStringLiteral("frmMain.mnLangue.Caption")), QStringLiteral("Język"));
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("polish"));
    LangFilePath = savedPath;
    platform::setProgramFolder(QString());
}
