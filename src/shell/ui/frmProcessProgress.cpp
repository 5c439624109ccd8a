/*
 * Builds the busy window from twip sizes converted to pixels at the window's logical DPI, steps
 * its dots from a 50 ms timer, and centres it on the main window. NextProgressDots and
 * CentredPositionTwips hold the stepping and centring arithmetic; the timer slot and
 * SetPositionForm are their callers here.
 */
#include "shell/ui/frmProcessProgress.h"

#include "platform/ui/WidgetTwips.h"
#include "shell/ShellState.h"
#include "shell/ui/ProgramMainWindow.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <iterator>

QString NextProgressDots(const QString &text)
{
    // The dots step through these five texts in order; after "...." the index (4 + 1) % 5 = 0
    // wraps back to the single blank.
    static const char *const cycle[] = {" ", ".", "..", "...", "...."};
    constexpr int steps = int(std::size(cycle));
    for (int i = 0; i < steps; ++i)
        if (text == QLatin1String(cycle[i]))
            return QString::fromLatin1(cycle[(i + 1) % steps]);
    // A label text outside the cycle is returned unchanged, so the dots stay as they are.
    return text;
}

QPoint CentredPositionTwips(long mainLeft, long mainTop, long mainOuterWidth, long mainOuterHeight,
                            long ownOuterWidth, long ownOuterHeight)
{
    // Example: main window at (0, 0), 10000 x 8000 twips, own window 4400 x 1200: top = 0 + 4000 -
    // 600 = 3400, left = 0 + 5000 - 2200 = 2800.
    const long top = mainTop + HalfRoundEven(mainOuterHeight) - HalfRoundEven(ownOuterHeight);
    const long left = mainLeft + HalfRoundEven(mainOuterWidth) - HalfRoundEven(ownOuterWidth);
    return QPoint(static_cast<int>(left), static_cast<int>(top));
}

frmProcessProgress::frmProcessProgress()
    : QWidget(nullptr, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmProcessProgress"));
    // Closing this window does not end the application, even when it is the last top-level window
    // open.
    setAttribute(Qt::WA_QuitOnClose, false);
    const int dpi = LogicalDpiOf(this);
    auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    setFixedSize(px(ClientWidthTwips), px(ClientHeightTwips));
    setWindowTitle(QStringLiteral("Process in Progress"));

    lbTexteStatus = new QLabel(QStringLiteral("Process in Progress"), this);
    lbTexteStatus->setObjectName(QStringLiteral("lbTexteStatus"));
    lbTexteStatus->setGeometry(px(120), px(255), px(3360), px(375));
    lbTexteStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    lbPoint = new QLabel(QStringLiteral("..."), this);
    lbPoint->setObjectName(QStringLiteral("lbPoint"));
    lbPoint->setGeometry(px(3600), px(255), px(600), px(375));
    QFont dots = lbPoint->font();
    dots.setBold(true);
    lbPoint->setFont(dots);

    // Decoration: two lines above and below the texts.
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(px(60), i == 0 ? px(120) : px(720), px(4200), px(30));
    }

    // Placed right of the visible client area; does nothing.
    Command1 = new QPushButton(QStringLiteral("XY"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(px(ClientWidthTwips + 240), px(240), px(495), px(375));

    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    tmrProgress->setInterval(50);
    connect(tmrProgress, &QTimer::timeout, this, &frmProcessProgress::tmrProgress_Timer);
    // The timer runs from construction on, whether the window is shown or not; the dots only move
    // while ProcessInProgress is set.
    tmrProgress->start();
}

void frmProcessProgress::tmrProgress_Timer()
{
    // Restarts the timer if something stopped it, so ticks keep coming.
    if (!tmrProgress->isActive())
        tmrProgress->start();
    if (ProcessInProgress)
        lbPoint->setText(NextProgressDots(lbPoint->text()));
}

void frmProcessProgress::SetPositionForm()
{
    QWidget *main = ProgramMainWindow();
    // Without a main window the window is not moved.
    if (!main)
        return;
    const int dpi = LogicalDpiOf(this);
    auto tw = [dpi](int px) { return static_cast<long>(PixelsToTwips(px, dpi)); };
    // Outer frame rectangles, title bar and borders included, are centred; the arithmetic runs in
    // twips and the result is converted back to pixels for move.
    const QRect mainOuter = main->frameGeometry();
    const QRect ownOuter = frameGeometry();
    const QPoint pos = CentredPositionTwips(tw(mainOuter.left()), tw(mainOuter.top()), tw(mainOuter.width()),
                                            tw(mainOuter.height()), tw(ownOuter.width()), tw(ownOuter.height()));
    move(TwipsToPixels(pos.x(), dpi), TwipsToPixels(pos.y(), dpi));
}
