/*
 * Tests that SingleWindow gives out one shared instance per window type, creating it on first use
 * and forgetting it once it is unloaded, closed or deleted. A shared event list records creation,
 * the load handler, the creation hook and destruction in order, so each test compares whole
 * sequences. The fixture clears that list before each test. Afterwards it clears the hook, unloads
 * both types and runs pending deferred deletions, so no window or hook carries over into the next
 * test.
 */
#include "platform/ui/SingleWindow.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStringList>

namespace {

QStringList g_events;

// A window with a load handler that deletes itself when closed.
class LoadedWindow : public QWidget {
    // The constructor is private, so only SingleWindow can make one.
    friend class platform::SingleWindow<LoadedWindow>;

public:
    void Form_Load() { g_events << QStringLiteral("load"); }
    ~LoadedWindow() override { g_events << QStringLiteral("destroyed"); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->accept();
        // Forgotten before deleteLater runs, so a get() in the meantime makes a new window rather
        // than returning the one being deleted.
        platform::SingleWindow<LoadedWindow>::forget(this);
        deleteLater();
    }

private:
    LoadedWindow() { g_events << QStringLiteral("made"); }
};

// A window without a load handler.
class PlainWindow : public QWidget {
    friend class platform::SingleWindow<PlainWindow>;
    PlainWindow() = default;
};

struct SingleWindowTest : ::testing::Test {
    void SetUp() override { g_events.clear(); }
    void TearDown() override
    {
        platform::setSingleWindowCreatedHook({});
        platform::SingleWindow<LoadedWindow>::unload();
        platform::SingleWindow<PlainWindow>::unload();
        // Runs the deferred deletions queued by close(), so those destructors happen inside this
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

using platform::SingleWindow;

TEST_F(SingleWindowTest, MadeLoadedAndAnnouncedOnceOnFirstUse)
{
    QStringList announced;
    platform::setSingleWindowCreatedHook([&](QWidget *w) {
        // The hook can already find the new window through ifLoaded, so the window is registered
        // before it is announced.
        announced << QString::fromLatin1(w == SingleWindow<LoadedWindow>::ifLoaded() ? "loaded window" : "other");
        g_events << QStringLiteral("announced");
    });
    EXPECT_FALSE(SingleWindow<LoadedWindow>::isLoaded());
    EXPECT_EQ(SingleWindow<LoadedWindow>::ifLoaded(), nullptr);

    LoadedWindow &first = SingleWindow<LoadedWindow>::get();
    LoadedWindow &again = SingleWindow<LoadedWindow>::get();
    EXPECT_EQ(&first, &again);
    EXPECT_FALSE(first.isVisible());
    // Made, then loaded, then announced, all only once despite two get() calls, and left hidden.
    EXPECT_EQ(g_events, (QStringList{"made", "load", "announced"}));
    EXPECT_EQ(announced, QStringList{"loaded window"});

    SingleWindow<PlainWindow>::get();  // no load handler: made and announced only
    EXPECT_EQ(announced, (QStringList{"loaded window", "other"}));
}

TEST_F(SingleWindowTest, UnloadDestroysAndTheNextUseMakesANewWindow)
{
    SingleWindow<LoadedWindow>::get();
    SingleWindow<LoadedWindow>::unload();
    EXPECT_FALSE(SingleWindow<LoadedWindow>::isLoaded());
    EXPECT_EQ(g_events, (QStringList{"made", "load", "destroyed"}));
    SingleWindow<LoadedWindow>::unload();  // nothing to destroy
    SingleWindow<LoadedWindow>::get();
    EXPECT_EQ(g_events.count(QStringLiteral("made")), 2);
}

TEST_F(SingleWindowTest, AWindowClosedForGoodIsForgottenBeforeItIsDeleted)
{
    LoadedWindow *first = &SingleWindow<LoadedWindow>::get();
    first->show();
    first->close();
    // Closing unregisters at once, even though the window object still exists until the deferred
    // delete.
    EXPECT_FALSE(SingleWindow<LoadedWindow>::isLoaded());  // deleteLater has not run yet
    LoadedWindow *second = &SingleWindow<LoadedWindow>::get();
    EXPECT_NE(first, second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting the first window does not clear the registration that now points to the second.
    EXPECT_EQ(SingleWindow<LoadedWindow>::ifLoaded(), second);  // the old one's end leaves the new one
}

TEST_F(SingleWindowTest, AWindowDeletedByItsOwnerIsForgotten)
{
    {
        QWidget owner;
        // Destroying the owner deletes the window as its child, and isLoaded then reports false
        // without any unload().
        SingleWindow<PlainWindow>::get().setParent(&owner);
    }
    EXPECT_FALSE(SingleWindow<PlainWindow>::isLoaded());
}
