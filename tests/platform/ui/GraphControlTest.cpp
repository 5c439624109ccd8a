/*
 * Tests GraphControl through its setters and getters, through rendering into an image, and through
 * mouse events sent straight to its viewport. Helpers build a shown 600x400 graph with linear
 * 0..100 axes, send press, move and release sequences, paint the graph onto a white image, count
 * pixels near a colour, and record the clicked, doubleClicked and cursorChanged signals. Rendering
 * checks count pixels against loose thresholds rather than test exact pixels, so antialiasing does
 * not matter. Mouse tests place points with viewportPosition, so they follow the graph's own
 * mapping from data to pixels.
 */
#include "platform/ui/PagePrinting.h"
#include "platform/ui/GraphControl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A shown graph with linear axes 0..100 on both sides.
struct ShownGraph {
    // Three plots and two cursors, as the constructor test below shows the second argument
    // counting plots and the third counting cursors.
    GraphControl graph{nullptr, 3, 2};
    ShownGraph()
    {
        graph.resize(600, 400);
        graph.setAxisRange(GraphAxis::X, 0, 100);
        graph.setAxisRange(GraphAxis::Y, 0, 100);
        // Shown and processed so the viewport has its final size before the tests turn data into
        // pixels with viewportPosition.
        graph.show();
        QApplication::processEvents();
    }
};

void sendMouse(GraphControl &graph, QEvent::Type type, QPointF at)
{
    // A release reports no button held, while press, move and double-click report the left button
    // held, as in a real left-button drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from the viewport because the event is delivered to the
    // viewport, not to the graph widget.
    QMouseEvent event(type, at, graph.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(graph.viewport(), &event);
}

void drag(GraphControl &graph, QPointF from, QPointF to)
{
    sendMouse(graph, QEvent::MouseButtonPress, from);
    // The midpoint move makes the drag pass through an intermediate position; for example, from
    // (100,100) to (200,300) it first moves to (150,200).
    sendMouse(graph, QEvent::MouseMove, (from + to) / 2);
    sendMouse(graph, QEvent::MouseMove, to);
    sendMouse(graph, QEvent::MouseButtonRelease, to);
}

// Pixels of roughly this colour in the image.
int countColor(const QImage &image, const QColor &color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 40, so partly blended edge pixels still count;
            // for example, target (255,0,0) matches (230,20,10) but not (200,0,0).
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40)
                ++n;
        }
    return n;
}

QImage rendered(GraphControl &graph)
{
    QImage image(graph.size(), QImage::Format_RGB32);
    // Filled white first so that only what renderTo paints can match a plot or cursor colour.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Painted through a QPainter onto an image rather than grabbed from the screen, so this also
    // works for a graph that was never shown.
    graph.renderTo(painter, QRectF(QPointF(0, 0), QSizeF(graph.size())));
    return image;
}

// What the graph reported, in order.
struct Events {
    int clicked = 0;
    int doubleClicked = 0;
    struct Move {
        int cursor;
        double x, y;
    };
    // Every cursorChanged emission in arrival order, so tests read the final reported position
    // with last().
    QList<Move> moves;
    explicit Events(GraphControl &graph)
    {
        QObject::connect(&graph, &GraphControl::clicked, [this] { ++clicked; });
        QObject::connect(&graph, &GraphControl::doubleClicked, [this] { ++doubleClicked; });
        QObject::connect(&graph, &GraphControl::cursorChanged,
                         [this](int cursor, double x, double y) { moves.append({cursor, x, y}); });
    }
};

} // namespace

