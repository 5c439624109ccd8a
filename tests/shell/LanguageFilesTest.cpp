/*
 * Tests the language-file reader and language selection. Parameter tables check ReadLangFileValue
 * on line ends, trimming, duplicate keys, escaped line breaks and encodings chosen by file name
 * and content. SetLanguage and GetLangText are then checked together. An oem- file overrides the
 * base file's non-empty values, and en.lng stands in only when the language file cannot be read. A
 * key that is missing or empty shows as the key itself, and files changed on disk are read again
 * at the next lookup. Each test builds its own LangFixture, which sets the program folder and
 * LangFilePath for that test alone.
 */
#include "CaseName.h"
#include "LangFixture.h"

#include "shell/LanguageFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <ostream>
#include <string>

namespace {

// One row per ReadLangFileValue case holds the raw file bytes, the key looked up and the value
// expected; name labels the instance.
struct LookupCase {
    const char *name;
    QByteArray file;
    const char *key;
    const char *expected;  // value ReadLangFileValue returns
};

// Printing only the name keeps failure messages free of the file bytes, which can be tens of
// thousands of characters.
void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.name;
}

class LangLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LangLookup, ReadsOneValue)
{
    // Each row gets a fresh folder, so the en.lng written for one row never reaches another.
    LangFixture fx;
    const LookupCase &c = GetParam();
    fx.write(QStringLiteral("en.lng"), c.file);
    EXPECT_EQ(ReadLangFileValue(QString::fromUtf8(c.key), fx.path(QStringLiteral("en.lng"))),
              QString::fromUtf8(c.expected))
        << c.name;
}

// "empty value" shows that an empty value on the first matching line is returned, not skipped for
// a later one. "comment-like lines" shows that no prefix marks a comment. "utf8 bom" shows that
// the mark is dropped before the first key.
INSTANTIATE_TEST_SUITE_P(
    Cases, LangLookup,
    ::testing::Values(
        LookupCase{"crlf", "a,1\r\nfrmMain.Caption,Main\r\nb,2\r\n", "frmMain.Caption", "Main"},
        LookupCase{"lf only", "a,1\nfrmMain.Caption,Main\nb,2\n", "frmMain.Caption", "Main"},
        LookupCase{"cr only", "a,1\rfrmMain.Caption,Main\rb,2\r", "frmMain.Caption", "Main"},
        LookupCase{"mixed ends", "a,1\rb,2\nfrmMain.Caption,Main\r\n", "frmMain.Caption", "Main"},
        LookupCase{"last line without end", "a,1\r\nfrmMain.Caption,Main", "frmMain.Caption", "Main"},
        LookupCase{"blanks and tabs", "   frmMain.Caption ,\tMain window   \r\n", "frmMain.Caption", "Main window"},
        LookupCase{"tab before key", "\t frmMain.Caption\t,Main\t \r\n", "frmMain.Caption", "Main"},
        LookupCase{"case differs", "frmmain.caption,Main\r\n", "frmMain.Caption", ""},
        LookupCase{"first duplicate wins", "k,first\r\nk,second\r\n", "k", "first"},
        LookupCase{"commas in value", "k,one, two,three\r\n", "k", "one, two,three"},
        LookupCase{"escaped line break", "k,line 1\\nline 2\\n\r\n", "k", "line 1\r\nline 2\r\n"},
        LookupCase{"only a line break", "k,\\n\r\n", "k", "\r\n"},
        LookupCase{"empty value", "k,\r\nk,later\r\n", "k", ""},
        LookupCase{"no comma ignored", "k value\r\nk,found\r\n", "k", "found"},
        LookupCase{"comment-like lines are lines", ";k,semi\r\n#k,hash\r\nk,plain\r\n", ";k", "semi"},
        LookupCase{"missing key", "a,1\r\n", "k", ""},
        LookupCase{"empty file", "", "k", ""},
        LookupCase{"key passed with blanks", "k,v\r\n", "  k ", "v"},
        LookupCase{"utf8 bom", "\xEF\xBB\xBFk,v\r\n", "k", "v"}),
    NameOfCase());

TEST(LangLookup, NoLimitOnLineLengthOrCommaPosition)
{
    LangFixture fx;
    // Both lookups must return all 70000 value characters, the first behind a 40000-character key,
    // so no fixed line buffer may cut the line.
    const QByteArray longKey(40000, 'x');
    const QByteArray longValue(70000, 'v');
    fx.write(QStringLiteral("en.lng"), longKey + "," + longValue + "\r\nshort," + longValue + "\r\n");
    EXPECT_EQ(ReadLangFileValue(QString::fromLatin1(longKey), fx.path(QStringLiteral("en.lng"))).size(), 70000);
    EXPECT_EQ(ReadLangFileValue(QStringLiteral("short"), fx.path(QStringLiteral("en.lng"))).size(), 70000);
}

