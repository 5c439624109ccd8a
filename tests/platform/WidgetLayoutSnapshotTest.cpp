// A window's layout put back after printing rearranged it.

#include "platform/ui/WidgetLayoutSnapshot.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(WidgetLayoutSnapshot, RestoresGeometryVisibilityAndFontsAlsoWhenLeftByAnError)
{
    QWidget window;
    window.resize(300, 200);
    auto *panel = new QWidget(&window);
    panel->setGeometry(10, 10, 200, 100);
    auto *label = new QLabel(QStringLiteral("text"), panel);
    label->setGeometry(5, 5, 50, 20);
    auto *hidden = new QLabel(&window);
    hidden->hide();
    // The state before the changes, compared with the window's state after the restorer has run.
    const platform::WidgetLayoutSnapshot before(window);

    try {
        // The restorer's destructor puts the window back. It runs while the throw below unwinds
        // the stack, so an error part-way through printing still restores the layout.
        const platform::PrintLayoutRestorer restore(window);
        panel->move(40, 300);
        label->hide();
        hidden->show();
        QFont f = label->font();
        f.setPointSizeF(5);
        label->setFont(f);
        // Confirms that the changes really altered the snapshot, so the match after the catch
        // shows that a restore happened.
        EXPECT_FALSE(platform::WidgetLayoutSnapshot(window) == before);
        throw std::runtime_error("printer gone");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(platform::WidgetLayoutSnapshot(window).differences(before), QStringList());
    EXPECT_EQ(panel->geometry(), QRect(10, 10, 200, 100));
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(hidden->isHidden());
}