TEST(GraphControl, PlotsAndCursorsAreNumberedFromOneAndPlotsReplaceTheirData)
{
    GraphControl graph(nullptr, 10, 10);
    EXPECT_EQ(graph.plotCount(), 10);
    EXPECT_EQ(graph.cursorCount(), 10);
    graph.plotXY(1, {{1, 2}, {3, 4}});
    graph.plotXY(10, {{5, 6}});
    // Plotting plot 1 again replaces its two points with this single point rather than appending
    // to them.
    graph.plotXY(1, {{7, 8}});
    EXPECT_EQ(graph.plotData(1), (GraphPoints{{7, 8}}));
    EXPECT_EQ(graph.plotData(10), (GraphPoints{{5, 6}}));
    EXPECT_TRUE(graph.plotData(2).empty());
    // Numbers outside the range change nothing and answer empty.
    graph.plotXY(0, {{1, 1}});
    graph.plotXY(11, {{1, 1}});
    graph.setCursorPosition(11, 5, 5);
    EXPECT_TRUE(graph.plotData(11).empty());
    // Cursor 0 is outside 1..10 and reads as not visible.
    EXPECT_FALSE(graph.cursorVisible(0));

    graph.setCursorX(3, 12.5);
    graph.setCursorY(3, 3);
    graph.setCursorVisible(3, false);
    EXPECT_DOUBLE_EQ(graph.cursorX(3), 12.5);
    EXPECT_DOUBLE_EQ(graph.cursorY(3), 3);
    EXPECT_FALSE(graph.cursorVisible(3));
    // Hiding cursor 3 leaves the other cursors visible.
    EXPECT_TRUE(graph.cursorVisible(4));
    // A cursor takes the colour of its plot unless given one.
    EXPECT_EQ(graph.cursorColor(3), graph.plotColor(3));
    EXPECT_NE(graph.plotColor(3), graph.plotColor(4));
    graph.setCursorColor(4, Qt::green);
    EXPECT_EQ(graph.cursorColor(4), QColor(Qt::green));

    graph.setCaption("Winding A");
    EXPECT_EQ(graph.caption(), "Winding A");
    graph.setAxisCaption(GraphAxis::X, "TAP#");
    graph.setAxisCaption(GraphAxis::Y, "Ohms");
    EXPECT_EQ(graph.axisCaption(GraphAxis::X), "TAP#");
    EXPECT_EQ(graph.axisCaption(GraphAxis::Y), "Ohms");
}

TEST(GraphControl, AxesReadBackWhatWasSetAndLogAxesShowWholeDecades)
{
    GraphControl graph;
    // The maximum is set before the minimum; both read back exactly as given.
    graph.setAxisMaximum(GraphAxis::Y, 1.26);
    graph.setAxisMinimum(GraphAxis::Y, 0.857);
    EXPECT_DOUBLE_EQ(graph.axisMinimum(GraphAxis::Y), 0.857);
    EXPECT_DOUBLE_EQ(graph.axisMaximum(GraphAxis::Y), 1.26);
    EXPECT_EQ(graph.shownSpan(GraphAxis::Y), (AxisSpan{0.857, 1.26}));

    graph.setAxisCaption(GraphAxis::X, "mA");
    graph.setAxisLog(GraphAxis::X, true);
    graph.setAxisRange(GraphAxis::X, 1, 2000);
    EXPECT_TRUE(graph.axisLog(GraphAxis::X));
    EXPECT_DOUBLE_EQ(graph.axisMaximum(GraphAxis::X), 2000);
    // The log axis widens the shown span to whole decades, so 1..2000 is shown as 1..10000, while
    // axisMaximum still reports the 2000 that was set.
    EXPECT_EQ(graph.shownSpan(GraphAxis::X), (AxisSpan{1, 10000}));
    EXPECT_EQ(graph.axisCaption(GraphAxis::X), "mA");  // kept across the change of scale
    // Equal limits (a one-point channel) are shown, not refused.
    graph.setAxisRange(GraphAxis::X, 1, 1);
    graph.setAxisLog(GraphAxis::X, false);
    // Equal limits 1..1 on a linear axis are shown widened by one on each side, giving 0..2.
    EXPECT_EQ(graph.shownSpan(GraphAxis::X), (AxisSpan{0, 2}));

    // Labels: halves on a plain axis, whole numbers on an axis of them.
    graph.setAxisRange(GraphAxis::X, 1, 3);
    // With range 1..3, ticks fall every 0.5 and are printed with one decimal.
    EXPECT_EQ(graph.axisTickLabels(GraphAxis::X), QStringList({"1.0", "1.5", "2.0", "2.5", "3.0"}));
    graph.setAxisWholeNumbers(GraphAxis::X, true);
    EXPECT_EQ(graph.axisTickLabels(GraphAxis::X), QStringList({"1", "2", "3"}));
    graph.setAxisLog(GraphAxis::X, true);
    EXPECT_TRUE(graph.axisTickLabels(GraphAxis::X).isEmpty());  // decades, drawn by the log axis
}

