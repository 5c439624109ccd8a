// Every text of the KOB condensed report fits its widget in English, French
// and Polish (the shared window text-fit check).

#include "WindowTextFit.h"

#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/ui/SingleWindow.h"

#include <QLabel>
#include <QLayout>

namespace {

TEST(KobWindowTexts, FitTheirWidgetsInEveryLanguage)
{
    textfit::ExpectTextsFitInEveryLanguage({
        {"KOB condensed report",
         [] {
             TranslateFrmKOBCondensedReport();
             frmKOBCondensedReport &report = platform::SingleWindow<frmKOBCondensedReport>::get();
             // The zoom hint sits in a layout row and has its size only while
             // shown, as it is in zoom mode.
             report.lbUnZoom->show();
             for (QLayout *layout : report.findChildren<QLayout *>())
                 layout->activate();
             return textfit::NotOwned(&report);
         }},
    });
    platform::SingleWindow<frmKOBCondensedReport>::unload();
}

} // namespace
