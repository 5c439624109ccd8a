#include "shell/ui/BusyScope.h"

#include "platform/ui/ModalWindows.h"
#include "platform/ui/SingleWindow.h"
#include "shell/ShellState.h"
#include "shell/ui/frmProcessProgress.h"

using platform::SingleWindow;

BusyScope::BusyScope()
    : m_outer(!ProcessInProgress)
{
    if (!m_outer)
        return;
    ProcessInProgress = true;
    frmProcessProgress &busy = SingleWindow<frmProcessProgress>::get();
    busy.SetPositionForm();
    // Drawn before the work starts: a long step that does not yield would
    // leave an empty frame.
    ShowDrawn(&busy);
}

BusyScope::~BusyScope()
{
    if (!m_outer)
        return;
    ProcessInProgress = false;
    if (frmProcessProgress *busy = SingleWindow<frmProcessProgress>::ifLoaded())
        busy->hide();
}
