#pragma once
// ModText: builds one text line at a time out of pieces placed at fixed
// character columns or centred in fixed-width fields. The KOB report file
// uses it for the rows of its test table and the lines of its excitation
// sections. Numbers become text through MyStr ("." as decimal sign whatever
// the locale).
//
// A column c means that c characters precede the piece: a piece placed at
// column c starts at the 1-based character position c + 1. The caller keeps
// the running position (the length of the line so far) and hands it to each
// column operation, which pads the line with blanks up to the column and
// returns the position after the piece. A position already at or past the
// column adds no blank, so a piece that overruns pushes the next one right.

#include <QString>

class ModText
{
public:
    void ClearTextLine();
    QString GetTextLine() const;

    // Appends text centred in a field of width: (width - length) / 2 blanks
    // before it, rounded half to even, the rest after it; a text as long as
    // the field or longer is appended alone, never cut.
    void AddCenteredText(const QString &text, int width);

    // Pads while position < column (position advances), appends text, and
    // returns position + the text's length.
    int AddTextAtColumn(const QString &text, int column, int &position);

    // AddTextAtColumn of MyStr(value, width, decimals).
    int AddValueAtColumn(float value, int width, int decimals, int column, int &position);

    // AddCenteredText of MyStr(value, 4, 2).
    void AddCenteredValue(float value, int width);
    // A current in milliamperes: from 1000 up it is divided by 1000 (written
    // back to value) and written MyStr(value, 5, 3) in amperes without unit;
    // below, MyStr(value, 5, 3) followed by "m". Centred in width.
    void AddCenteredScaledValue(float &value, int width);

    // The centring of AddCenteredText as a plain function.
    static QString CenteredText(const QString &text, int width);

private:
    QString mTextLine;
};
