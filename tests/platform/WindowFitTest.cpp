// A window put on its screen: whole, frame included, on the available area.

#include "platform/WindowFit.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets failed checks print a rectangle as "x,y wxh".
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

TEST(WindowFit, AWindowLiesWholeOnTheAvailableAreaFrameIncluded)
{
    const QMargins frame(1, 24, 1, 1);  // a title bar of 24 and thin borders
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        const char *edge;
        QRect client;
        QRect available;
        QRect expected;
    } cases[] = {
        {"fits where it is: unchanged", {100, 80, 1080, 900}, screen, {100, 80, 1080, 900}},
        {"the condensed report at 1280x1024: as tall as the screen allows", {100, 0, 1080, 1200}, screen,
         {100, 24, 1080, 999}},
        {"bottom sticks out: moved up", {100, 300, 1080, 900}, screen, {100, 123, 1080, 900}},
        {"right sticks out: moved left", {400, 80, 1080, 900}, screen, {199, 80, 1080, 900}},
        {"title bar above the screen: moved down", {100, 10, 600, 400}, screen, {100, 24, 600, 400}},
        {"left of the screen: moved right", {-50, 100, 600, 400}, screen, {1, 100, 600, 400}},
        {"wider and taller than the screen: shrunk, title bar in view", {-100, -100, 2000, 1500}, screen,
         {1, 24, 1278, 999}},
        {"a panel at the bottom: above it", {100, 300, 1080, 900}, {0, 0, 1280, 984}, {100, 83, 1080, 900}},
        {"a second screen to the right", {1400, 100, 1080, 900}, {1280, 0, 1920, 1080}, {1400, 100, 1080, 900}},
        {"on the second screen, too low", {1400, 500, 1080, 900}, {1280, 0, 1920, 1080}, {1400, 179, 1080, 900}},
    };
    // Worked cases. When the bottom sticks out, the frame's bottom is at 300+900+1=1201, past
    // 1024, so y becomes 1024-1-900=123. A client taller than the screen keeps y at the title
    // bar's 24 and gets height 1024-24-1=999. A client too far right becomes x=1280-1-1080=199.
    for (const Case &c : cases)
        EXPECT_EQ(FitWindowOnScreen(c.client, frame, c.available), c.expected) << c.edge;
    // No screen known: left as it is.
    EXPECT_EQ(FitWindowOnScreen({5, 5, 300, 200}, frame, QRect()), QRect(5, 5, 300, 200));
}