TEST(LangLookup, EncodingsByFileAndContent)
{
    LangFixture fx;
    // "Zażółć" in Windows-1250 and in UTF-8; "Français" in Windows-1252.
    fx.write(QStringLiteral("polish.lng"), "k,Za\xBF\xF3\xB3\xE6\r\n");
    // polish.lng bytes that are not valid UTF-8 are read in the Polish code page; the same text
    // written as UTF-8 must read to the same string.
    EXPECT_EQ(ReadLangFileValue(QStringLiteral("k"), fx.path(QStringLiteral("polish.lng"))),
              QString::fromUtf8("Zażółć"));
    fx.write(QStringLiteral("polish.lng"), QString::fromUtf8("k,Zażółć\r\n").toUtf8());
    EXPECT_EQ(ReadLangFileValue(QStringLiteral("k"), fx.path(QStringLiteral("polish.lng"))),
              QString::fromUtf8("Zażółć"));
    // The oem- prefix keeps the language's code page, so oem-polish.lng is read like polish.lng.
    fx.write(QStringLiteral("oem-polish.lng"), "k,\xA3\xF3\x64\xBF\r\n");
    EXPECT_EQ(ReadLangFileValue(QStringLiteral("k"), fx.path(QStringLiteral("oem-polish.lng"))),
              QString::fromUtf8("Łódż"));
    fx.write(QStringLiteral("fr.lng"), "k,Fran\xE7" "ais \x80\r\n");
    // fr.lng that is not valid UTF-8 is read in Windows-1252, so the lone \x80 byte must become
    // the euro sign of the expected string.
    EXPECT_EQ(ReadLangFileValue(QStringLiteral("k"), fx.path(QStringLiteral("fr.lng"))),
              QString::fromUtf8("Français €"));
    fx.write(QStringLiteral("fr.lng"), QString::fromUtf8("k,Français €\r\n").toUtf8());
    EXPECT_EQ(ReadLangFileValue(QStringLiteral("k"), fx.path(QStringLiteral("fr.lng"))),
              QString::fromUtf8("Français €"));
}

TEST(LangLookup, TrimSpaceTabAndIsInStr)
{
    // Only blanks and tabs at the ends go, and the inner blank stays; an all-blank input gives an
    // empty string. IsInStr is case-sensitive.
    EXPECT_EQ(TrimSpaceTab(QStringLiteral(" \t a b \t ")), QStringLiteral("a b"));
    EXPECT_EQ(TrimSpaceTab(QStringLiteral(" \t ")), QString());
    EXPECT_TRUE(IsInStr(QStringLiteral("b"), QStringLiteral("abc")));
    EXPECT_FALSE(IsInStr(QStringLiteral("B"), QStringLiteral("abc")));
}

struct OemCase {
    const char *name;
    QByteArray base;
    QByteArray oem;  // empty: no oem file at all
    const char *expected;
};

void PrintTo(const OemCase &c, std::ostream *os)
{
    *os << c.name;
}

class LangOem : public ::testing::TestWithParam<OemCase> {};

TEST_P(LangOem, OverrideFileWinsWhenNotEmpty)
{
    LangFixture fx;
    const OemCase &c = GetParam();
    fx.write(QStringLiteral("fr.lng"), c.base);
    // Only a null array skips the file; an empty but non-null array would still write an empty oem
    // file.
    if (!c.oem.isNull())
        fx.write(QStringLiteral("oem-fr.lng"), c.oem);
    // The key passed to GetLangText carries blanks at both ends, showing that it is trimmed before
    // the lookup.
    SetLanguage(QStringLiteral("FRANCAIS"));
    EXPECT_EQ(GetLangText(QStringLiteral(" k ")), QString::fromUtf8(c.expected)) << c.name;
}

// An oem value wins only when it is not empty. The base file fills any gap, and a key missing or
// empty in both files shows as the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, LangOem,
    ::testing::Values(OemCase{"no oem file", "k,base\r\n", QByteArray(), "base"},
                      OemCase{"oem value wins", "k,base\r\n", "k,oem\r\n", "oem"},
                      OemCase{"oem empty value keeps base", "k,base\r\n", "k,\r\n", "base"},
                      OemCase{"oem lacks key keeps base", "k,base\r\n", "other,x\r\n", "base"},
                      OemCase{"base empty value, oem fills", "k,\r\n", "k,oem\r\n", "oem"},
                      OemCase{"empty value in both shows key", "k,\r\n", "k,\r\n", "k"},
                      OemCase{"missing in both shows key", "a,1\r\n", "b,2\r\n", "k"},
                      OemCase{"empty base file, oem value", "", "k,oem\r\n", "oem"},
                      OemCase{"empty base file, no oem", "", QByteArray(), "k"}),
    NameOfCase());

