// Trace texts of the serial link: printable bytes, the two-digit hex form,
// the lines about ports and frames, and the logging category being off
// unless switched on.

#include "ByteLists.h"
#include "device/link/LinkTrace.h"
#include "text/CodePage.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Turns the UTF-8 literals below into QStrings, so expected texts holding non-ASCII characters
// compare equal to what the trace functions return.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(LinkTrace, PrintableAreTheCodes32To126And128To255)
{
    // Pins the code page for this scope, because bytearraytostring decodes through it: under
    // Windows-1252, byte 0x80 comes back as the euro sign.
    const codepage::Override page(codepage::CodePage::Windows1252);
    for (int code = 0; code < 256; ++code) {
        const QString ch = bytearraytostring(QByteArray(1, static_cast<char>(code)));
        ASSERT_EQ(ch.size(), 1) << code;
        // Worked cases: code 31 is not printable, 32 (space) is, 127 is not, and 128 is. So the
        // range 128 to 159 counts as printable too.
        const bool expected = code >= 32 && code != 127;
        EXPECT_EQ(isPrintable(ch), expected) << code;
        // Only the first character counts.
        EXPECT_EQ(isPrintable(ch + QStringLiteral("A\n")), expected) << code;
    }
    // These cases call isPrintable on UTF-8 text directly. Empty text is not printable, and a
    // character the code page cannot hold still counts as printable.
    struct Case {
        const char *name;
        const char *s;
        bool printable;
    } const cases[] = {
        {"empty text", "", false},
        {"euro sign, 0x80 in Windows-1252", "\xE2\x82\xAC", true},
        {"e acute, 0xE9", "\xC3\xA9", true},
        {"outside Windows-1252 (stands for ?)", "\xC5\x82", true},
        {"line feed first", "\nAB", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPrintable(text(c.s)), c.printable) << c.name;
}

// formatHex pads on the left to two characters and leaves longer texts untouched; it does no
// conversion of its own.
TEST(LinkTrace, HexTextsAreAtLeastTwoCharacters)
{
    struct Case {
        const char *s;
        const char *expected;
    } const cases[] = {
        {"", "00"},       // empty: two zeros
        {"A", "0A"},      // one character: one zero in front
        {"7F", "7F"},     // two: unchanged
        {"ABC", "ABC"},   // three or more: unchanged
        {"1234", "1234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatHex(text(c.s)), text(c.expected)) << c.s;
}

// Bytes below 32, and byte 127, become a backslash, x and two uppercase hex digits; every other
// byte goes through the code page.
TEST(LinkTrace, PrintableFormWritesControlBytesAsHex)
{
    const codepage::Override page(codepage::CodePage::Windows1252);
    struct Case {
        const char *name;
        QByteArray in;
        const char *expected;
    } const cases[] = {
        {"G, P, line feed", bytes({0x47, 0x50, 0x0A}), "GP\\x0A"},
        {"empty", QByteArray(), ""},
        {"identify frame", bytes({0x48, 0x50, 0xC9, 0xC9}), "HP\xC3\x89\xC3\x89"},  // 0xC9 is printable: É
        {"file header 0", bytes({0x48, 0x50, 0xD3, 0x00, 0xD3}), "HP\xC3\x93\\x00\xC3\x93"},
        {"NUL, CR LF, DEL, 0x1F", bytes({0x00, 0x0D, 0x0A, 0x7F, 0x1F}), "\\x00\\x0D\\x0A\\x7F\\x1F"},
        {"0x80 and 0xFF stay", bytes({0x80, 0xFF}), "\xE2\x82\xAC\xC3\xBF"},
        {"backslash itself stays", bytes({0x5C, 0x78}), "\\x"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toPrintableB(c.in), text(c.expected)) << c.name;
        // The byte form and the already-decoded string form must give the same text.
        EXPECT_EQ(toPrintable(bytearraytostring(c.in)), text(c.expected)) << c.name;
    }
    // One character per byte, every byte: the five codes Windows-1252 leaves
    // undefined too.
    QByteArray all;
    // Decoding all 256 bytes and counting 256 characters shows each byte maps to exactly one
    // QChar, with none dropped or merged.
    for (int code = 0; code < 256; ++code)
        all.append(static_cast<char>(code));
    EXPECT_EQ(bytearraytostring(all).size(), 256);
    // In Windows-1252, 0x81 and 0x8D have no character, and they come back as the QChar of the
    // same value.
    EXPECT_EQ(bytearraytostring(bytes({0x81, 0x8D})), QString(QChar(0x81)) + QChar(0x8D));

    // In the code page of a Central European system, the characters of that
    // page: 0xD2 is N with caron, 0x8D T with caron, 0x81 still undefined.
    const codepage::Override centralEuropean(codepage::CodePage::Windows1250);
    // Two overrides are alive here, and the later one, Windows-1250, decides the decoding.
    EXPECT_EQ(toPrintableB(bytes({0x48, 0x50, 0xD2, 0x00, 0xD2})), text("HP\xC5\x87\\x00\xC5\x87"));
    EXPECT_EQ(bytearraytostring(bytes({0x81, 0x8D})), QString(QChar(0x81)) + QChar(0x0164));
    EXPECT_EQ(bytearraytostring(all).size(), 256);
}

// PortLine puts one space between the prefix and the name, so a prefix ending in a space gives two
// spaces. ReceivedTraceLine's second argument counts the leading bytes not kept: a count equal to
// the chunk size gives "[not kept]", and a smaller count gives "[first N bytes not kept]".
TEST(LinkTrace, LinesAboutPortsAndFrames)
{
    const codepage::Override page(codepage::CodePage::Windows1252);
    struct Case {
        const char *name;
        QString line;
        const char *expected;
    } const cases[] = {
        {"already open", PortLine(QStringLiteral("Port "), QStringLiteral("/dev/ttyUSB0"), text(" d\xC3\xA9j\xC3\xA0 ouvert")),
         "Port  /dev/ttyUSB0 d\xC3\xA9j\xC3\xA0 ouvert"},
        {"setup step", PortLine(QStringLiteral("About to setup port "), QStringLiteral("/dev/pts/3")),
         "About to setup port  /dev/pts/3"},
        {"control character in a name", PortLine(QStringLiteral("Cannot open port "), QStringLiteral("/dev/a\nb")),
         "Cannot open port  /dev/a\\x0Ab"},
        {"frame sent", SentTraceLine(bytes({0x48, 0x50, 0xD2, 0xD2})), "sent: HP\xC3\x92\xC3\x92"},
        {"frame not sent", SentTraceLine(bytes({0x48, 0x50, 0xCC, 0xCC}), false), "not sent: HP\xC3\x8C\xC3\x8C"},
        {"chunk kept", ReceivedTraceLine(bytes({0x47, 0x50, 0x6A, 0x05, 0x6F})), "received: GPj\\x05o"},
        {"noise before a reply", ReceivedTraceLine(bytes({0xFF, 0x00, 0x47, 0x50}), 2),
         "received: \xC3\xBF\\x00GP [first 2 bytes not kept]"},
        {"chunk dropped", ReceivedTraceLine(bytes({0x00}), 1), "received: \\x00 [not kept]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.line, text(c.expected)) << c.name;
}

// By default the "parvane.link" category has debug off and info and warning on. Only a filter rule
// turns the frame traces on.
TEST(LinkTrace, FramesAreLoggedOnlyWhenSwitchedOn)
{
    // Clears the rules first, so rules set by other tests cannot change these defaults.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_STREQ(lcLink().categoryName(), "parvane.link");
    EXPECT_FALSE(lcLink().isDebugEnabled());
    EXPECT_TRUE(lcLink().isInfoEnabled());   // why a port was skipped
    EXPECT_TRUE(lcLink().isWarningEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("parvane.link.debug=true"));
    EXPECT_TRUE(lcLink().isDebugEnabled());
    // Clears the rules again, so that debug on does not leak into later tests.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcLink().isDebugEnabled());
}
