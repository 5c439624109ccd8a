#pragma once
// Trace texts of the serial link: bytes and port names as readable text for
// the log, and the logging category the link writes to.
//
// Every frame sent and every chunk received is written to the category
// "parvane.link" as a debug line, with the bytes in printable form; so are
// the steps of opening a port. Debug lines are off unless switched on:
//
//     QT_LOGGING_RULES="parvane.link.debug=true" ./run
//
// Information lines (why a port was skipped, a line that went away) are on.
//
// Printable form: each character is kept when it is printable (see
// isPrintable) and otherwise written as "\x" and two upper-case hexadecimal
// digits of its code in the program's code page (text/CodePage.h), so "G",
// "P", line feed reads "GP\x0A".

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// True when the code of the first character of `s` in the program's code
// page is 32 to 126 or 128 to 255; false for 0 to 31 and 127, and for an
// empty text. A character outside the code page stands for "?" there, so it
// is printable.
bool isPrintable(const QString &s);

// `s` itself when it has 2 or more characters; otherwise `s` with "0" in
// front up to 2 characters: "" gives "00", "A" gives "0A", "ABC" stays "ABC".
QString formatHex(const QString &s);

// `s` with every character that is not printable written as "\x" and
// formatHex of the upper-case hexadecimal form of its code in the program's
// code page.
QString toPrintable(const QString &s);

// One character per byte, the byte's character in the program's code page
// (every byte has one, so nothing is lost).
QString bytearraytostring(const QByteArray &ba);

// toPrintable(bytearraytostring(ba)).
QString toPrintableB(const QByteArray &ba);

// A diagnostic line about a port: `text`, one blank (the place of a number's
// sign), the port's name in printable form, then `tail`. For example
// PortLine("Port ", "/dev/ttyUSB0", " déjà ouvert") gives
// "Port  /dev/ttyUSB0 déjà ouvert".
QString PortLine(const QString &text, const QString &portName, const QString &tail = QString());

// The trace line of a frame for the instrument: "sent: " and the bytes in
// printable form, or "not sent: " when the port refused the write (closed,
// device gone).
QString SentTraceLine(const QByteArray &bytes, bool written = true);
// The trace line of a chunk received: "received: " and the bytes in printable
// form; when the first `notKept` bytes did not go on to the receive ring (a
// port being probed drops what comes before a reply), " [first N bytes not
// kept]" follows, or " [not kept]" when none did.
QString ReceivedTraceLine(const QByteArray &bytes, qsizetype notKept = 0);
