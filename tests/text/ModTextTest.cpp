// The fixed-column line builder.

#include "text/ModText.h"

#include <gtest/gtest.h>

// CenteredText pads a text to the width, with the left share of the spare spaces equal to half of
// them rounded half to even.
TEST(ModText, CentringRoundsHalfToEven)
{
    struct Case {
        int difference, left, right;
    };
    // Traced: a difference of 3 gives 1.5, rounded to 2 on the left and 1 on the right; a
    // difference of 5 gives 2.5, rounded to 2, leaving 3 on the right.
    for (const Case c : {Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 2, 1}, Case{5, 2, 3}, Case{7, 4, 3}, Case{9, 4, 5}}) {
        const QString out = ModText::CenteredText(QStringLiteral("x"), 1 + c.difference);
        EXPECT_EQ(out, QString(c.left, QLatin1Char(' ')) + QLatin1Char('x') + QString(c.right, QLatin1Char(' ')))
            << c.difference;
    }
    // "No." in 6 columns leaves 3 spare, 2 on the left and 1 on the right.
    EXPECT_EQ(ModText::CenteredText(QStringLiteral("No."), 6), QStringLiteral("  No. "));
    EXPECT_EQ(ModText::CenteredText(QStringLiteral("1234567"), 13), QStringLiteral("   1234567   "));
    EXPECT_EQ(ModText::CenteredText(QString(13, QLatin1Char('a')), 13), QString(13, QLatin1Char('a')));
    // A text as long as the width or longer comes back unchanged; it is never cut.
    EXPECT_EQ(ModText::CenteredText(QString(15, QLatin1Char('a')), 13), QString(15, QLatin1Char('a')));
}

TEST(ModText, ExcitationHeadingAndPointLine)
{
    ModText line;
    line.AddCenteredText(QStringLiteral("No."), 6);
    line.AddCenteredText(QStringLiteral("  Vx (volts)"), 12);
    line.AddCenteredText(QStringLiteral("  Current (A)"), 13);
    // Both headings are already as long as their widths, so their own leading blanks set the
    // layout and the three pieces are simply joined.
    EXPECT_EQ(line.GetTextLine(), QStringLiteral("  No.   Vx (volts)  Current (A)"));

    // Clearing lets one builder make the next row from an empty line.
    line.ClearTextLine();
    line.AddCenteredText(QStringLiteral(" 01"), 6);
    // 123.456 is written as "123.46", 6 characters in 12 columns, so 3 blanks fall on each side.
    line.AddCenteredValue(123.456f, 12);
    float current = 12.345f;
    line.AddCenteredScaledValue(current, 13);
    EXPECT_EQ(line.GetTextLine(), QStringLiteral("   01    123.46      12.345m   "));
    // The value is passed by reference, but below 1000 it is shown in milli units with an "m" and
    // left as it was.
    EXPECT_EQ(current, 12.345f);
    EXPECT_EQ(line.GetTextLine(), line.GetTextLine());  // reading does not clear
}

TEST(ModText, ScaledCurrents)
{
    struct Case {
        float milliamperes;
        const char *text;
        float after;
    };
    // From 1000 up the value is divided by 1000, written with three decimals and no "m", and the
    // caller's variable keeps the divided value; below 1000 it stays and gets an "m".
    for (const Case c : {Case{2500.0f, "    2.500    ", 2.5f}, Case{1000.0f, "    1.000    ", 1.0f},
                         Case{999.5f, "  999.500m   ", 999.5f}, Case{999.9f, "  999.900m   ", 999.9f},
                         Case{0.0f, "    0.000m   ", 0.0f}}) {
        ModText line;
        float value = c.milliamperes;
        line.AddCenteredScaledValue(value, 13);
        // "0.000m" is 6 characters in 13 columns: 7 spare, 3.5 rounds to 4 on the left and 3 go on
        // the right.
        EXPECT_EQ(line.GetTextLine(), QString::fromLatin1(c.text)) << c.milliamperes;
        EXPECT_EQ(value, c.after);
    }
}

TEST(ModText, ColumnsAndOverruns)
{
    ModText line;
    int position = 0;
    // The column counts from zero and the return value is where the text ends: one blank and then
    // "01" end at 3. The position argument is written too, and here it ends at 1.
    EXPECT_EQ(line.AddTextAtColumn(QStringLiteral("01"), 1, position), 3);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(line.GetTextLine(), QStringLiteral(" 01"));

    // Already past the column: the text follows directly.
    line.ClearTextLine();
    position = 12;
    // The position is already past column 10, so no blanks are added and the end is 12 plus 3.
    EXPECT_EQ(line.AddTextAtColumn(QStringLiteral("abc"), 10, position), 15);
    EXPECT_EQ(line.GetTextLine(), QStringLiteral("abc"));

    // A text ending just before the next start is followed with no blank; an
    // overrun pushes the next text; a later column is back in place.
    line.ClearTextLine();
    position = 0;
    position = line.AddTextAtColumn(QStringLiteral("123456789"), 0, position);  // positions 1-9
    position = line.AddTextAtColumn(QStringLiteral("next"), 9, position);       // start 10: no blank
    position = line.AddTextAtColumn(QStringLiteral("pushed"), 12, position);    // start 13 wanted
    // After "pushed" ends at 19, reaching column 30 takes 11 blanks, and the four letters end at
    // 34.
    position = line.AddTextAtColumn(QStringLiteral("back"), 30, position);
    EXPECT_EQ(line.GetTextLine(), QStringLiteral("123456789nextpushed") + QString(11, QLatin1Char(' '))
                                      + QStringLiteral("back"));
    EXPECT_EQ(position, 34);
}

TEST(ModText, ValueFamily)
{
    struct Case {
        int width, decimals;
        const char *text;
    };
    for (const Case c : {Case{1, 0, "12"}, Case{5, 3, "12.346"}, Case{3, 1, "12.3"}, Case{4, 2, "12.35"},
                         Case{7, 5, "12.34560"}}) {
        ModText line;
        int position = 0;
        // The text is formatted to the width and decimals given, then placed after two blanks at
        // column 2; a width smaller than the text does not cut it.
        const int end = line.AddValueAtColumn(12.3456f, c.width, c.decimals, 2, position);
        EXPECT_EQ(line.GetTextLine(), QStringLiteral("  ") + QString::fromLatin1(c.text));
        EXPECT_EQ(end, 2 + int(qstrlen(c.text)));
    }
    ModText line;
    int position = 0;
    // 0.5 with three decimals fills width 5 exactly, and column 0 adds no blank.
    line.AddValueAtColumn(0.5f, 5, 3, 0, position);
    EXPECT_EQ(line.GetTextLine(), QStringLiteral("0.500"));
}
