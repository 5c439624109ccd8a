#pragma once
// The V-graph: the resistance of one channel of the ZEV report per tap
// (X = tap row + 1), with the report's header, a zoom mode (double-click
// restores the full view) and a cursor read-out in milliohms with its tap.
// Opened from the report window's "V-Graph" menu, modal over it; it draws
// the cells as they are at that moment, edits included.

#include "platform/ui/PagePrinting.h"
#include "platform/ui/SingleWindow.h"
#include "zev/ZevVGraphData.h"
#include "zev/ZevWorkingCopy.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QMenuBar;
class QPagedPaintDevice;

namespace platform {
class GraphControl;
}

class frmZEVVGraph : public QDialog, public ZevHeaderLabels {
    Q_OBJECT
public:
    // One program-wide window (platform::SingleWindow), made hidden on first
    // use; closing the window by its frame destroys it.

    void Form_Load();

    // Header copied from the report, the channel plotted in the full view
    // (zoom ended), the window translated and shown modal over owner (only
    // brought to the front when already shown).
    void ShowChannel(const ZevWorkingCopy &report, ZevWorkingCopy::Channel channel, QWidget *owner);
    // Plots the channel, sets the axes and puts the cursor on the first
    // point with its read-out; a channel without any value leaves no cursor
    // and an empty read-out (also used without showing).
    void SendZEVTapInfoToChart(const ZevWorkingCopy &report, ZevWorkingCopy::Channel channel);

    // "A" or "B": the channel shown; empty before the first one.
    QString VGraphChannel;
    const ZevVGraphData &data() const { return m_data; }

    platform::GraphControl *CWGraph1 = nullptr;
    QCheckBox *ckZoom = nullptr;
    QLabel *lbUnZoom = nullptr;
    QLabel *lbCurseur = nullptr;
    QLabel *lbVolts = nullptr;
    QLabel *lbCurrent = nullptr;
    QLabel *lbCHAN = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport = nullptr;
    QMenuBar *menuBar = nullptr;
    QAction *mnuPrint = nullptr;

public slots:
    // Escape: closes the window like its close box (the window goes).
    void reject() override;
    void ckZoom_Click();
    void CWGraph1_Click();
    void CWGraph1_DblClick();
    void CWGraph1_CursorChange(int cursor, double x, double y);
    // "Print": the printer dialog, then the printed copy once per copy;
    // cancel ends silently, a failure is said in a message.
    void mnuPrint_Click();

public:
    // The printed copy filled from this window and printed `copies` times on
    // device. Returns "" or what failed.
    platform::PrintResult PrintGraph(QPagedPaintDevice &device, int copies);

public:
    // Fits the captions into their boxes (after a translation).
    void fitTexts();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class platform::SingleWindow<frmZEVVGraph>;
    frmZEVVGraph();
    void buildWindow();
    void fullView();

    ZevVGraphData m_data;
};

// Sets the V-graph's texts from the language file, when it exists.
void TranslateFrmZEVVGraph();