// A key missing, or empty in both the language file and its oem file, shows
// as itself, whatever the English file holds. The English file stands in
// only for a language file that is missing or cannot be read.
struct FallbackCase {
    const char *name;
    // Missing leaves no fr.lng at all; Folder puts a folder named fr.lng, so the name exists but
    // cannot be read as a file.
    enum { File, Missing, Folder } base;  // what stands at fr.lng
    QByteArray baseText;
    QByteArray oem;  // null: no oem file at all
    const char *expected;
};

void PrintTo(const FallbackCase &c, std::ostream *os)
{
    *os << c.name;
}

class LangFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(LangFallback, EnglishOnlyForALanguageFileThatCannotBeRead)
{
    LangFixture fx;
    const FallbackCase &c = GetParam();
    // en.lng always holds k, so the result "english" proves the fallback ran and the result "k"
    // proves it did not.
    fx.write(QStringLiteral("en.lng"), "k,english\r\nj,english j\r\n");
    if (c.base == FallbackCase::File) {
        fx.write(QStringLiteral("fr.lng"), c.baseText);
    } else if (c.base == FallbackCase::Folder) {
        ASSERT_TRUE(QDir(fx.folder()).mkdir(QStringLiteral("fr.lng")));
    }
    if (!c.oem.isNull())
        fx.write(QStringLiteral("oem-fr.lng"), c.oem);
    SetLanguage(QStringLiteral("FRANCAIS"));
    EXPECT_EQ(GetLangText(QStringLiteral(" k ")), QString::fromUtf8(c.expected));
}

// The row names become test names unchanged, so they must contain only letters, digits and
// underscores. "LanguageFileMissingOemEmpty" shows that an empty oem value falls through to
// English.
INSTANTIATE_TEST_SUITE_P(
    Cases, LangFallback,
    ::testing::Values(
        FallbackCase{"KeyMissing", FallbackCase::File, "j,fr j\r\n", QByteArray(), "k"},
        FallbackCase{"KeyEmpty", FallbackCase::File, "k,\r\n", QByteArray(), "k"},
        FallbackCase{"KeyEmptyInBothFiles", FallbackCase::File, "k,\r\n", "k,\r\n", "k"},
        FallbackCase{"KeyMissingFromBothFiles", FallbackCase::File, "j,fr j\r\n", "j,oem j\r\n", "k"},
        FallbackCase{"EmptyLanguageFile", FallbackCase::File, "", QByteArray(), "k"},
        FallbackCase{"KeyPresent", FallbackCase::File, "k,fr\r\n", QByteArray(), "fr"},
        FallbackCase{"LanguageFileMissing", FallbackCase::Missing, "", QByteArray(), "english"},
        FallbackCase{"LanguageFileUnreadable", FallbackCase::Folder, "", QByteArray(), "english"},
        FallbackCase{"LanguageFileMissingOemWins", FallbackCase::Missing, "", "k,oem\r\n", "oem"},
        FallbackCase{"LanguageFileMissingOemEmpty", FallbackCase::Missing, "", "k,\r\n", "english"}),
    [](const ::testing::TestParamInfo<FallbackCase> &info) { return std::string(info.param.name); });

TEST(LangSet, SelectsFileAndOverrideByLanguage)
{
    LangFixture fx;
    fx.write(QStringLiteral("polish.lng"), "k,polski\r\n");
    fx.write(QStringLiteral("oem-polish.lng"), "j,oem polski\r\n");
    fx.write(QStringLiteral("en.lng"), "k,english\r\nj,english j\r\n");
    fx.write(QStringLiteral("oem-en.lng"), "j,oem english\r\n");

    // k comes from polish.lng, while j exists only in oem-polish.lng, so the two lookups show base
    // and override read together.
    SetLanguage(QStringLiteral("POLISH"));
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("polish"));
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("polski"));
    EXPECT_EQ(GetLangText(QStringLiteral("j")), QStringLiteral("oem polski"));

    SetLanguage(QStringLiteral("ENGLISH"));
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("en"));
    EXPECT_EQ(GetLangText(QStringLiteral("j")), QStringLiteral("oem english"));

    // An unknown (or wrongly cased) name keeps the current file.
    SetLanguage(QStringLiteral("polish"));
    // The rejected name leaves "en" selected by the earlier call.
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("en"));

    // An edited file takes effect at the next lookup.
    fx.write(QStringLiteral("en.lng"), "k,edited\r\n");
    // No new SetLanguage call is needed: the edit shows because the file is checked again at this
    // lookup.
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("edited"));
}

