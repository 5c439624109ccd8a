/*
 * Keeps one registered report window for each kind, and sets a combo box's text the way the
 * compensation dialog needs.
 */
#include "shell/ui/CompensationReport.h"

#include <QComboBox>

namespace {
// The report window of each kind: KOB, ZEV.
CompensationReport *g_reports[2] = {nullptr, nullptr};
} // namespace

void SetCompensationReport(CompensationDevice device, CompensationReport *report)
{
    // KOB is at index 0 and ZEV at index 1; passing nullptr clears the slot.
    g_reports[device == CompensationDevice::ZEV ? 1 : 0] = report;
}

CompensationReport *CompensationReportOf(CompensationDevice device)
{
    return g_reports[device == CompensationDevice::ZEV ? 1 : 0];
}

void SetComboText(QComboBox *combo, const QString &text)
{
    if (!combo)
        return;
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    // An empty text clears the selection; findText gives -1 for a text that is no entry, which
    // clears it as well.
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
