/*
 * Keeps one process-wide hook in a function-local static; setting it replaces the previous one,
 * and notifying does nothing while it is empty.
 */
#include "platform/ui/SingleWindow.h"

namespace platform {

namespace {
std::function<void(QWidget *)> &createdHook()
{
    static std::function<void(QWidget *)> hook;
    return hook;
}
} // namespace

void setSingleWindowCreatedHook(std::function<void(QWidget *)> hook)
{
    createdHook() = std::move(hook);
}

void notifySingleWindowCreated(QWidget *window)
{
    if (createdHook())
        createdHook()(window);
}

} // namespace platform
