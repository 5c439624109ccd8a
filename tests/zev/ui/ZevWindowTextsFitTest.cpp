// Every text of the ZEV report windows fits its widget in English, French
// and Polish (the shared window text-fit check).

#include "WindowTextFit.h"

#include "zev/ui/frmPrintVGraph.h"
#include "zev/ui/frmPrintZEVBasicReport.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

namespace {

// The window, translated into the language now selected.
template <typename Window>
textfit::WindowFactory translated(const char *name, void (*translate)())
{
    return {name, [translate] {
                Window &window = platform::SingleWindow<Window>::get();
                translate();
                return textfit::NotOwned(&window);
            }};
}

TEST(ZevWindowTexts, FitTheirWidgetsInEveryLanguage)
{
    textfit::ExpectTextsFitInEveryLanguage({
        translated<frmZEVBasicReport>("ZEV report", &TranslateFrmZEVBasicReport),
        translated<frmZEVVGraph>("ZEV V-graph", &TranslateFrmZEVVGraph),
        translated<frmPrintVGraph>("ZEV V-graph print", &TranslateFrmPrintVGraph),
        translated<frmPrintZEVBasicReport>("ZEV report page", &TranslateFrmPrintZEVBasicReport),
    });
    platform::SingleWindow<frmPrintZEVBasicReport>::unload();
    platform::SingleWindow<frmPrintVGraph>::unload();
    platform::SingleWindow<frmZEVVGraph>::unload();
    platform::SingleWindow<frmZEVBasicReport>::unload();
}

} // namespace
