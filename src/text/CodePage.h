#pragma once
// The ANSI code page of the program's text files: the test files the upload
// writes, the ZEV report's save, the files both reports read, and the 8-bit
// characters the instruments send (decoded in the page the files are written
// in, so that their bytes land in the files unchanged).
//
// The code page follows the system's locale: Windows-1250 for a Central
// European language (Polish, Czech, Slovak, Hungarian, Slovenian, Croatian,
// Romanian, Albanian, Bosnian, Serbian in Latin letters, Turkmen), as
// Windows gives them, Windows-1252 for any other. The conversion is done with
// fixed tables and does not depend on the codecs available at run time. The
// codes a page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98 in
// Windows-1250; 0x81, 0x8D, 0x8F, 0x90, 0x9D in Windows-1252) map to the C1
// control characters of the same value and back, so any byte survives a
// round trip in either page. The bytes the instruments write in both pages
// alike (ASCII, é ü ö Ö ° µ ...) read the same in both.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace codepage {

enum class CodePage { Windows1252, Windows1250 };

// "Windows-1252", "Windows-1250".
QString Name(CodePage page);

// The code page of a locale name as the C library reads it from the
// environment, language[_territory][.codeset][@modifier] ("pl_PL.UTF-8",
// "cs_CZ", "sr_RS@latin"): Windows-1250 for a Central European language,
// Windows-1252 for any other, "C", "POSIX" and the empty name included.
// Serbian takes Windows-1250 in Latin letters only ("@latin").
CodePage OfLocale(const QString &localeName);

// The locale name the C library takes for character types: LC_ALL, else
// LC_CTYPE, else LANG, the first that is set and not empty; empty when none
// is.
QString LocaleNameFromEnvironment();

// The code page of the program's text files: the one an Override sets while
// it lives, else that of the environment's locale (read at each call).
CodePage System();

// Sets the page System() gives while it lives (tests, and tools that show a
// given page); overrides nest.
class Override {
public:
    explicit Override(CodePage page);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

private:
    int m_previous;
};

// The character a byte stands for in the page.
QChar toChar(unsigned char byte, CodePage page);

// The byte of a character in the page; nothing when the page has none.
std::optional<char> byteOf(QChar ch, CodePage page);

// Whole texts, character by character; a character the page cannot hold is
// written "?" (one "?" for a character beyond 16 bits).
QString decode(const QByteArray &bytes, CodePage page = System());
QByteArray encode(const QString &text, CodePage page = System());

// The characters of a text that the page cannot hold, each once, in the
// order they first appear (a character beyond 16 bits whole).
QStringList CharactersOutside(const QString &text, CodePage page = System());

// Characters for a message, separated by blanks: each as itself when it is a
// letter, digit, punctuation mark or symbol, else by its number ("U+0301",
// "U+200B"); at most `most` of them, then "…".
QString CharactersForMessage(const QStringList &characters, int most = 40);

} // namespace codepage
