/*
 * A chart view holding line plots and cursors over them, with two axes that can each be linear or
 * logarithmic. Plots and cursors are numbered from 1; for any other number the accessors return
 * null, so setters do nothing and getters return an empty value or 0. Changes to axes, plots or
 * cursors end in placeCursors(), which maps each cursor's values through the first plot's series
 * into the plot area. The mouse either drags the nearest cursor or draws a rubber band whose
 * rectangle becomes the new axis ranges, and it emits clicked or doubleClicked.
 */
#include "platform/ui/GraphControl.h"

#include "platform/ui/PagePrinting.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Default colours, handed out by plot position; they repeat after the tenth.
const QColor kPlotColors[] = {
    QColor(200, 0, 0),   QColor(0, 0, 200),     QColor(0, 140, 0),   QColor(190, 0, 190), QColor(0, 150, 160),
    QColor(150, 130, 0), QColor(0, 0, 0),       QColor(240, 120, 0), QColor(110, 0, 220), QColor(120, 70, 20),
};

constexpr double kGrabRadius = 10;   // pixels around a cursor's point
constexpr double kGrabLine = 4;      // pixels either side of its vertical line
constexpr int kMinZoomPixels = 4;    // a smaller rectangle is a click

QColor defaultPlotColor(int index)
{
    // The index wraps at the table size, so index 12 gets the third colour.
    return kPlotColors[index % (sizeof kPlotColors / sizeof kPlotColors[0])];
}

bool finitePoint(const QPointF &p)
{
    // Keeps a cursor hidden when its mapped position has a NaN or infinite coordinate.
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// A cursor drawn over the plot area: a thin cross through the whole area and
// a small open square on the point itself.
class GraphCursorItem : public QGraphicsItem {
public:
    // Z value 1000 stacks the cursor above sibling items of lower Z within the chart.
    explicit GraphCursorItem(QGraphicsItem *parent) : QGraphicsItem(parent) { setZValue(1000); }

    void place(const QRectF &area, const QPointF &point, const QColor &color)
    {
        // This has to come before m_area changes, because boundingRect is derived from m_area; the
        // scene can then repaint the old region.
        prepareGeometryChange();
        m_area = area;
        m_point = point;
        m_color = color;
        update();
    }
    // Six pixels beyond the area cover the 8-pixel square and its 2-pixel pen when the point sits
    // on the area's edge.
    QRectF boundingRect() const override { return m_area.adjusted(-6, -6, 6, 6); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(m_color);
        pen.setWidth(1);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawLine(QPointF(m_point.x(), m_area.top()), QPointF(m_point.x(), m_area.bottom()));
        painter->drawLine(QPointF(m_area.left(), m_point.y()), QPointF(m_area.right(), m_point.y()));
        pen.setStyle(Qt::SolidLine);
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(m_point - QPointF(4, 4), QSizeF(8, 8)));
        painter->restore();
    }

private:
    QRectF m_area;
    QPointF m_point;
    QColor m_color;
};

// The chart draws in its theme's colours, not in the window's active or
// inactive palette: the window's activation and deactivation change nothing
// on it and are kept from it (the chart would be painted whole again at
// each, e.g. when the window is first shown or a message box comes over it).
namespace {
class ActivationIgnored : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returns true, swallowing the event, only for activation and deactivation; every other
        // event passes on to the chart.
        return event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
    }
};
} // namespace

GraphControl::GraphControl(QWidget *parent, int plotCount, int cursorCount)
    : QChartView(parent)
{
    // The filter is parented to the view, so it lives as long as the view does.
    chart()->installEventFilter(new ActivationIgnored(this));
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 8, 4));
    chart()->setBackgroundRoundness(0);
    m_x.caption = QString();
    m_y.caption = QString();
    // Order matters here. The axes must exist before setPlotCount attaches series to them. Plots
    // must exist before setCursorCount, because placing a cursor maps through the first plot's
    // series.
    rebuildAxis(GraphAxis::X);
    rebuildAxis(GraphAxis::Y);
    setPlotCount(plotCount);
    setCursorCount(cursorCount);
    // The plot area moves with resizes, titles and axis labels, and the cursors are placed again
    // at each move.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeCursors(); });
}

