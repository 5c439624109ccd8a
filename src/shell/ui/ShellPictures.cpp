/*
 * Supplies the program's own pictures. The window icon is painted once at 16, 32 and 48 pixels and
 * kept in a static. The maker's logo is loaded from the built-in resources, which are registered
 * on first use.
 */
#include "shell/ui/ShellPictures.h"


#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// A stylised moth wing pair, the mark of the program, in a square of side s.
void drawMark(QPainter &p, const QRectF &r)
{
    // Every point is measured from the centre in units of half the width and height, so the mark
    // scales with the rectangle.
    const QPointF c = r.center();
    const qreal w = r.width() / 2;
    const qreal h = r.height() / 2;
    QPainterPath left;
    left.moveTo(c);
    // Each wing is two cubic curves from the centre out and back to points below it; the right
    // wing mirrors the left by flipping the sign of the x offsets.
    left.cubicTo(c.x() - w * 1.1, c.y() - h * 1.2, c.x() - w * 1.1, c.y() + h * 0.2, c.x(), c.y() + h * 0.15);
    left.cubicTo(c.x() - w * 0.9, c.y() + h * 0.3, c.x() - w * 0.5, c.y() + h * 1.0, c.x(), c.y() + h * 0.35);
    QPainterPath right;
    right.moveTo(c);
    right.cubicTo(c.x() + w * 1.1, c.y() - h * 1.2, c.x() + w * 1.1, c.y() + h * 0.2, c.x(), c.y() + h * 0.15);
    right.cubicTo(c.x() + w * 0.9, c.y() + h * 0.3, c.x() + w * 0.5, c.y() + h * 1.0, c.x(), c.y() + h * 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x8A, 0x1E));
    p.drawPath(left);
    p.setBrush(QColor(0xC2, 0x5B, 0x12));
    p.drawPath(right);
    // The body, a narrow rounded bar, is drawn last so it lies over the point where the wings
    // meet.
    p.setBrush(QColor(0x20, 0x30, 0x50));
    p.drawRoundedRect(QRectF(c.x() - w * 0.08, c.y() - h * 0.45, w * 0.16, h * 0.95), w * 0.08, w * 0.08);
}

} // namespace

QIcon AppIcon()
{
    // Built on the first call only; every later call returns the same icon.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 32, 48}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // A QImage starts with uninitialised pixels, so it is filled transparent before
            // painting.
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            drawMark(p, QRectF(0, 0, size, size));
            p.end();
            result.addPixmap(QPixmap::fromImage(image));
        }
        return result;
    }();
    return icon;
}

static void registerShellPictures()
{
    Q_INIT_RESOURCE(ShellPictures);
}

QPixmap MakerLogoPicture()
{
    // The static's initialiser runs registerShellPictures exactly once, before the first load from
    // ":/shell/".
    static const bool registered = (registerShellPictures(), true);
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral(":/shell/MakerLogo.png"));
}