TEST(GraphControl, RendersPlotsAndCursorsAlsoWhenNeverShown)
{
    GraphControl graph(nullptr, 2, 1);
    graph.resize(500, 350);
    graph.setAxisLog(GraphAxis::X, true);
    graph.setAxisLog(GraphAxis::Y, true);
    graph.setAxisRange(GraphAxis::X, 1, 2000);
    graph.setAxisRange(GraphAxis::Y, 1, 2000);
    graph.setPlotColor(1, QColor(255, 0, 0));
    graph.setPlotColor(2, QColor(0, 0, 255));
    // Zeros (an erased curve) cannot be drawn on log axes and are skipped.
    graph.plotXY(1, {{0, 0}, {2, 5}, {50, 80}, {1500, 900}});
    // Plot 2 holds only zeros, so it draws nothing and no blue pixel may appear.
    graph.plotXY(2, {{0, 0}, {0, 0}});
    graph.setCursorPosition(1, 50, 80);

    const QImage image = rendered(graph);
    EXPECT_GT(countColor(image, QColor(255, 0, 0)), 100);  // the line and the cursor
    EXPECT_EQ(countColor(image, QColor(0, 0, 255)), 0);

    // A cursor colour given explicitly replaces the plot's colour for the cursor alone.
    graph.setCursorColor(1, QColor(0, 160, 0));
    EXPECT_GT(countColor(rendered(graph), QColor(0, 160, 0)), 50);
    graph.setCursorVisible(1, false);
    EXPECT_EQ(countColor(rendered(graph), QColor(0, 160, 0)), 0);
}

TEST(GraphControl, DraggingACursorSnapsToTheNearestPointAndReportsIt)
{
    ShownGraph shown;
    GraphControl &graph = shown.graph;
    graph.plotXY(2, {{10, 10}, {40, 60}, {90, 20}});
    graph.setCursorPosition(1, 10, 10);
    // The drag ends at (43,55), whose nearest plotted point is (40,60), so both the last report
    // and the stored cursor position land exactly there.
    graph.setCursorSnap(1, CursorSnap::NearestPoint, 2);
    Events events(graph);

    drag(graph, graph.viewportPosition(10, 10), graph.viewportPosition(43, 55));
    ASSERT_FALSE(events.moves.isEmpty());
    EXPECT_EQ(events.moves.last().cursor, 1);
    EXPECT_DOUBLE_EQ(events.moves.last().x, 40);
    EXPECT_DOUBLE_EQ(events.moves.last().y, 60);
    EXPECT_DOUBLE_EQ(graph.cursorX(1), 40);
    EXPECT_DOUBLE_EQ(graph.cursorY(1), 60);
    // The whole press, move and release sequence counts as one click.
    EXPECT_EQ(events.clicked, 1);

    // A free cursor follows the mouse; a press away from every cursor moves none.
    graph.setCursorPosition(2, 50, 50);
    drag(graph, graph.viewportPosition(50, 50), graph.viewportPosition(70, 30));
    EXPECT_EQ(events.moves.last().cursor, 2);
    // A free cursor lands within one unit of the mouse rather than exactly on it, because its
    // position passes through pixels.
    EXPECT_NEAR(graph.cursorX(2), 70, 1);
    EXPECT_NEAR(graph.cursorY(2), 30, 1);
    events.moves.clear();
    // (5,95) is far from both cursors, now at (40,60) and (70,30), so nothing is grabbed.
    drag(graph, graph.viewportPosition(5, 95), graph.viewportPosition(20, 80));
    EXPECT_TRUE(events.moves.isEmpty());
    // Each of the three drags counted as a click, whether or not it moved a cursor.
    EXPECT_EQ(events.clicked, 3);
    EXPECT_EQ(graph.trackMode(), GraphTrackMode::Cursor);
}

