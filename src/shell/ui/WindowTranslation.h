#pragma once
// How the translator of a program-wide window starts: nothing to do while
// the window does not exist (it gets its texts when it is made); otherwise
// the program's icon and the window's title from the language file.
//
//     void TranslateFrmAbout()
//     {
//         frmAbout *w = WindowToTranslate<frmAbout>("frmAbout.Caption");
//         if (!w)
//             return;
//         w->lbSoftwareVersion->setText(...);

#include "platform/ui/SingleWindow.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/ShellPictures.h"

#include <QString>

// The window when it exists, with its icon and, when titleKey is given, its
// title set; nullptr otherwise.
template <class W>
W *WindowToTranslate(const char *titleKey)
{
    W *window = platform::SingleWindow<W>::ifLoaded();
    if (window) {
        window->setWindowIcon(AppIcon());
        if (titleKey)
            window->setWindowTitle(LangText(titleKey));
    }
    return window;
}
