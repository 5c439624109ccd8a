#pragma once
// The x-y graph of the report windows: numbered plots and cursors over an X
// and a Y axis, a cursor mode in which the user drags the cursors, and a
// rectangle-zoom mode.
//
// - Plots and cursors are numbered from 1; a number outside the range is
//   ignored (getters answer with an empty or default value).
// - plotXY replaces what a plot shows by a line through the rows of a
//   two-column point array, in row order. Rows that an axis cannot show (not
//   finite, or not above 0 on a logarithmic axis) are left out of the line but
//   kept in plotData.
// - A cursor is a cross over the plot area at (X, Y) in axis values, drawn in
//   its own colour or, by default, in the colour of the plot of the same
//   number. A cursor set outside the shown ranges keeps its position but is
//   not drawn.
// - Axis minimum and maximum read back what was last set (by the program or
//   by a zoom rectangle). A linear axis shows exactly that span (equal ends
//   widened); a logarithmic axis shows it widened to whole decades, so that
//   both ends are labelled.
// - Cursor mode: pressing near a visible cursor drags it (onto the nearest
//   data point when the cursor snaps), with cursorChanged at every move.
//   Zoom mode: dragging a rectangle over the plot area sets both axes to it.
//   Every mouse release sends clicked (after the zoom is applied), except the
//   one that ends a double-click, which sends doubleClicked instead. The
//   graph never changes its track mode by itself.

#include "platform/GraphScale.h"

#include <QChartView>
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QAbstractAxis;
class QLineSeries;
class QRubberBand;

namespace platform {

enum class GraphAxis { X, Y };
enum class GraphTrackMode { Cursor = 1, ZoomRectangle = 6 };
enum class CursorSnap { Free, NearestPoint };

class GraphCursorItem;

class GraphControl : public QChartView {
    Q_OBJECT
public:
    explicit GraphControl(QWidget *parent = nullptr, int plotCount = 1, int cursorCount = 0);
    ~GraphControl() override;

    // Plots, numbered from 1. There is always at least one plot.
    void setPlotCount(int count);
    int plotCount() const { return static_cast<int>(m_plots.size()); }
    void plotXY(int plot, const GraphPoints &points);
    void clearPlot(int plot) { plotXY(plot, {}); }
    GraphPoints plotData(int plot) const;
    void setPlotColor(int plot, const QColor &color);
    QColor plotColor(int plot) const;
    // Marks every data point of the plot (a plot of one point shows too).
    void setPlotPointsVisible(int plot, bool visible);

    // Cursors, numbered from 1.
    void setCursorCount(int count);
    int cursorCount() const { return static_cast<int>(m_cursors.size()); }
    void setCursorX(int cursor, double x);
    void setCursorY(int cursor, double y);
    void setCursorPosition(int cursor, double x, double y);
    double cursorX(int cursor) const;
    double cursorY(int cursor) const;
    void setCursorVisible(int cursor, bool visible);
    bool cursorVisible(int cursor) const;
    void setCursorColor(int cursor, const QColor &color);
    QColor cursorColor(int cursor) const;
    // NearestPoint: a dragged cursor lands on the data point nearest to the
    // mouse, of plot `plot`, or of any plot when plot is 0.
    void setCursorSnap(int cursor, CursorSnap snap, int plot = 0);

    // Axes.
    void setAxisMinimum(GraphAxis axis, double value);
    void setAxisMaximum(GraphAxis axis, double value);
    void setAxisRange(GraphAxis axis, double min, double max);
    double axisMinimum(GraphAxis axis) const { return state(axis).min; }
    double axisMaximum(GraphAxis axis) const { return state(axis).max; }
    AxisSpan shownSpan(GraphAxis axis) const;
    void setAxisCaption(GraphAxis axis, const QString &caption);
    QString axisCaption(GraphAxis axis) const { return state(axis).caption; }
    void setAxisLog(GraphAxis axis, bool log);
    bool axisLog(GraphAxis axis) const { return state(axis).log; }
    // A linear axis of whole numbers (tap numbers): labelled at whole
    // numbers only, without decimals, however far it is zoomed in.
    void setAxisWholeNumbers(GraphAxis axis, bool wholeNumbers);
    bool axisWholeNumbers(GraphAxis axis) const { return state(axis).wholeNumbers; }
    // The labels a linear axis shows now, lowest first (empty for a log
    // axis, whose labels are its decades).
    QStringList axisTickLabels(GraphAxis axis) const;

    void setTrackMode(GraphTrackMode mode);
    GraphTrackMode trackMode() const { return m_trackMode; }

    void setCaption(const QString &caption);
    QString caption() const;

    // Paints the graph as it stands into target on any painter (a printer
    // page, an image), also when the widget has never been shown: it is laid
    // out at its current size first.
    void renderTo(QPainter &painter, const QRectF &target);

    // Where a value pair lies in the widget's viewport (for tests that drive
    // the mouse); not finite for a value a log axis cannot show.
    QPointF viewportPosition(double x, double y) const;

signals:
    void clicked();
    void doubleClicked();
    void cursorChanged(int cursor, double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct AxisState {
        double min = 0;
        double max = 10;
        QString caption;
        bool log = false;
        bool wholeNumbers = false;
        QAbstractAxis *axis = nullptr;
    };
    struct Plot {
        QLineSeries *series = nullptr;
        GraphPoints points;
        QColor color;
    };
    struct Cursor {
        double x = 0;
        double y = 0;
        bool visible = true;
        std::optional<QColor> color;
        CursorSnap snap = CursorSnap::Free;
        int snapPlot = 0;
        GraphCursorItem *item = nullptr;
    };

    AxisState &state(GraphAxis axis) { return axis == GraphAxis::X ? m_x : m_y; }
    const AxisState &state(GraphAxis axis) const { return axis == GraphAxis::X ? m_x : m_y; }
    Plot *plotAt(int plot);
    const Plot *plotAt(int plot) const;
    Cursor *cursorAt(int cursor);
    const Cursor *cursorAt(int cursor) const;

    void rebuildAxis(GraphAxis axis);
    void applyRange(GraphAxis axis);
    double tickStep(GraphAxis axis) const;
    void refreshSeries(Plot &plot);
    void placeCursors();
    QPointF chartPosition(const QPointF &viewportPos) const;
    QPointF valueAt(const QPointF &chartPos) const;
    int cursorNear(const QPointF &chartPos) const;
    void dragCursorTo(const QPointF &chartPos);

    std::vector<Plot> m_plots;
    std::vector<Cursor> m_cursors;
    AxisState m_x, m_y;
    GraphTrackMode m_trackMode = GraphTrackMode::Cursor;

    int m_dragged = 0;             // cursor being dragged, 0 for none
    QRubberBand *m_band = nullptr;
    QPoint m_bandOrigin;
    bool m_banding = false;
    bool m_afterDoubleClick = false;
};

} // namespace platform
