#pragma once
// The one program-wide window of a class: created hidden and loaded on first
// use, reached by every caller through the same accessor, and forgotten when
// it is destroyed (by unload(), by a close that deletes it, or by its owner),
// so that the next use builds a fresh one.
//
//   frmAbout &about = SingleWindow<frmAbout>::get();          // made on first use
//   if (frmAbout *about = SingleWindow<frmAbout>::ifLoaded())  // only when it exists
//       about->hide();
//   SingleWindow<frmAbout>::unload();                          // destroyed now
//
// A window class keeps its constructor private and befriends
// SingleWindow<itself>. When it has a load handler `void Form_Load()`, get()
// runs it once, right after making the window. Then the hook set with
// setSingleWindowCreatedHook runs (the program translates new windows there),
// so a window is complete before its first caller sees it.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

// Run after every single window has been made and loaded. Replaces the last
// hook; an empty function removes it.
void setSingleWindowCreatedHook(std::function<void(QWidget *)> hook);
// Runs the hook on a window just made (SingleWindow::get calls it).
void notifySingleWindowCreated(QWidget *window);

template <class W>
class SingleWindow {
public:
    // The window, made, loaded and announced on first use.
    static W &get()
    {
        if (!s_window) {
            W *window = new W();
            s_window = window;
            if constexpr (requires(W &w) { w.Form_Load(); })
                window->Form_Load();
            notifySingleWindowCreated(window);
        }
        return *s_window;
    }
    // The window, or nullptr while there is none.
    static W *ifLoaded() { return s_window.data(); }
    static bool isLoaded() { return !s_window.isNull(); }
    // Destroys the window now; the next get() makes a new one.
    static void unload() { delete s_window.data(); }
    // For a window that is going away later (deleteLater in its close
    // handler): the next get() already makes a new one.
    static void forget(W *window)
    {
        if (s_window == window)
            s_window = nullptr;
    }

private:
    static inline QPointer<W> s_window;
};

} // namespace platform
