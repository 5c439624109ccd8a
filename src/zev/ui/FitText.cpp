#include "zev/ui/FitText.h"

#include <QFontMetrics>
#include <QLabel>

void FitLabelFont(QLabel *label, double largestPointSize, double smallestPointSize)
{
    QFont font = label->font();
    const int margin = 2 * label->margin() + 2 * label->frameWidth() + 2;
    const QRect room(0, 0, std::max(1, label->width() - margin), std::max(1, label->height() - margin));
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
    for (double size = largestPointSize; size >= smallestPointSize; size -= 0.5) {
        font.setPointSizeF(size);
        const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text());
        if (need.width() <= room.width() && need.height() <= room.height())
            break;
    }
    label->setFont(font);
}
