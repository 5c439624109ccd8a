// The code pages of the program's text files: both tables against the
// system's own converter (ICU through Qt), every byte through a round trip,
// the characters a page cannot hold, and the page a locale takes.

#include "text/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <optional>

namespace {

using codepage::CodePage;

// One page under test: the enum value given to the code under test, the name Qt's converters take
// for the same page, and the five bytes the tests treat as having no character of their own in
// that page.
struct PageCase {
    CodePage page;
    const char *icuName;
    // Exactly five entries per page; the 251 checked below is 256 minus these five, so changing
    // this list means changing that count too.
    unsigned char undefined[5];
};

// Both page loops go through this table, so a page added here is compared with Qt's converter and
// taken through the round trip with no further code.
const PageCase kPages[] = {
    {CodePage::Windows1252, "windows-1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    {CodePage::Windows1250, "windows-1250", {0x81, 0x83, 0x88, 0x90, 0x98}},
};

// A linear search over the five entries; the int byte from a 0..255 loop compares with the
// promoted unsigned char, so values above 127 match as well.
bool isUndefined(const PageCase &c, int byte)
{
    for (unsigned char u : c.undefined)
        if (u == byte)
            return true;
    return false;
}

// Sets an environment variable, or removes it for nullptr, for the life of
// the guard.
class EnvironmentGuard {
public:
    // Whether the variable existed and its old value are read before it is changed, so the
    // destructor can tell an unset variable from one set to an empty value.
    EnvironmentGuard(const char *name, const char *value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Puts back the state seen at construction: the old value, even an empty one, or no variable
    // at all. Guards declared one after another are destroyed in reverse, so several guards on
    // different names restore cleanly.
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer given to the constructor is kept as it is; the tests pass string literals, which
    // outlive every guard.
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};

} // namespace

// For each defined byte, the page's table must give the one character Qt's decoder gives, and
// encoding that character must give the bytes Qt's encoder gives.
TEST(CodePage, DefinedBytesAreTheSystemConvertersCharacters)
{
    for (const PageCase &c : kPages) {
        SCOPED_TRACE(c.icuName);
        QStringDecoder icu(c.icuName);
        // With no valid decoder every comparison would be meaningless, so the page stops here
        // instead of reporting 251 failures.
        ASSERT_TRUE(icu.isValid());
        int compared = 0;
        for (int byte = 0; byte < 256; ++byte) {
            if (isUndefined(c, byte))
                continue;
            const QString expected = icu.decode(QByteArray(1, char(byte)));
            // The decoded text is checked to be one UTF-16 unit before expected[0] is taken.
            ASSERT_EQ(expected.size(), 1) << byte;
            EXPECT_EQ(codepage::toChar(static_cast<unsigned char>(byte), c.page), expected[0]) << byte;
            // A fresh encoder for each byte keeps any state from one encode out of the next.
            QStringEncoder back(c.icuName);
            EXPECT_EQ(codepage::encode(expected, c.page), back.encode(expected)) << byte;
            ++compared;
        }
        // Catches a loop that skipped more bytes than the five listed.
        EXPECT_EQ(compared, 251);
    }
}

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    for (const PageCase &c : kPages) {
        SCOPED_TRACE(c.icuName);
        // All 256 bytes in order, undefined ones included, must decode to 256 characters, one per
        // byte, so that encoding them gives back exactly the input.
        const QString text = codepage::decode(all, c.page);
        ASSERT_EQ(text.size(), 256);
        EXPECT_EQ(codepage::encode(text, c.page), all);
        // Every character here came from the page itself, so none may be reported as outside it.
        EXPECT_TRUE(codepage::CharactersOutside(text, c.page).isEmpty());
        // An undefined byte is the C1 control character of its value.
        for (unsigned char u : c.undefined)
            EXPECT_EQ(codepage::toChar(u, c.page), QChar(char16_t(u))) << int(u);
    }
    // What the instruments write reads the same in both pages.
    const QString instrument = QStringLiteral("R\u00E9seau \u00FC\u00F6\u00D6 21 \u00B0C 12.3 \u00B5Ohm");
    // Each character of this text has the same byte in both pages, so the two encodings must
    // agree; the next check pins the bytes themselves.
    EXPECT_EQ(codepage::encode(instrument, CodePage::Windows1250),
              codepage::encode(instrument, CodePage::Windows1252));
    // The literal is split after \xB0 so the C of "C 12.3" is not read as another hex digit of
    // that escape.
    EXPECT_EQ(codepage::encode(instrument, CodePage::Windows1252), QByteArray("R\xE9seau \xFC\xF6\xD6 21 \xB0" "C 12.3 \xB5Ohm"));
}

TEST(CodePage, CharactersAPageCannotHold)
{
    // Mixes characters both pages hold, letters only Windows-1250 holds, a combining mark, a Greek
    // letter and a four-byte UTF-8 character that QString keeps as two UTF-16 units.
    const QString typed = QStringLiteral("\u0141\u00F3d\u017A-\u017Beran\u0301 \u0141 \u03A9 ") + QString::fromUtf8("\xF0\x9F\x94\x8C");
    const struct {
        CodePage page;
        QStringList outside;
        QByteArray bytes;
    } cases[] = {
        {CodePage::Windows1252,
         {QStringLiteral("\u0141"), QStringLiteral("\u017A"), QStringLiteral("\u017B"), QStringLiteral("\u0301"),
          QStringLiteral("\u03A9"), QString::fromUtf8("\xF0\x9F\x94\x8C")},
         QByteArray("?\xF3" "d?-?eran? ? ? ?")},
        {CodePage::Windows1250,
         {QStringLiteral("\u0301"), QStringLiteral("\u03A9"), QString::fromUtf8("\xF0\x9F\x94\x8C")},
         QByteArray("\xA3\xF3" "d\x9F-\xAF" "eran? \xA3 ? ?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(codepage::Name(c.page).toStdString());
        // Each character is listed once, in order of first appearance: Ł occurs twice in the text
        // but appears once in the list.
        EXPECT_EQ(codepage::CharactersOutside(typed, c.page), c.outside);
        // Each character the page lacks becomes one '?', the two-unit character included, so in
        // Windows-1252 the text's 17 characters give 17 bytes.
        EXPECT_EQ(codepage::encode(typed, c.page), c.bytes);
    }
    // byteOf answers for a single character and gives std::nullopt when the page has no byte for
    // it.
    EXPECT_EQ(codepage::byteOf(QChar(0x0080), CodePage::Windows1252), std::nullopt);  // 0x80 is the euro sign
    EXPECT_EQ(codepage::byteOf(QChar(0x20AC), CodePage::Windows1250), std::optional<char>('\x80'));
}

// The page follows the language of the locale name, in any letter case; a Latin script modifier
// moves Serbian to Windows-1250, the encoding part after the point is ignored, and an unknown,
// empty or C locale falls back to Windows-1252.
TEST(CodePage, TheLocaleDecidesThePage)
{
    const std::pair<const char *, CodePage> names[] = {
        {"pl_PL.UTF-8", CodePage::Windows1250}, {"cs_CZ.UTF-8", CodePage::Windows1250},
        {"sk_SK", CodePage::Windows1250},       {"hu_HU.ISO-8859-2", CodePage::Windows1250},
        {"sl_SI.UTF-8", CodePage::Windows1250}, {"hr_HR.UTF-8", CodePage::Windows1250},
        {"ro_RO.UTF-8", CodePage::Windows1250}, {"sq_AL.UTF-8", CodePage::Windows1250},
        {"bs_BA.UTF-8", CodePage::Windows1250}, {"sr_RS@latin", CodePage::Windows1250},
        {"sr_ME.UTF-8@Latin", CodePage::Windows1250}, {"tk_TM.UTF-8", CodePage::Windows1250},
        {"PL_pl", CodePage::Windows1250},       {"pl", CodePage::Windows1250},
        {"sr_RS.UTF-8", CodePage::Windows1252},  // Cyrillic letters
        {"fr_FR.UTF-8", CodePage::Windows1252}, {"de_DE@euro", CodePage::Windows1252},
        {"en_US.UTF-8", CodePage::Windows1252}, {"C.UTF-8", CodePage::Windows1252},
        {"C", CodePage::Windows1252},           {"POSIX", CodePage::Windows1252},
        {"", CodePage::Windows1252},            {"plt_XX", CodePage::Windows1252},
    };
    // "plt_XX" must give Windows-1252, so "pl" is matched as a whole language code and not as a
    // prefix.
    for (const auto &[name, page] : names)
        EXPECT_EQ(codepage::OfLocale(QString::fromLatin1(name)), page) << name;
}

// As the C library takes the locale of character types: LC_ALL, then
// LC_CTYPE, then LANG, an empty value counting as none; an override wins.
TEST(CodePage, TheSystemsLocaleComesFromTheEnvironmentLikeTheCLibrarys)
{
    const struct {
        const char *all, *ctype, *lang;
        CodePage page;
    } cases[] = {
        {nullptr, nullptr, "pl_PL.UTF-8", CodePage::Windows1250},
        {nullptr, "fr_FR.UTF-8", "pl_PL.UTF-8", CodePage::Windows1252},
        {"cs_CZ.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", CodePage::Windows1250},
        {"", "", "hu_HU.UTF-8", CodePage::Windows1250},
        {"C", "pl_PL.UTF-8", "pl_PL.UTF-8", CodePage::Windows1252},
        {nullptr, nullptr, nullptr, CodePage::Windows1252},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " + (c.lang ? c.lang : "-"));
        // These guards are destroyed in reverse order at the end of each pass, so no case's
        // environment leaks into the next case or into other tests.
        const EnvironmentGuard all("LC_ALL", c.all);
        const EnvironmentGuard ctype("LC_CTYPE", c.ctype);
        const EnvironmentGuard lang("LANG", c.lang);
        // In the fourth case LC_ALL and LC_CTYPE are set but empty, so LANG decides; in the fifth
        // LC_ALL is "C", which is not empty and so wins over the Polish values below it.
        EXPECT_EQ(codepage::System(), c.page);
        {
            // While an Override lives, System returns its page whatever the environment says;
            // overrides nest, the inner one winning until it is destroyed and the outer one then
            // coming back.
            const codepage::Override page(CodePage::Windows1250);
            EXPECT_EQ(codepage::System(), CodePage::Windows1250);
            {
                const codepage::Override inner(CodePage::Windows1252);
                EXPECT_EQ(codepage::System(), CodePage::Windows1252);
            }
            EXPECT_EQ(codepage::System(), CodePage::Windows1250);
        }
        // Once the last override is gone, the environment decides again.
        EXPECT_EQ(codepage::System(), c.page);
    }
}

// A message names each character as itself, or by its number when it would
// not show (a combining mark, a space or format character), and at most the
// number asked for.
TEST(CodePage, CharactersForAMessage)
{
    const QStringList characters = {QStringLiteral("\u0141"), QStringLiteral("\u0301"), QStringLiteral("\u200B"),
                                    QStringLiteral("\u3000"), QStringLiteral("\u20BD"),
                                    QString::fromUtf8("\xF0\x9F\x94\x8C"), QString::fromUtf8("\xF0\x9D\x85\xA5")};
    // Entries are joined by single spaces; the combining mark and the two blanks are named by
    // number, while the last entry, made of two UTF-16 units, is named by its whole code point
    // with five hex digits.
    EXPECT_EQ(codepage::CharactersForMessage(characters),
              QStringLiteral("\u0141 U+0301 U+200B U+3000 \u20BD ") + QString::fromUtf8("\xF0\x9F\x94\x8C")
                  + QStringLiteral(" U+1D165"));
    QStringList many;
    // Builds 45 one-character strings, U+0100 to U+012C.
    for (char16_t c = 0x0100; c < 0x0100 + 45; ++c)
        many << QString(QChar(c));
    const QString shown = codepage::CharactersForMessage(many);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u0100 \u0101 ")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\u0127 \u2026")));
    // U+0100 to U+0127 is 40 characters: 39 spaces between them plus one before the ellipsis make
    // 40, so 40 are shown and the other five become the single ellipsis.
    EXPECT_EQ(shown.count(QLatin1Char(' ')), 40);
    // An empty list gives an empty string, not a lone ellipsis.
    EXPECT_EQ(codepage::CharactersForMessage({}), QString());
}