GraphControl::~GraphControl() = default;

// ---- plots --------------------------------------------------------------

void GraphControl::setPlotCount(int count)
{
    // At least one plot always exists, because cursor placement and value mapping use
    // m_plots.front().
    count = std::max(count, 1);
    while (plotCount() > count) {
        Plot plot = m_plots.back();
        m_plots.pop_back();
        // removeSeries hands ownership back from the chart, so the series is deleted here.
        chart()->removeSeries(plot.series);
        delete plot.series;
    }
    while (plotCount() < count) {
        Plot plot;
        // The new plot's 0-based position picks its default colour.
        plot.color = defaultPlotColor(plotCount());
        plot.series = new QLineSeries(this);
        QPen pen(plot.color);
        pen.setWidthF(1.5);
        plot.series->setPen(pen);
        chart()->addSeries(plot.series);
        // The series is added to the chart first, because a series can only attach to axes of its
        // chart.
        plot.series->attachAxis(m_x.axis);
        plot.series->attachAxis(m_y.axis);
        m_plots.push_back(plot);
    }
    // Cursors without a colour of their own take the colour of the plot with their number, so they
    // are redrawn here.
    placeCursors();
}

GraphControl::Plot *GraphControl::plotAt(int plot)
{
    // Plot 1 is m_plots[0]; 0, or a number above the count, gives null.
    return plot >= 1 && plot <= plotCount() ? &m_plots[plot - 1] : nullptr;
}

const GraphControl::Plot *GraphControl::plotAt(int plot) const
{
    return plot >= 1 && plot <= plotCount() ? &m_plots[plot - 1] : nullptr;
}

void GraphControl::plotXY(int plot, const GraphPoints &points)
{
    if (Plot *p = plotAt(plot)) {
        // The raw points are kept, so that a later switch to or from a log scale can filter them
        // again in refreshSeries.
        p->points = points;
        refreshSeries(*p);
    }
}

void GraphControl::setPlotPointsVisible(int plot, bool visible)
{
    if (Plot *p = plotAt(plot))
        p->series->setPointsVisible(visible);
}

GraphPoints GraphControl::plotData(int plot) const
{
    const Plot *p = plotAt(plot);
    return p ? p->points : GraphPoints{};
}

void GraphControl::setPlotColor(int plot, const QColor &color)
{
    if (Plot *p = plotAt(plot)) {
        p->color = color;
        QPen pen = p->series->pen();
        pen.setColor(color);
        p->series->setPen(pen);
        placeCursors();
    }
}

QColor GraphControl::plotColor(int plot) const
{
    const Plot *p = plotAt(plot);
    return p ? p->color : QColor();
}

void GraphControl::refreshSeries(Plot &plot)
{
    // DrawablePoints filters by both axes' log flags before the series sees the points; plotData
    // still returns every point that was given.
    const GraphPoints drawable = DrawablePoints(plot.points, m_x.log, m_y.log);
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(drawable.size()));
    for (const GraphPoint &p : drawable)
        list.append(QPointF(p[0], p[1]));
    plot.series->replace(list);
}

// ---- cursors ------------------------------------------------------------

void GraphControl::setCursorCount(int count)
{
    // Zero cursors is allowed, unlike plots.
    count = std::max(count, 0);
    while (cursorCount() > count) {
        // The item's parent is the chart, and deleting it takes it off the scene.
        delete m_cursors.back().item;
        m_cursors.pop_back();
    }
    while (cursorCount() < count) {
        Cursor cursor;
        cursor.item = new GraphCursorItem(chart());
        m_cursors.push_back(cursor);
    }
    placeCursors();
}

GraphControl::Cursor *GraphControl::cursorAt(int cursor)
{
    return cursor >= 1 && cursor <= cursorCount() ? &m_cursors[cursor - 1] : nullptr;
}

