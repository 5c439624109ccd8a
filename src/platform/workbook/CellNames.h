#pragma once
// Cell names as workbooks write them ("B3", "EE4"), shared by the program and
// the workbook module: plain functions without state.

#include <QString>
#include <QStringView>

namespace platform::workbook {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;  // XFD

// "B3" -> row 3, column 2 (both from 1). Columns A to XFD, rows 1 to
// 1048576; letters in either case.
inline bool parseCellName(QStringView name, int *row, int *column)
{
    qsizetype i = 0;
    int col = 0;
    while (i < name.size() && i < 3) {
        const QChar c = name[i];
        if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            col = col * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        ++i;
    }
    if (i == 0 || col > kMaxColumn || i == name.size() || name[i] == u'0')
        return false;
    long long r = 0;
    for (qsizetype j = i; j < name.size(); ++j) {
        const QChar c = name[j];
        if (c < u'0' || c > u'9' || j - i >= 7)
            return false;
        r = r * 10 + (c.unicode() - u'0');
    }
    if (r < 1 || r > kMaxRow)
        return false;
    *row = int(r);
    *column = col;
    return true;
}

inline QString cellName(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

} // namespace platform::workbook
