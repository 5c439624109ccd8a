#pragma once
// Watches the X display for what the user sees: when a top-level window is
// mapped, and every time drawn pixels of a watched window reach the X server
// (Damage extension). It has its own connection and its own thread, so a time
// is taken the moment the server tells, whatever the watched program (this
// one included) is doing.
//
// Every top-level window created on the display from the watch's start on is
// watched from its creation (the thread runs at real-time priority where it
// may, so the damage is registered before the program can draw: that takes
// a map, an expose and a paint). A window of this very process is best
// watched at its show with watchWindow(), before Qt maps it. A first paint
// that does not cover the whole window is marked: it may come after a
// missed one.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds from a to b.
inline double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct WindowEvent {
    enum Kind { Mapped, Unmapped, Painted };
    Kind kind = Mapped;
    std::uint32_t window = 0;
    pid_t pid = 0;  // the owner's process (_NET_WM_PID), 0 when unknown
    Clock::time_point at;
    int x = 0, y = 0, width = 0, height = 0;  // painted: the damaged box
    bool wholeWindow = false;                 // painted: the box covers the whole window
};

class XWindowWatch {
public:
    XWindowWatch();  // connects to $DISPLAY; ok() says whether it could
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch &) = delete;
    XWindowWatch &operator=(const XWindowWatch &) = delete;

    bool ok() const { return m_ok; }
    const std::string &error() const { return m_error; }

    // Watches the paints of a window not yet mapped (a window of this
    // process, at its QEvent::Show). Returns once the server has registered
    // it; false when the window was already mapped (a paint may be missed).
    bool watchWindow(std::uint32_t window);

    // Called on the watch's thread for each event, before waitFor() can see
    // it (keep it short: reading /proc or posting to another thread).
    // Returns the listener it replaces.
    std::function<void(const WindowEvent &)> setListener(std::function<void(const WindowEvent &)> listener);

    // Every event so far, in order.
    std::vector<WindowEvent> events() const;
    // Waits until an event recorded at or after `since` satisfies test, or
    // the deadline passes; the matching event, or nothing.
    bool waitFor(Clock::time_point since, const std::function<bool(const WindowEvent &)> &test,
                 Clock::time_point deadline, WindowEvent *found);

private:
    void run();
    bool createDamage(std::uint32_t window, bool checkUnmapped);
    static void raisePriority();
    void wake();
    pid_t windowPid(std::uint32_t window);
    void record(const WindowEvent &event);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_pidAtom = 0;
    std::uint8_t m_damageEvent = 0;
    bool m_ok = false;
    std::string m_error;
    int m_wake = -1;  // eventfd that wakes the thread: to stop, or for events another thread has read

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<WindowEvent> m_events;
    std::map<std::uint32_t, std::uint32_t> m_damages;  // window -> damage
    std::map<std::uint32_t, pid_t> m_pids;
    std::function<void(const WindowEvent &)> m_listener;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace bench