const GraphControl::Cursor *GraphControl::cursorAt(int cursor) const
{
    return cursor >= 1 && cursor <= cursorCount() ? &m_cursors[cursor - 1] : nullptr;
}

void GraphControl::setCursorX(int cursor, double x)
{
    // Keeps the other coordinate and goes through setCursorPosition, which places the cursors
    // again.
    if (Cursor *c = cursorAt(cursor))
        setCursorPosition(cursor, x, c->y);
}

void GraphControl::setCursorY(int cursor, double y)
{
    if (Cursor *c = cursorAt(cursor))
        setCursorPosition(cursor, c->x, y);
}

void GraphControl::setCursorPosition(int cursor, double x, double y)
{
    if (Cursor *c = cursorAt(cursor)) {
        c->x = x;
        c->y = y;
        placeCursors();
    }
}

double GraphControl::cursorX(int cursor) const
{
    const Cursor *c = cursorAt(cursor);
    return c ? c->x : 0;
}

double GraphControl::cursorY(int cursor) const
{
    const Cursor *c = cursorAt(cursor);
    return c ? c->y : 0;
}

void GraphControl::setCursorVisible(int cursor, bool visible)
{
    if (Cursor *c = cursorAt(cursor)) {
        c->visible = visible;
        placeCursors();
    }
}

bool GraphControl::cursorVisible(int cursor) const
{
    const Cursor *c = cursorAt(cursor);
    return c && c->visible;
}

void GraphControl::setCursorColor(int cursor, const QColor &color)
{
    if (Cursor *c = cursorAt(cursor)) {
        c->color = color;
        placeCursors();
    }
}

QColor GraphControl::cursorColor(int cursor) const
{
    const Cursor *c = cursorAt(cursor);
    if (!c)
        return QColor();
    // A colour set for the cursor wins. Otherwise the cursor takes the colour of the plot with its
    // number, or black when no such plot exists (cursor 3 with two plots).
    if (c->color)
        return *c->color;
    const Plot *p = plotAt(cursor);
    return p ? p->color : QColor(Qt::black);
}

void GraphControl::setCursorSnap(int cursor, CursorSnap snap, int plot)
{
    if (Cursor *c = cursorAt(cursor)) {
        c->snap = snap;
        // Within this file, only dragCursorTo reads the snap settings; snapPlot 0 means all plots.
        c->snapPlot = plot;
    }
}

void GraphControl::placeCursors()
{
    const QRectF area = chart()->plotArea();
    // Half a pixel of slack keeps a cursor shown when its point lies on the area's edge but maps
    // just outside it by rounding.
    const QRectF tolerant = area.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int i = 1; i <= cursorCount(); ++i) {
        Cursor &c = m_cursors[i - 1];
        // A log axis cannot place zero or negative values, so such a cursor is hidden without
        // being mapped.
        const bool placeable = !(m_x.log && c.x <= 0) && !(m_y.log && c.y <= 0);
        const QPointF pos =
            placeable ? chart()->mapToPosition(QPointF(c.x, c.y), m_plots.front().series) : QPointF();
        // When hidden, the item keeps its last placement and the cursor keeps its values, so it
        // reappears when the conditions hold again.
        const bool shown = c.visible && placeable && finitePoint(pos) && !area.isEmpty() && tolerant.contains(pos);
        if (shown)
            c.item->place(area, pos, cursorColor(i));
        c.item->setVisible(shown);
    }
}

// ---- axes ---------------------------------------------------------------

