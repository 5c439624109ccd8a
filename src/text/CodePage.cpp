/*
 * Converts between bytes and UTF-16 text in two single-byte code pages through fixed 128-entry
 * tables for the bytes 0x80 to 0xFF, while a byte below 0x80 maps to the character of the same
 * value. toChar indexes the page's table and byteOf searches it, and decode, encode and
 * CharactersOutside apply these one character at a time. System takes the page from a process-wide
 * atomic that Override sets, else from the locale variables, read again at each call.
 * CharactersForMessage turns the list from CharactersOutside into one printable line.
 */
#include "text/CodePage.h"

#include <QSet>
#include <QtGlobal>

#include <atomic>

namespace codepage {

namespace {

// Characters of the bytes 0x80 to 0xFF; the undefined codes keep their value.
constexpr char16_t kWindows1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0-A7
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8-AF
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0-B7
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8-BF
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0-C7
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8-CF
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0-D7
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8-DF
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0-E7
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8-EF
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0-F7
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8-FF
};

// Indexed by byte - 0x80 like kWindows1252; byteOf takes the first index holding a character, so a
// value listed twice would always encode to the lower byte.
constexpr char16_t kWindows1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98-9F
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0-A7
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8-AF
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0-B7
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8-BF
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0-C7
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8-CF
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0-D7
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8-DF
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0-E7
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8-EF
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0-F7
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8-FF
};

// Any page but Windows1250 falls to kWindows1252, the same choice Name makes.
const char16_t *highTable(CodePage page)
{
    return page == CodePage::Windows1250 ? kWindows1250 : kWindows1252;
}

// The page set by the innermost Override, or -1.
std::atomic<int> g_override{-1};

// The languages Windows gives Windows-1250 (Serbian apart).
constexpr const char *kCentralEuropean[] = {"pl", "cs", "sk", "hu", "sl", "hr", "ro", "sq", "bs", "tk", "sh"};

} // namespace

QString Name(CodePage page)
{
    return page == CodePage::Windows1250 ? QStringLiteral("Windows-1250") : QStringLiteral("Windows-1252");
}

// The language is the text before the first '_', '.' or '@', and the modifier is everything after
// the first '@', both lowercased: "sr_RS.UTF-8@Latn" gives "sr" and "latn", hence Windows1250,
// while "sr@cyrillic" or "sr_RS" gives Windows1252.
CodePage OfLocale(const QString &localeName)
{
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end] != QLatin1Char('_') && localeName[end] != QLatin1Char('.')
           && localeName[end] != QLatin1Char('@'))
        ++end;
    const QString language = localeName.left(end).toLower();
    const qsizetype at = localeName.indexOf(QLatin1Char('@'));
    const QString modifier = at < 0 ? QString() : localeName.mid(at + 1).toLower();
    // Serbian is settled before the list because its page depends on the modifier, not on the
    // language alone.
    if (language == QLatin1String("sr"))
        return modifier == QLatin1String("latin") || modifier == QLatin1String("latn") ? CodePage::Windows1250
                                                                                        : CodePage::Windows1252;
    for (const char *code : kCentralEuropean) {
        if (language == QLatin1String(code))
            return CodePage::Windows1250;
    }
    return CodePage::Windows1252;
}

QString LocaleNameFromEnvironment()
{
    // A non-empty LC_ALL hides LC_CTYPE and LANG; an empty variable counts as unset and the next
    // one is tried.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

CodePage System()
{
    // The enum values are 0 and 1, so a live Override always reads 0 or more and -1 means none;
    // without one the environment is read anew, nothing is cached.
    const int set = g_override.load();
    if (set >= 0)
        return static_cast<CodePage>(set);
    return OfLocale(LocaleNameFromEnvironment());
}

// exchange installs the page and returns the one it replaces in one atomic step, and the
// destructor restores that, so nesting unwinds correctly when overrides end in reverse order of
// creation; the value is shared by all threads.
Override::Override(CodePage page)
    : m_previous(g_override.exchange(static_cast<int>(page)))
{
}

Override::~Override()
{
    g_override.store(m_previous);
}

QChar toChar(unsigned char byte, CodePage page)
{
    if (byte < 0x80)
        return QChar(char16_t(byte));
    return QChar(highTable(page)[byte - 0x80]);
}

std::optional<char> byteOf(QChar ch, CodePage page)
{
    const char16_t u = ch.unicode();
    if (u < 0x80)
        return char(u);
    // Linear search: a character at index i gives byte 0x80 + i, e.g. index 5 gives 0x85; no match
    // gives nullopt.
    const char16_t *table = highTable(page);
    for (int i = 0; i < 128; ++i) {
        if (table[i] == u)
            return char(0x80 + i);
    }
    return std::nullopt;
}

QString decode(const QByteArray &bytes, CodePage page)
{
    QString text;
    text.reserve(bytes.size());
    // The cast keeps bytes 0x80 and up from going negative where char is signed; each byte yields
    // one UTF-16 unit, so the reserve is exact.
    for (char b : bytes)
        text.append(toChar(static_cast<unsigned char>(b), page));
    return text;
}

QByteArray encode(const QString &text, CodePage page)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // The low half is skipped and only the high half is looked up, so the whole pair yields a
        // single byte.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // a character beyond 16 bits: one "?"
        bytes.append(byteOf(ch, page).value_or('?'));
    }
    return bytes;
}

QStringList CharactersOutside(const QString &text, CodePage page)
{
    QStringList outside;
    QSet<QString> seen;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString character(text[i]);
        // A surrogate pair is collected whole without a lookup, as the tables hold only 16-bit
        // characters; any other unit is kept only when byteOf finds no byte.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character += text[++i];
        else if (byteOf(text[i], page))
            continue;
        // seen drops repeats while the list keeps first-appearance order: for "a b a" with a and b
        // both outside, the result is a, b.
        if (!seen.contains(character)) {
            seen.insert(character);
            outside << character;
        }
    }
    return outside;
}

QString CharactersForMessage(const QStringList &characters, int most)
{
    QStringList shown;
    for (const QString &character : characters) {
        // The ellipsis is added only when a character remains after `most` are shown: with most 2,
        // three characters give "x y …", and most 0 gives the ellipsis alone.
        if (shown.size() == most) {
            shown << QStringLiteral("\u2026");
            break;
        }
        const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                                    : char32_t(character[0].unicode());
        switch (QChar::category(code)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            shown << character;
            break;
        default:
            // Marks, separators, controls, format and unassigned code points are shown by number
            // with at least four uppercase hex digits: 0x301 gives "U+0301", 0x1F600 gives
            // "U+1F600".
            shown << QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
            break;
        }
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace codepage
