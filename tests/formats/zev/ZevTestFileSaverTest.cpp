// The save's writer: line layout, empty cells and blanks, number
// normalisation, copy names and the all-or-nothing write.

#include "ZevFileFixtures.h"

#include "formats/zev/ZevTestFileSaver.h"
#include "text/CFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Only the number in front of the first blank is rewritten: ".5" becomes "0.5", "012.340" becomes
// "12.34", "1e3" becomes "1000" and "1.50" becomes "1.5", and the rest of the text follows
// unchanged. A text whose first blank-free part is no number, such as "12.3mOhm", "OFF" or "---",
// comes back as it was, and so does an empty string.
TEST(ZevTestFileSaver, FormatLeadingZeroValue)
{
    const std::pair<const char *, const char *> cases[] = {
        {".5 mOhm", "0.5 mOhm"},    {"012.340 mOhm", "12.34 mOhm"}, {"12 mOhm", "12 mOhm"},
        {"OFF", "OFF"},             {"---", "---"},                 {"", ""},
        {"1.50", "1.5"},            {"12.3mOhm", "12.3mOhm"},  // not a number before the first blank: unchanged
        {"7 m Ohm", "7 m Ohm"},     {"1e3 ohm", "1000 ohm"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(FormatLeadingZeroValue(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// A "(n)" just before the extension is counted on from n+1, skipping every name the predicate
// reports as taken. For example, "(99)" with "(100)" taken gives "(101)". Brackets that hold no
// digits count as part of the name, so "(1)" is added after them. The 20-digit count, which is
// past the signed 64-bit range, still steps by exactly one.
TEST(ZevTestFileSaver, UniqueNames)
{
    struct Case {
        const char *current;
        QStringList taken;
        const char *expected;
    };
    const Case cases[] = {
        {"/d/12-3.zev", {"/d/12-3.zev"}, "/d/12-3(1).zev"},
        {"/d/12-3.zev", {"/d/12-3.zev", "/d/12-3(1).zev", "/d/12-3(2).zev"}, "/d/12-3(3).zev"},
        {"/d/12-3(4).zev", {"/d/12-3(4).zev"}, "/d/12-3(5).zev"},
        {"/d/12-3(9).zev", {"/d/12-3(9).zev"}, "/d/12-3(10).zev"},
        {"/d/12-3(99).zev", {"/d/12-3(99).zev", "/d/12-3(100).zev"}, "/d/12-3(101).zev"},
        {"/d/x(a).zev", {"/d/x(a).zev"}, "/d/x(a)(1).zev"},  // ")" without a number
        {"/d/x().zev", {"/d/x().zev"}, "/d/x()(1).zev"},
        {"/d/(7).zev", {"/d/(7).zev"}, "/d/(8).zev"},
        {"/d/t(12345678901234567890).zev", {"/d/t(12345678901234567890).zev"}, "/d/t(12345678901234567891).zev"},
    };
    for (const Case &c : cases) {
        // The set holds the taken paths. The lambda below is the only place the name search learns
        // about existing files, so no disk access is needed.
        const QSet<QString> taken(c.taken.begin(), c.taken.end());
        const QString name = MakeUniqueZEVFileName(QString::fromLatin1(c.current), QString::fromLatin1(c.current),
                                                   [&](const QString &p) { return taken.contains(p); });
        EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.current;
    }
}

// A report with one filled row and one empty row, checked line by line against the saved layout.
TEST(ZevTestFileSaver, LayoutOfTheSavedFile)
{
    ZevSavedReport r;
    r.Header.DateTime = QStringLiteral("12 May2023   09:05:42");
    r.Header.Company = QStringLiteral("R\u00E9seau Nord");
    r.Header.Notes = QStringLiteral("two\r\nlines");
    ZevTapRow row;
    row.TapA = QStringLiteral("1 A");          // blank inside: "_"
    row.WindingA = QString();                  // empty: "---"
    row.ResistanceA = QStringLiteral(".5 mOhm");
    row.TapB = QStringLiteral("1");
    row.WindingB = QStringLiteral("X1-X0");
    row.ResistanceB = QStringLiteral("OFF");
    row.Current = QStringLiteral("10 A");
    row.Interval = 5;
    row.Total = QStringLiteral("00:00:00");
    ZevTapRow unread;                          // nothing read: every item "---"
    r.Rows = {row, unread};
    r.CompensationMaterial = QStringLiteral("Copper (TK=234.5)");
    r.CompensatedTemperature = QString();

    const QStringList lines = ZevSavedFileLines(r);
    // The count is 15 lines of rule, title, header and tap heading, then one line for each of the
    // 2 rows, then a blank line and the two compensation lines.
    ASSERT_EQ(lines.size(), 15 + 2 + 3);
    EXPECT_EQ(lines[0], QString(88, QLatin1Char('-')));
    EXPECT_EQ(lines[1], QStringLiteral("ZEV Report"));
    EXPECT_EQ(lines[2], QStringLiteral("Date/Time:    12 May2023   09:05:42"));
    EXPECT_EQ(lines[3], QStringLiteral("Mode:         "));
    EXPECT_EQ(lines[5], QStringLiteral("Company:      R\u00E9seau Nord"));
    // The "\r\n" inside the notes becomes two blanks, so the value stays on its single header
    // line.
    EXPECT_EQ(lines[11], QStringLiteral("Notes:        two  lines"));
    EXPECT_EQ(lines[13].size(), 136);
    // Each item fills a zone of 14 columns and the last item is not padded. The interval is
    // written as the bare "5", and ".5 mOhm" is normalised to "0.5 mOhm".
    EXPECT_EQ(lines[15], QStringLiteral("-             1_A           ---           0.5 mOhm      1             "
                                        "X1-X0         OFF           10 A          5             00:00:00"));
    EXPECT_EQ(lines[16], QStringLiteral("-             ---           ---           ---           ---           "
                                        "---           ---           ---           ---           ---"));
    EXPECT_EQ(lines[17], QString());
    EXPECT_EQ(lines[18], QStringLiteral("TEMP COMPENSATION FACTOR:   Copper (TK=234.5)"));
    // An empty value writes the label alone, with no blanks after it. "Mode:" above, by contrast,
    // keeps its padding.
    EXPECT_EQ(lines[19], QStringLiteral("TEMP COMPENSED:"));
}

// A resistance is written in its first form that the reader splits back as
// that one field, beside whatever its neighbours hold: a text that reads back
// as written keeps today's bytes (every file the upload writes); others get
// the reader's own reading, "_" for their blanks, or a closing "_". The line
// splits back into the row, and the row read back writes the same line.
TEST(ZevTestFileSaver, EachResistanceIsWrittenAsAFieldThatReadsBackAsItself)
{
    // tapB and current are the fields next to the resistances. Cases set them to unit words such
    // as "mOhm" or "kOhm" to show when a resistance has to be closed with "_" so that the
    // neighbour is not read as its unit.
    const struct {
        const char *resistanceA, *tapB, *resistanceB, *current;
        const char *writtenA, *writtenB;
    } cases[] = {
        // written as typed, as today
        {"12.345 mOhm", "1", "1.234 mOhm", "1 A", "12.345 mOhm", "1.234 mOhm"},
        {"OFF", "mOhm", "OVER", "10 A", "OFF", "OVER"},
        {",5 mOhm", "1", "5e-999 mOhm", "1 A", ",5 mOhm", "5e-999 mOhm"},
        {"Error \u00B5Ohm", "1", "1,5 mOhm", "5000 mA", "Error \u00B5Ohm", "1,5 mOhm"},
        {"x kOhm", "1", "--- mOhm", "", "x kOhm", "--- mOhm"},
        {" .5  ", "1", "7", "0", "0.5", "7"},
        // the reader's own reading
        {"12.3mOhm", "1", "  1.0   ohm ", "1 A", "12.3 mOhm", "1 ohm"},
        // blanks as "_", closed by "_" where a neighbour would be a unit
        {"OFF mOhm", "1", "5 5 mOhm", "1 A", "OFF_mOhm", "5_5_mOhm"},
        {"5", "mOhm", "x", "kOhm", "5_", "x_"},
        {"", "Ohm", "", "1 A", "---_", "---"},
        {"x y", "ohm", "1\n2", "1 A", "x_y_", "1_2"},
    };
    for (const auto &c : cases) {
        // Each failure report names the four inputs of its case, because the loop runs them all in
        // one test.
        SCOPED_TRACE(std::string(c.resistanceA) + " | " + c.tapB + " | " + c.resistanceB + " | " + c.current);
        ZevTapRow row{QStringLiteral("1"), QStringLiteral("H1-H2"), QString::fromUtf8(c.resistanceA),
                      QString::fromUtf8(c.tapB), QStringLiteral("X1-X0"), QString::fromUtf8(c.resistanceB),
                      QString::fromUtf8(c.current), 5, QStringLiteral("00:00:05")};
        const QString line = ZevSavedTapLine(row);
        // The expected line is the ten written fields placed in print zones. An empty tapB or
        // current is written as "---".
        EXPECT_EQ(line, CFile::PlaceInPrintZones({"-", "1", "H1-H2", QString::fromUtf8(c.writtenA),
                                                  QString::fromUtf8(c.tapB).isEmpty() ? "---" : c.tapB, "X1-X0",
                                                  QString::fromUtf8(c.writtenB),
                                                  *c.current ? QString::fromUtf8(c.current) : "---", "5",
                                                  "00:00:05"}));
        // The saved line is split back into a row. The resistances come back in their written
        // forms, and every other field comes back equal to the row.
        const ZevTapRow read = SplitZEVTapLine(line);
        EXPECT_EQ(read.TapA, row.TapA);
        EXPECT_EQ(read.WindingA, row.WindingA);
        EXPECT_EQ(read.ResistanceA, QString::fromUtf8(c.writtenA));
        EXPECT_EQ(read.TapB, row.TapB);
        EXPECT_EQ(read.WindingB, row.WindingB);
        EXPECT_EQ(read.ResistanceB, QString::fromUtf8(c.writtenB));
        EXPECT_EQ(read.Current, row.Current);
        EXPECT_EQ(read.Interval, row.Interval);
        EXPECT_EQ(read.Total, row.Total);
        // Saving the row that was read back reproduces the same bytes, so a second save of a read
        // file changes nothing.
        EXPECT_EQ(ZevSavedTapLine(read), line);
    }
}

TEST(ZevTestFileSaver, WritesWholeFilesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.zev"));
    ASSERT_TRUE(WriteZEVTestFileLines(path, {QStringLiteral("a \u00B5Ohm"), QStringLiteral("b")}));
    EXPECT_EQ(zevfixture::readBytes(path), QByteArray("a \xB5Ohm\r\nb\r\n"));

    // A folder that does not exist: failure with a reason, nothing written.
    QString error;
    // The error text is filled on failure, and no file is created at the missing path.
    EXPECT_FALSE(WriteZEVTestFileLines(dir.filePath(QStringLiteral("missing/r.zev")), {QStringLiteral("x")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/r.zev"))));

    // A read-only folder: the earlier file stays as it was.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The result is stored before the folder is made writable again, because the permissions must
    // be restored whether the write was refused or not.
    const bool refused = !WriteZEVTestFileLines(path, {QStringLiteral("new")});
    // The owner's write right is restored so that the temporary folder can be removed at the end
    // of the test.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (refused) {  // (root may write anyway)
        EXPECT_EQ(zevfixture::readBytes(path), QByteArray("a \xB5Ohm\r\nb\r\n"));
    }
    // In every case the folder ends up holding r.zev alone, with no second file left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.zev")});
}