void GraphControl::rebuildAxis(GraphAxis which)
{
    AxisState &s = state(which);
    const Qt::Alignment alignment = which == GraphAxis::X ? Qt::AlignBottom : Qt::AlignLeft;
    QAbstractAxis *old = s.axis;
    QAbstractAxis *axis = nullptr;
    if (s.log) {
        auto *log = new QLogValueAxis(this);
        log->setBase(10);
        log->setLabelFormat("%g");
        // Eight minor ticks per decade mark 2 to 9.
        log->setMinorTickCount(8);
        axis = log;
    } else {
        auto *linear = new QValueAxis(this);
        linear->setTickType(QValueAxis::TicksDynamic);
        // Dynamic ticks count from anchor 0 at the interval that applyRange sets, so ticks fall on
        // multiples of the step.
        linear->setTickAnchor(0);
        axis = linear;
    }
    axis->setTitleText(s.caption);
    // The old axis is detached from each series and removed from the chart before it is deleted,
    // so nothing still refers to it.
    if (old) {
        for (Plot &p : m_plots)
            p.series->detachAxis(old);
        chart()->removeAxis(old);
        delete old;
    }
    // The range first and the points the new scale can draw, then attach:
    // a log axis must never see a value it cannot place.
    s.axis = axis;
    const AxisSpan span = shownSpan(which);
    axis->setRange(span.min, span.max);
    for (Plot &p : m_plots)
        refreshSeries(p);
    chart()->addAxis(axis, alignment);
    for (Plot &p : m_plots)
        p.series->attachAxis(axis);
    // Sets the tick step and label format when the axis is linear, then places the cursors on the
    // new scale.
    applyRange(which);
}

AxisSpan GraphControl::shownSpan(GraphAxis axis) const
{
    const AxisState &s = state(axis);
    // Only the shown span is adjusted; s.min and s.max stay as given, so switching back to linear
    // uses the range as it was set.
    return s.log ? SnapLogSpanToDecades(s.min, s.max) : UsableLinearSpan(s.min, s.max);
}

void GraphControl::applyRange(GraphAxis which)
{
    AxisState &s = state(which);
    const AxisSpan span = shownSpan(which);
    if (auto *linear = qobject_cast<QValueAxis *>(s.axis)) {
        const double step = tickStep(which);
        linear->setTickInterval(step);
        // The decimal count from TickDecimals becomes a printf format: a result of 2 gives "%.2f".
        linear->setLabelFormat(QStringLiteral("%.%1f").arg(TickDecimals(step)));
    }
    s.axis->setRange(span.min, span.max);
    placeCursors();
}

double GraphControl::tickStep(GraphAxis which) const
{
    const AxisSpan span = shownSpan(which);
    constexpr int maxTicks = 8;
    // maxTicks 8 goes to either step function; wholeNumbers selects WholeNumberTickStep.
    return state(which).wholeNumbers ? WholeNumberTickStep(span.max - span.min, maxTicks)
                                     : NiceTickStep(span.max - span.min, maxTicks);
}

QStringList GraphControl::axisTickLabels(GraphAxis which) const
{
    QStringList labels;
    // A log axis gets no computed labels, so the list is empty.
    if (state(which).log)
        return labels;
    const double step = tickStep(which);
    const int decimals = TickDecimals(step);
    // Uses the same step and decimal count that applyRange gives the axis.
    for (double value : LinearTickValues(shownSpan(which), step))
        labels << QString::asprintf("%.*f", decimals, value);
    return labels;
}

void GraphControl::setAxisWholeNumbers(GraphAxis axis, bool wholeNumbers)
{
    state(axis).wholeNumbers = wholeNumbers;
    applyRange(axis);
}

void GraphControl::setAxisMinimum(GraphAxis axis, double value)
{
    // Keeps the stored maximum and sets both ends through setAxisRange.
    setAxisRange(axis, value, state(axis).max);
}

void GraphControl::setAxisMaximum(GraphAxis axis, double value)
{
    setAxisRange(axis, state(axis).min, value);
}

void GraphControl::setAxisRange(GraphAxis axis, double min, double max)
{
    AxisState &s = state(axis);
    s.min = min;
    s.max = max;
    applyRange(axis);
}

void GraphControl::setAxisCaption(GraphAxis axis, const QString &caption)
{
    AxisState &s = state(axis);
    s.caption = caption;
    // Only the title changes; the range and ticks stay, so the cursors are not placed again.
    s.axis->setTitleText(caption);
}

