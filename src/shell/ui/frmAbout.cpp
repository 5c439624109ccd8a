/*
 * Lays out and fills the About box. The constructor puts each control at its design position in
 * twips. Form_Load then sets the maker's logo at its own size and calls ComputeAboutLayout, which
 * stacks company, address and version under it and derives the window size, using GetMaxValue to
 * pick the widest right edge. The window is fixed to that size, and the text controls are then
 * widened toward its right margin.
 */
#include "shell/ui/frmAbout.h"

#include "platform/ui/WidgetTwips.h"
#include "shell/ui/ShellPictures.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <cmath>
#include <initializer_list>

namespace {

qint16 toInt16RoundEven(double v)
{
    // std::nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<qint16>(std::nearbyint(v));  // default rounding: to nearest, ties to even
}
} // namespace

qint16 GetMaxValue(const std::vector<double> &values)
{
    if (values.empty())
        return 0;
    // Each later value replaces the maximum only when it is greater than the already rounded
    // maximum: {2.5, 3.5} gives 2, then 4.
    qint16 max = toInt16RoundEven(values.front());
    for (double v : values)
        if (v > max)
            max = toInt16RoundEven(v);
    return max;
}

AboutLayout ComputeAboutLayout(int logoWidth, int logoHeight, QRect company, QRect address, QRect version)
{
    AboutLayout l;
    l.picLogo = QRect(AboutDesignLogo.left(), AboutDesignLogo.top(), logoWidth, logoHeight);
    l.lblHalvexBrelwin = company;
    // Each block sits 200 twips below the one above. With the design logo (2190 x 1980 at
    // 390,150), the company top becomes 2330, the address top 2770 and the version top 4215.
    l.lblHalvexBrelwin.moveTop(l.picLogo.top() + l.picLogo.height() + 200);
    l.lbAddress = address;
    l.lbAddress.moveTop(l.lblHalvexBrelwin.top() + l.lblHalvexBrelwin.height() + 200);
    l.lbSoftwareVersion = version;
    l.lbSoftwareVersion.moveTop(l.lbAddress.top() + l.lbAddress.height() + 200);
    // For the design logo: 4215 + 195 + 200 + 567 = 5177 twips.
    l.outerHeight = l.lbSoftwareVersion.top() + l.lbSoftwareVersion.height() + 200 + 567;
    // The candidates are the logo with its left margin repeated on the right, and each text's
    // right edge plus 283.5. For the design sizes these are 2970, 3223.5, 3688.5 and 2113.5, so
    // the width is 3688, since halves round to even.
    l.outerWidth = GetMaxValue({
        2.0 * l.picLogo.left() + l.picLogo.width(),
        l.lblHalvexBrelwin.left() + l.lblHalvexBrelwin.width() + 567 / 2.0,
        l.lbAddress.left() + l.lbAddress.width() + 567 / 2.0,
        l.lbSoftwareVersion.left() + l.lbSoftwareVersion.width() + 567 / 2.0,
    });
    // Centres the logo in the final width: (3688 - 2190) / 2 = 749 in the example. The texts keep
    // their left edges.
    l.picLogo.moveLeft((l.outerWidth - l.picLogo.width()) / 2);
    return l;
}

frmAbout::frmAbout()
    : QWidget(nullptr, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Closing this box does not count toward quitting the application as its last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("About"));

    picLogo = new QLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setScaledContents(true);

    lblHalvexBrelwin = new QLabel(QStringLiteral("Parvane"), this);
    lblHalvexBrelwin->setObjectName(QStringLiteral("lblHalvexBrelwin"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    lblHalvexBrelwin->setFont(bold);

    lbAddress = new QPlainTextEdit(this);
    lbAddress->setObjectName(QStringLiteral("lbAddress"));
    lbAddress->setReadOnly(true);
    lbAddress->setFrameShape(QFrame::NoFrame);
    lbAddress->viewport()->setAutoFillBackground(false);
    lbAddress->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbAddress->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbAddress->setLineWrapMode(QPlainTextEdit::NoWrap);
    lbAddress->document()->setDocumentMargin(1);
    setAddressText(QStringLiteral("1 Example Street\n00000 Sample Town\nTel. +00 000 000 000\n"
                                  "Fax +00 000 000 001\nwww.parvane.example"));

    lbSoftwareVersion = new QLabel(QStringLiteral("Software version:"), this);
    lbSoftwareVersion->setObjectName(QStringLiteral("lbSoftwareVersion"));

    const int dpi = LogicalDpiOf(this);
    place(picLogo, AboutDesignLogo);
    place(lblHalvexBrelwin, AboutDesignCompany);
    place(lbAddress, AboutDesignAddress);
    place(lbSoftwareVersion, AboutDesignVersion);
    // Provisional size only; Form_Load replaces it with the fixed size from the layout.
    resize(TwipsToPixels(4000, dpi), TwipsToPixels(4500, dpi));
}

void frmAbout::setAddressText(const QString &text)
{
    QString lines = text;
    // CR LF must be replaced before a lone CR, otherwise each CR LF would turn into two line
    // breaks and show an empty line.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lbAddress->setPlainText(lines);
}

void frmAbout::place(QWidget *w, const QRect &twips)
{
    SetGeometryTwips(w, twips.left(), twips.top(), twips.width(), twips.height(), LogicalDpiOf(this));
}

void frmAbout::Form_Load()
{
    const int dpi = LogicalDpiOf(this);
    const QPixmap logo = MakerLogoPicture();
    picLogo->setPixmap(logo);
    // The picture box takes the picture's size.
    m_layout = ComputeAboutLayout(PixelsToTwips(logo.width(), dpi), PixelsToTwips(logo.height(), dpi));
    place(picLogo, m_layout.picLogo);
    place(lblHalvexBrelwin, m_layout.lblHalvexBrelwin);
    place(lbAddress, m_layout.lbAddress);
    place(lbSoftwareVersion, m_layout.lbSoftwareVersion);
    setFixedSize(TwipsToPixels(m_layout.outerWidth, dpi), TwipsToPixels(m_layout.outerHeight, dpi));
    // The one-line labels may run to the right margin, so that a longer
    // translation is not cut; their left and top stay as laid out.
    for (QWidget *text : std::initializer_list<QWidget *>{lblHalvexBrelwin, lbAddress, lbSoftwareVersion}) {
        // The margin is 120 twips inside the window's right edge. A control already reaching past
        // it keeps its size and is never narrowed.
        const int right = width() - TwipsToPixels(120, dpi);
        if (right > text->x() + text->width())
            text->resize(right - text->x(), text->height());
    }
    // And a one-line label is at least as tall as its font's line.
    for (QLabel *line : {lblHalvexBrelwin, lbSoftwareVersion})
        line->resize(line->width(), qMax(line->height(), line->fontMetrics().height()));
}