TEST(GraphControl, ZoomRectangleSetsBothAxesAndDoubleClickIsReported)
{
    ShownGraph shown;
    GraphControl &graph = shown.graph;
    graph.setCursorPosition(1, 50, 50);
    graph.setTrackMode(GraphTrackMode::ZoomRectangle);
    Events events(graph);

    // Over a cursor, zoom mode zooms and leaves the cursor alone.
    drag(graph, graph.viewportPosition(40, 60), graph.viewportPosition(80, 20));
    // The dragged corners become the new limits: x 40..80, and y 20..60 even though the drag went
    // downward.
    EXPECT_NEAR(graph.axisMinimum(GraphAxis::X), 40, 1);
    EXPECT_NEAR(graph.axisMaximum(GraphAxis::X), 80, 1);
    EXPECT_NEAR(graph.axisMinimum(GraphAxis::Y), 20, 1);
    EXPECT_NEAR(graph.axisMaximum(GraphAxis::Y), 60, 1);
    EXPECT_TRUE(events.moves.isEmpty());
    EXPECT_EQ(events.clicked, 1);
    EXPECT_EQ(graph.trackMode(), GraphTrackMode::ZoomRectangle);  // the caller switches modes

    // A double-click: one click for the first press, then the double-click alone.
    const QPointF at = graph.viewportPosition(60, 40);
    // Resets the click count left over from the zoom drag.
    events.clicked = 0;
    sendMouse(graph, QEvent::MouseButtonPress, at);
    sendMouse(graph, QEvent::MouseButtonRelease, at);
    sendMouse(graph, QEvent::MouseButtonDblClick, at);
    sendMouse(graph, QEvent::MouseButtonRelease, at);
    // The double-click event adds no second click.
    EXPECT_EQ(events.clicked, 1);
    EXPECT_EQ(events.doubleClicked, 1);
    EXPECT_NEAR(graph.axisMaximum(GraphAxis::X), 80, 1);  // a click is no zoom
}

TEST(GraphControl, PrintsInsideAWindowThatIsNeverShown)
{
    QWidget window;
    window.resize(600, 420);
    // Owned by the window, which deletes it.
    auto *graph = new GraphControl(&window, 1, 1);
    graph->setGeometry(10, 10, 580, 400);
    graph->setPlotColor(1, QColor(255, 0, 0));
    graph->setAxisRange(GraphAxis::X, 1, 3);
    graph->setAxisRange(GraphAxis::Y, 0.8, 1.3);
    graph->plotXY(1, {{1, 1.0}, {2, 1.2}, {3, 0.9}});
    graph->setCursorColor(1, QColor(0, 0, 255));
    graph->setCursorPosition(1, 2, 1.2);

    QImage page(600, 420, QImage::Format_RGB32);
    // DPI is converted to dots per metre (one inch is 0.0254 m), so the page matches the window's
    // logical resolution.
    page.setDotsPerMeterX(window.logicalDpiX() / 0.0254);
    page.setDotsPerMeterY(window.logicalDpiY() / 0.0254);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        RenderWidgetPage(painter, window, QRectF(0, 0, 600, 420));
    }
    EXPECT_GT(countColor(page, QColor(255, 0, 0)), 300);
    EXPECT_GT(countColor(page, QColor(0, 0, 255)), 50);
    // Printing must not show the window.
    EXPECT_FALSE(window.isVisible());
}