void GraphControl::setAxisLog(GraphAxis axis, bool log)
{
    // An unchanged scale returns early, because rebuildAxis replaces the axis object and filters
    // every series again.
    if (state(axis).log == log)
        return;
    state(axis).log = log;
    rebuildAxis(axis);
}

// ---- mode, caption, rendering --------------------------------------------

void GraphControl::setTrackMode(GraphTrackMode mode)
{
    m_trackMode = mode;
    // Switching mode ends any cursor drag and hides a rubber band in progress.
    m_dragged = 0;
    if (m_band)
        m_band->hide();
    m_banding = false;
}

void GraphControl::setCaption(const QString &caption)
{
    chart()->setTitle(caption);
}

QString GraphControl::caption() const
{
    return chart()->title();
}

void GraphControl::renderTo(QPainter &painter, const QRectF &target)
{
    // Brings the widget and the chart's layout up to date before the cursors are mapped, so a view
    // that is only printed gets correct positions.
    PrepareWidgetForRendering(*this);
    if (chart()->layout())
        chart()->layout()->activate();
    placeCursors();
    // The chart's own rectangle of the scene: the view's scrolling is only
    // brought up to date while it is shown, which a printed copy never is.
    scene()->render(&painter, target, chart()->geometry(), Qt::IgnoreAspectRatio);
}

QPointF GraphControl::viewportPosition(double x, double y) const
{
    // This is the reverse path of chartPosition: chart to scene to viewport.
    const QPointF pos = chart()->mapToPosition(QPointF(x, y), m_plots.front().series);
    const QPointF view = mapFromScene(chart()->mapToScene(pos));
    return view;
}

// ---- mouse --------------------------------------------------------------

QPointF GraphControl::chartPosition(const QPointF &viewportPos) const
{
    // toPoint rounds the viewport position to whole pixels before the mapping.
    return chart()->mapFromScene(mapToScene(viewportPos.toPoint()));
}

QPointF GraphControl::valueAt(const QPointF &chartPos) const
{
    // Mapping through the first plot's series gives values on the axes that all plots share.
    return chart()->mapToValue(chartPos, m_plots.front().series);
}

