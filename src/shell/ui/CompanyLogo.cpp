#include "shell/ui/CompanyLogo.h"

#include "platform/ui/Prompts.h"
#include "platform/ui/SingleWindow.h"
#include "shell/LanguageFiles.h"
#include "shell/LogoImage.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmProcessLogo.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <vector>

using platform::SingleWindow;

namespace {

struct Reloader {
    QPointer<QObject> window;
    std::function<void()> reload;
};
std::vector<Reloader> &reloaders()
{
    static std::vector<Reloader> list;
    return list;
}

// Report windows that asked for the logo while there was none and no logo
// window: the logo window, made only once there is a logo to place, serves
// them from then on.
struct PendingTarget {
    QPointer<QLabel> imgLogo;
    QPointer<QWidget> title;
};
std::vector<PendingTarget> &pendingTargets()
{
    static std::vector<PendingTarget> list;
    return list;
}

// A window asks again each time it loads: it is kept once, and windows
// destroyed meanwhile are dropped.
void addPendingTarget(QLabel *imgLogo, QWidget *title)
{
    std::vector<PendingTarget> &list = pendingTargets();
    std::erase_if(list, [](const PendingTarget &t) { return !t.imgLogo || !t.title; });
    for (const PendingTarget &t : list)
        if (t.imgLogo == imgLogo)
            return;
    list.push_back(PendingTarget{imgLogo, title});
}

frmProcessLogo &logoWindow()
{
    frmProcessLogo &window = SingleWindow<frmProcessLogo>::get();
    for (const PendingTarget &t : pendingTargets())
        window.addTarget(t.imgLogo, t.title);  // a target gone meanwhile is skipped
    pendingTargets().clear();
    return window;
}

} // namespace

bool PlaceCompanyLogo(QLabel *imgLogo, QWidget *lbDeviceTestReport)
{
    if (!imgLogo || !lbDeviceTestReport)
        return false;
    if (FindLogoFile().isEmpty()) {
        if (frmProcessLogo *window = SingleWindow<frmProcessLogo>::ifLoaded())
            window->addTarget(imgLogo, lbDeviceTestReport);
        else
            addPendingTarget(imgLogo, lbDeviceTestReport);
        return false;
    }
    frmProcessLogo &logoWindow = ::logoWindow();
    logoWindow.addTarget(imgLogo, lbDeviceTestReport);
    logoWindow.cmdLoad_Click();
    if (!FitLogoToSquare(logoWindow.ImageWidth, logoWindow.ImageHeight))
        return false;
    logoWindow.SetImageProcessed(1560, 240);
    return true;
}

void RegisterLogoReloader(QObject *window, std::function<void()> reload)
{
    if (!window || !reload)
        return;
    auto &list = reloaders();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Reloader &r) { return r.window.isNull(); }),
               list.end());
    for (Reloader &r : list) {
        if (r.window == window) {
            r.reload = std::move(reload);
            return;
        }
    }
    list.push_back(Reloader{window, std::move(reload)});
}

void ReloadCompanyLogos()
{
    if (!FindLogoFile().isEmpty()) {
        frmProcessLogo &window = logoWindow();
        window.cmdLoad_Click();
        window.SetImageProcessed(1560, 240);
    }
    // A handler may register or unload windows: run over a copy.
    const std::vector<Reloader> list = reloaders();
    for (const Reloader &r : list)
        if (r.window)
            r.reload();
}

void InsertCompanyLogo(QWidget *owner)
{
    const bool noNewLogo = SelectLogoPictureFile(owner);
    if (frmProcessLogo *logoWindow = SingleWindow<frmProcessLogo>::ifLoaded())
        logoWindow->hide();
    if (noNewLogo)
        return;
    const QString text = GetLangText(QStringLiteral("frmProcessLogo.lbMsgSucces.Caption"));
    platform::prompts().message(owner, text, text, platform::PromptIcon::Information, QMessageBox::Ok);
    ReloadCompanyLogos();
}