// The texts are kept between lookups; a file edited, made or removed while
// the program runs takes effect at the next lookup all the same.
TEST(LangSet, FilesChangedOnDiskTakeEffectAtTheNextLookup)
{
    LangFixture fx;
    fx.write(QStringLiteral("fr.lng"), "k,avant\r\n");
    fx.write(QStringLiteral("en.lng"), "e,english\r\n");
    SetLanguage(QStringLiteral("FRANCAIS"));
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("avant"));
    EXPECT_EQ(GetLangText(QStringLiteral("e")), QStringLiteral("e"));  // not in the French file

    // Same size: only the modification time tells the edit.
    fx.write(QStringLiteral("fr.lng"), "k,apres\r\n");
    QFile edited(fx.path(QStringLiteral("fr.lng")));
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    // Moving the modification time 5 seconds ahead makes it differ from the first write's time,
    // even where timestamps are coarse.
    ASSERT_TRUE(edited.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    edited.close();
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("apres"));

    fx.write(QStringLiteral("oem-fr.lng"), "k,oem\r\n");
    // An oem file created after the language was set is picked up, and once removed the base value
    // returns.
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("oem"));
    fx.remove(QStringLiteral("oem-fr.lng"));
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("apres"));

    // The French file removed, the English file stands in for it, and an
    // edit of the English file shows too; the French file back, it is the
    // only one read again.
    fx.remove(QStringLiteral("fr.lng"));
    EXPECT_EQ(GetLangText(QStringLiteral("e")), QStringLiteral("english"));
    fx.write(QStringLiteral("en.lng"), "e,edited english\r\n");
    EXPECT_EQ(GetLangText(QStringLiteral("e")), QStringLiteral("edited english"));
    fx.write(QStringLiteral("fr.lng"), "k,apres\r\n");
    // With fr.lng back, e is no longer taken from English and shows as the key.
    EXPECT_EQ(GetLangText(QStringLiteral("e")), QStringLiteral("e"));
}

TEST(LangSet, UnknownNameWithNothingSelectedFallsBackToEnglish)
{
    LangFixture fx;
    fx.write(QStringLiteral("en.lng"), "k,english\r\n");
    // The fixture cleared LangFilePath, so no file is current; the unknown name then selects en.
    SetLanguage(QStringLiteral("KLINGON"));
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("en"));
    EXPECT_EQ(GetLangText(QStringLiteral("k")), QStringLiteral("english"));
}

TEST(LangSet, MissingBaseFileShowsKeysInsteadOfFailing)
{
    LangFixture fx;
    SetLanguage(QStringLiteral("FRANCAIS"));
    // With no language file and no English file, the lookup returns the key instead of an error.
    EXPECT_EQ(GetLangText(QStringLiteral("frmMain.Caption")), QStringLiteral("frmMain.Caption"));
}

TEST(LangSet, RunsTranslatorsInWindowOrderThenUnloadsUpload)
{
    LangFixture fx;
    fx.write(QStringLiteral("en.lng"), "k,v\r\n");
    QStringList calls;
    const QStringList names = {QStringLiteral("frmGeneralSetting"), QStringLiteral("frmZZOther"),
                               QStringLiteral("frmMain"), QStringLiteral("frmUploadDevice"),
                               QStringLiteral("frmAbout"), QStringLiteral("frmProcessProgress")};
    // The windows are registered in a different order from the expected calls, including the
    // unlisted frmZZOther, so the order seen comes from SetLanguage itself.
    for (const QString &n : names)
        RegisterTranslator(n, [&calls, n] { calls << n; });
    SetUploadWindowUnloader([&calls] { calls << QStringLiteral("unload upload"); });
    SetLanguageMenuVisibility([&calls](bool visible) {
        // The expected list shows the menu hidden before any translator runs and shown again after
        // the upload window is unloaded.
        calls << (visible ? QStringLiteral("menu shown") : QStringLiteral("menu hidden"));
    });

    SetLanguage(QStringLiteral("ENGLISH"));

    // Unregistering before the check means a failed expectation cannot leave callbacks holding
    // references to the local calls list.
    for (const QString &n : names)
        UnregisterTranslator(n);
    SetUploadWindowUnloader(nullptr);
    SetLanguageMenuVisibility(nullptr);

    const QStringList expected = {QStringLiteral("menu hidden"),        QStringLiteral("frmProcessProgress"),
                                  QStringLiteral("frmUploadDevice"),    QStringLiteral("frmAbout"),
                                  QStringLiteral("frmMain"),            QStringLiteral("frmGeneralSetting"),
                                  QStringLiteral("frmZZOther"),         QStringLiteral("unload upload"),
                                  QStringLiteral("menu shown")};
    EXPECT_EQ(calls, expected);
}

} // namespace