int GraphControl::cursorNear(const QPointF &chartPos) const
{
    // 0 means no cursor is near, since cursors are numbered from 1.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    const QRectF area = chart()->plotArea();
    for (int i = 1; i <= cursorCount(); ++i) {
        const Cursor &c = m_cursors[i - 1];
        // A cursor that placeCursors has hidden cannot be grabbed.
        if (!c.item->isVisible())
            continue;
        const QPointF pos = chart()->mapToPosition(QPointF(c.x, c.y), m_plots.front().series);
        double d = std::hypot(pos.x() - chartPos.x(), pos.y() - chartPos.y());
        // Within 10 pixels of the point, the plain distance counts. Beyond that, a click within 4
        // pixels of the vertical line and inside the plot area still grabs the cursor, with score
        // 10 plus the line distance. A click 30 pixels below the point and 3 to its side scores 13
        // and loses to any point within 10.
        if (d > kGrabRadius) {
            const double lineDistance = std::abs(pos.x() - chartPos.x());
            if (lineDistance > kGrabLine || !area.contains(chartPos))
                continue;
            d = kGrabRadius + lineDistance;  // the point itself wins over a line
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void GraphControl::dragCursorTo(const QPointF &chartPos)
{
    // Called only while m_dragged holds a number from cursorNear.
    Cursor &c = m_cursors[m_dragged - 1];
    const QRectF area = chart()->plotArea();
    // Clamped to the plot area, so a drag outside the area leaves the cursor at the edge value.
    const QPointF clamped(std::clamp(chartPos.x(), area.left(), area.right()),
                          std::clamp(chartPos.y(), area.top(), area.bottom()));
    QPointF value = valueAt(clamped);
    if (c.snap == CursorSnap::NearestPoint) {
        // Nearest data point on the screen, among the chosen plot's or all.
        GraphPoints screen;
        // Index-aligned with screen, so the nearest index picks the matching value.
        std::vector<GraphPoint> values;
        for (int p = 1; p <= plotCount(); ++p) {
            if (c.snapPlot != 0 && p != c.snapPlot)
                continue;
            for (const GraphPoint &v : DrawablePoints(m_plots[p - 1].points, m_x.log, m_y.log)) {
                const QPointF s = chart()->mapToPosition(QPointF(v[0], v[1]), m_plots.front().series);
                screen.push_back({s.x(), s.y()});
                values.push_back(v);
            }
        }
        const int nearest = NearestPointIndex(screen, chartPos.x(), chartPos.y());
        // A negative index, as when no point is drawable, keeps the value under the clamped
        // pointer.
        if (nearest >= 0)
            value = QPointF(values[nearest][0], values[nearest][1]);
    }
    c.x = value.x();
    c.y = value.y();
    placeCursors();
    // Emitted on the press, on each move and on the release of a drag, with the cursor's number.
    emit cursorChanged(m_dragged, c.x, c.y);
}

void GraphControl::mousePressEvent(QMouseEvent *event)
{
    // Accepted for any button, and QChartView's own handler is never called.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = chartPosition(event->position());
    if (m_trackMode == GraphTrackMode::Cursor) {
        // A press away from every cursor leaves m_dragged at 0, so moves and the release drag
        // nothing.
        m_dragged = cursorNear(pos);
        if (m_dragged)
            dragCursorTo(pos);
    } else if (chart()->plotArea().contains(pos)) {
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_bandOrigin = event->position().toPoint();
        m_band->setGeometry(QRect(m_bandOrigin, QSize()));
        m_band->show();
        m_banding = true;
    }
}

void GraphControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // A press sets at most one of the two states, so a drag and a band never run together.
    if (m_dragged)
        dragCursorTo(chartPosition(event->position()));
    else if (m_banding)
        m_band->setGeometry(QRect(m_bandOrigin, event->position().toPoint()).normalized());
}

void GraphControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragged) {
        dragCursorTo(chartPosition(event->position()));
        m_dragged = 0;
    }
    if (m_banding) {
        m_banding = false;
        m_band->hide();
        const QRect rect = QRect(m_bandOrigin, event->position().toPoint()).normalized();
        // A band under 4 pixels in either direction counts as a click and keeps the ranges: 3 by
        // 200 pixels does not zoom.
        if (rect.width() >= kMinZoomPixels && rect.height() >= kMinZoomPixels) {
            const QRectF area = chart()->plotArea();
            QPointF a = chartPosition(rect.topLeft());
            QPointF b = chartPosition(rect.bottomRight());
            // The corners are clamped to the plot area, so the new ranges stay within what was
            // shown.
            a = QPointF(std::clamp(a.x(), area.left(), area.right()), std::clamp(a.y(), area.top(), area.bottom()));
            b = QPointF(std::clamp(b.x(), area.left(), area.right()), std::clamp(b.y(), area.top(), area.bottom()));
            const QPointF va = valueAt(a);
            const QPointF vb = valueAt(b);
            // Screen y grows downward, so the minimum and maximum are taken for each axis rather
            // than from the corner order.
            setAxisRange(GraphAxis::X, std::min(va.x(), vb.x()), std::max(va.x(), vb.x()));
            setAxisRange(GraphAxis::Y, std::min(va.y(), vb.y()), std::max(va.y(), vb.y()));
        }
    }
    // The release that ends a double click emits no clicked; doubleClicked was already sent.
    if (m_afterDoubleClick) {
        m_afterDoubleClick = false;
        return;
    }
    emit clicked();
}

void GraphControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared by the next left release, which then skips clicked.
    m_afterDoubleClick = true;
    emit doubleClicked();
}

} // namespace platform
