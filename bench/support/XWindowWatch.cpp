/*
 * Follows the X display from the server's side on a thread of its own: root-window notifications
 * report top-level windows being created, mapped, unmapped and destroyed, and a Damage object on
 * each top-level window reports its drawing. Each map, unmap and paint becomes a timestamped
 * WindowEvent carrying the owner's pid from _NET_WM_PID. It goes first to the optional listener,
 * then onto a list that waitFor scans, woken by a condition variable. One mutex guards the list,
 * the listener, the damage and pid maps and the stop flag; an eventfd wakes the thread from poll.
 */
#include "XWindowWatch.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace bench {

XWindowWatch::XWindowWatch()
{
    int screenNumber = 0;
    // screenNumber comes from DISPLAY and picks the root below. On any failure m_error is set,
    // m_ok stays false and no thread starts.
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        const char *display = std::getenv("DISPLAY");
        m_error = std::string("cannot connect to the X display ") + (display ? display : "(DISPLAY unset)");
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        m_error = "the X server has no Damage extension";
        return;
    }
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The Damage protocol requires the version to be negotiated before its other requests; the
    // reply itself is only freed.
    std::free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));

    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 11, "_NET_WM_PID"), nullptr);
    if (atom) {
        m_pidAtom = atom->atom;
        std::free(atom);
    }

    // SubstructureNotify on the root reports creation, map, unmap and destruction of its children,
    // the top-level windows; the checked request makes a refusal visible here.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t *failed =
        xcb_request_check(m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
    if (failed) {
        std::free(failed);
        m_error = "cannot follow the windows of the display";
        return;
    }
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_ok = true;
    m_thread = std::thread([this] { run(); });
}

void XWindowWatch::wake()
{
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        // Adds to the eventfd counter, making poll in run return; the thread reads it back to
        // zero.
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

XWindowWatch::~XWindowWatch()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stop is flagged under the mutex and then woken, and the thread is joined before the
            // connection it uses is closed.
            m_stopping = true;
        }
        wake();
        m_thread.join();
    }
    if (m_wake >= 0) {
        ::close(m_wake);
        m_wake = -1;
    }
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::function<void(const WindowEvent &)> XWindowWatch::setListener(std::function<void(const WindowEvent &)> listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns the previous listener, so a caller can chain to it and later put it back.
    std::swap(m_listener, listener);
    return listener;
}

std::vector<WindowEvent> XWindowWatch::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

bool XWindowWatch::waitFor(Clock::time_point since, const std::function<bool(const WindowEvent &)> &test,
                           Clock::time_point deadline, WindowEvent *found)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::size_t checked = 0;
    for (;;) {
        for (; checked < m_events.size(); ++checked) {
            const WindowEvent &e = m_events[checked];
            // checked survives waits, so each event is tested once; since drops events recorded
            // earlier.
            if (e.at >= since && test(e)) {
                if (found)
                    *found = e;
                return true;
            }
        }
        // False only when the deadline passed with no events added meanwhile; a spurious wake or
        // new events just resume the scan from checked.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && checked == m_events.size())
            return false;
    }
}

bool XWindowWatch::watchWindow(std::uint32_t window)
{
    if (!m_ok || !window)
        return false;
    // True also when the window already had a damage, without asking the server.
    const bool unmapped = createDamage(window, true);
    wake();  // the round trip may have queued events the thread has not seen
    return unmapped;
}

// Registers a damage object for window unless it has one. With
// checkUnmapped, asks the server (after the damage is registered) whether
// the window is still unmapped: false when it was mapped already.
bool XWindowWatch::createDamage(std::uint32_t window, bool checkUnmapped)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_damages.count(window))
        return true;
    const std::uint32_t damage = xcb_generate_id(m_connection);
    // NON_EMPTY reports only when the damage turns from empty to non-empty, so run must subtract
    // it after each notify.
    xcb_damage_create(m_connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    m_damages[window] = damage;
    if (!checkUnmapped) {
        // No reply is awaited here, so the request must be flushed. In the other branch the round
        // trip sends it before the attribute query, so the damage exists before the map state is
        // judged.
        xcb_flush(m_connection);
        return true;
    }
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool unmapped = attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return unmapped;
}

