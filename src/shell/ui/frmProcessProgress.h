#pragma once
// The busy window: a status text and a row of dots that steps every 50 ms
// while the busy flag ProcessInProgress is set. Modeless, no owner; callers
// centre it with SetPositionForm and show and hide it themselves, or use
// BusyScope (BusyScope.h), which does both. One program-wide window
// (platform::SingleWindow).

#include "platform/ui/SingleWindow.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The dots after text, or text itself when it is outside the cycle
// " " -> "." -> ".." -> "..." -> "...." -> " ".
QString NextProgressDots(const QString &text);

// Top-left corner (twips) that centres a window of the given outer size on
// the main window's outer rectangle; halves round to the even neighbour.
QPoint CentredPositionTwips(long mainLeft, long mainTop, long mainOuterWidth, long mainOuterHeight,
                            long ownOuterWidth, long ownOuterHeight);

class frmProcessProgress : public QWidget {
    Q_OBJECT
public:
    // Design size of the client area, twips.
    static constexpr int ClientWidthTwips = 4320;
    static constexpr int ClientHeightTwips = 885;

    // Centres the window on the main window; does not show it.
    void SetPositionForm();

    QLabel *lbTexteStatus = nullptr;
    QLabel *lbPoint = nullptr;
    QTimer *tmrProgress = nullptr;
    QPushButton *Command1 = nullptr;

public slots:
    void tmrProgress_Timer();

private:
    friend class platform::SingleWindow<frmProcessProgress>;
    frmProcessProgress();
};
