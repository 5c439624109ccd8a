/*
 * Accumulates one line in mTextLine; the column methods rely on the caller carrying each call's
 * returned position into the next.
 */
#include "text/ModText.h"

#include "text/MyStr.h"

void ModText::ClearTextLine()
{
    mTextLine.clear();
}

QString ModText::GetTextLine() const
{
    return mTextLine;
}

QString ModText::CenteredText(const QString &text, int width)
{
    const int d = width - int(text.size());
    if (d <= 0)
        return text;
    // d / 2 rounded half to even: 1 -> 0, 3 -> 2, 5 -> 2, 7 -> 4, 9 -> 4.
    int left = d / 2;
    // d 5 gives left 2, right 3; d 3 gives left 2, right 1: the odd blank goes to whichever side
    // keeps left even.
    if (d % 2 != 0 && left % 2 != 0)
        ++left;
    const int right = d - left;
    return QString(left, QLatin1Char(' ')) + text + QString(right, QLatin1Char(' '));
}

void ModText::AddCenteredText(const QString &text, int width)
{
    mTextLine.append(CenteredText(text, width));
}

int ModText::AddTextAtColumn(const QString &text, int column, int &position)
{
    while (position < column) {
        mTextLine.append(QLatin1Char(' '));
        ++position;
    }
    mTextLine.append(text);
    // position itself stops at the padding; only the return value includes the text, so the caller
    // must store it for the next piece.
    return position + int(text.size());
}

int ModText::AddValueAtColumn(float value, int width, int decimals, int column, int &position)
{
    return AddTextAtColumn(MyStr(value, width, decimals), column, position);
}

void ModText::AddCenteredValue(float value, int width)
{
    AddCenteredText(MyStr(value, 4, 2), width);
}

void ModText::AddCenteredScaledValue(float &value, int width)
{
    QString text;
    // 2500 becomes 2.5, written "2.500"; 250 stays and is written "250.000m".
    if (value >= 1000.0f) {
        value = value / 1000.0f;
        text = MyStr(value, 5, 3);
    } else {
        text = MyStr(value, 5, 3) + QLatin1Char('m');
    }
    AddCenteredText(text, width);
}