pid_t XWindowWatch::windowPid(std::uint32_t window)
{
    if (!m_pidAtom)
        return 0;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    // The property length is in bytes, and one CARDINAL is 4; a missing or different property
    // gives 0.
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = pid_t(*static_cast<std::uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

void XWindowWatch::record(const WindowEvent &event)
{
    std::function<void(const WindowEvent &)> listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listener = m_listener;
    }
    // The listener runs outside the mutex, so it may call setListener. It also runs before the
    // event is appended, so waiters see the event only after the listener returned.
    if (listener)
        listener(event);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    m_changed.notify_all();
}

// A real-time thread wakes the moment the server writes, even on a loaded
// machine: its times are the server's, and its damage is registered before
// a program woken by the same map can draw. Needs root; else it stays as is.
void XWindowWatch::raisePriority()
{
    sched_param param{};
    param.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

void XWindowWatch::run()
{
    raisePriority();
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        // Drains every event xcb has already queued before polling, since poll only reports data
        // not yet read from the socket.
        while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
            const Clock::time_point now = Clock::now();
            // 0x7f clears the bit X sets on events sent by clients.
            const std::uint8_t type = raw->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(raw);
                // Only top-level windows get a damage, at creation, before they can be mapped and
                // drawn.
                if (e->parent == m_root)
                    createDamage(e->window, false);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(raw);
                // The pid is read once at map time and kept for later unmap and paint events.
                const pid_t pid = windowPid(e->window);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_pids[e->window] = pid;
                }
                WindowEvent ev;
                ev.kind = WindowEvent::Mapped;
                ev.window = e->window;
                ev.pid = pid;
                ev.at = now;
                record(ev);
            } else if (type == XCB_UNMAP_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_unmap_notify_event_t *>(raw);
                WindowEvent ev;
                ev.kind = WindowEvent::Unmapped;
                ev.window = e->window;
                ev.at = now;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ev.pid = m_pids.count(e->window) ? m_pids[e->window] : 0;
                }
                record(ev);
            } else if (type == XCB_DESTROY_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(raw);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_damages.erase(e->window);  // the server frees the damage with its window
                m_pids.erase(e->window);
            } else if (m_damageEvent && type == m_damageEvent) {
                const auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(raw);
                // Empty the damage, so the next drawing is told again.
                xcb_damage_subtract(m_connection, e->damage, XCB_NONE, XCB_NONE);
                xcb_flush(m_connection);
                WindowEvent ev;
                ev.kind = WindowEvent::Painted;
                ev.window = e->drawable;
                ev.at = now;
                ev.x = e->area.x;
                ev.y = e->area.y;
                ev.width = e->area.width;
                ev.height = e->area.height;
                // For an area of 0,0 800×600 on an 800×600 window this is true; 0,0 800×20 is
                // false.
                ev.wholeWindow = e->area.x <= 0 && e->area.y <= 0 && e->area.x + e->area.width >= e->geometry.width &&
                                 e->area.y + e->area.height >= e->geometry.height;
                pid_t pid = 0;
                bool known = false;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_pids.count(e->drawable)) {
                        pid = m_pids[e->drawable];
                        known = true;
                    }
                }
                // Paints of a window not yet mapped ask the property directly.
                if (!known)
                    pid = windowPid(e->drawable);
                ev.pid = pid;
                record(ev);
            }
            std::free(raw);
        }
        // A broken connection ends the thread; waiters then run to their deadlines.
        if (xcb_connection_has_error(m_connection))
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        ::poll(fds, 2, -1);
        // Reading empties the eventfd; otherwise poll would keep returning at once.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
        }
    }
}

} // namespace bench
