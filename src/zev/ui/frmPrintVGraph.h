#pragma once
// The printed copy of the V-graph, a window that is never shown: the
// report's header, the channel's name and the graph at its full view, on an
// inside area of 8.5 x 10 inches. The V-graph plots on it whenever it plots
// itself; printing copies the header and prints one page per copy.

#include "platform/ui/PagePrinting.h"
#include "platform/ui/SingleWindow.h"
#include "zev/ZevVGraphData.h"
#include "zev/ZevWorkingCopy.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QWidget>

class QLabel;
class QPagedPaintDevice;

namespace platform {
class GraphControl;
}

class frmPrintVGraph : public QWidget, public ZevHeaderLabels, public ZevPageValueLabels {
    Q_OBJECT
public:
    // One program-wide window (platform::SingleWindow), made hidden and
    // loaded on first use.

    // Load handler: the logo.
    void Form_Load();

    // The channel's points at the full view of the V-graph.
    void Plot(const ZevVGraphData &data);
    // Header values, the channel name and the graph caption, then `copies`
    // pages. Returns "" or what failed; the layout is restored either way.
    platform::PrintResult PrintCopies(QPagedPaintDevice &device, const ZevWorkingCopy::Header &header, const QString &channel,
                        const QString &graphCaption, int copies);

    platform::GraphControl *CWGraph1 = nullptr;
    QLabel *lbCHAN = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport[1] = {};

    // Fits the captions and values into their boxes.
    void fitTexts();

private:
    friend class platform::SingleWindow<frmPrintVGraph>;
    frmPrintVGraph();
    void buildWindow();
};

// Plots a channel's runs of taps with a value on graph, one plot per run (a
// gap where a cell holds none): the V-graph and its printed copy alike.
void PlotZevChannel(platform::GraphControl &graph, const ZevVGraphData &data);

// Sets the copy's fixed texts from the V-graph's language keys (when it
// exists).
void TranslateFrmPrintVGraph();
