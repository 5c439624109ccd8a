/*
 * Holds the one set of hooks in a function-local static, replaced whole by SetKobShellHooks and
 * read through KobShell.
 */
#include "kob/ui/KobShellHooks.h"

namespace {
KobShellHooks &hooks()
{
    static KobShellHooks h;
    return h;
}
} // namespace

void SetKobShellHooks(KobShellHooks h)
{
    hooks() = std::move(h);
}

const KobShellHooks &KobShell()
{
    return hooks();
}
