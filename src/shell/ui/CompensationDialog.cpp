/*
 * Wraps the single compensation dialog window for the report windows. Each function reaches the
 * dialog through SingleWindow: get() makes it on first use, and ifLoaded() finds it only when it
 * already exists. Opening fills the dialog from the report of the given kind, translates it, and
 * shows it with that report's window as owner. The other functions read, write or clear its Tk, Ts
 * and Tm boxes, compensate one value through it, or hide it.
 */
#include "shell/ui/CompensationDialog.h"

#include "platform/ui/ModalWindows.h"
#include "platform/ui/SingleWindow.h"
#include "shell/ui/frmCompensedResistanceSetting.h"
#include "text/StringUtils.h"

#include <QLineEdit>

using platform::SingleWindow;

void OpenCompensationDialog(CompensationDevice device)
{
    CompensationReport *report = CompensationReportOf(device);
    frmCompensedResistanceSetting &dialog = SingleWindow<frmCompensedResistanceSetting>::get();
    if (device == CompensationDevice::ZEV)
        dialog.FillValueZEV();
    else
        dialog.FillValueKOB();
    TranslateFrmCompensedResistanceSetting();
    // With no report of that kind registered, the dialog is shown with no owner.
    ShowModalOwned(&dialog, report ? report->reportWindow() : nullptr);
}

CompensationSettings CompensationDialogSettings()
{
    const frmCompensedResistanceSetting *dialog = SingleWindow<frmCompensedResistanceSetting>::ifLoaded();
    // Reading never makes the dialog: a dialog not made yet gives default-constructed settings.
    if (!dialog)
        return CompensationSettings{};
    return CompensationSettings{TextToNumber(dialog->txtTK->text()), TextToNumber(dialog->txtTS->text()),
                                TextToNumber(dialog->txtTM->text())};
}

void SetCompensationDialogSettings(const CompensationSettings &settings)
{
    frmCompensedResistanceSetting &dialog = SingleWindow<frmCompensedResistanceSetting>::get();
    dialog.txtTS->setText(NumberToText(settings.Ts));
    dialog.txtTK->setText(NumberToText(settings.Tk));
    dialog.txtTM->setText(NumberToText(settings.Tm));
}

void PresetCompensationDialog(std::optional<double> tk, double ts, double tm)
{
    frmCompensedResistanceSetting &dialog = SingleWindow<frmCompensedResistanceSetting>::get();
    // mTk changes only when a Tk is given; without one, the Tk box keeps its earlier text.
    if (tk) {
        dialog.txtTK->setText(NumberToText(*tk));
        dialog.mTk = *tk;
    }
    dialog.txtTS->setText(NumberToText(ts));
    dialog.txtTM->setText(NumberToText(tm));
    // The Tk box's text makes a round trip through a number, so it always ends as the text of a
    // number: an empty box reads 0 and is rewritten as the text of 0.
    dialog.txtTK->setText(NumberToText(TextToNumber(dialog.txtTK->text())));
}

void ClearCompensationReferenceTemperature()
{
    if (frmCompensedResistanceSetting *dialog = SingleWindow<frmCompensedResistanceSetting>::ifLoaded())
        dialog->txtTS->clear();
}

QString CompensateReportValue(QString &value, CompensationDevice device)
{
    // The dialog's calculation takes the kind as the text "ZEV" or "KOB"; value is passed by
    // reference so the calculation can rewrite it.
    return SingleWindow<frmCompensedResistanceSetting>::get().CalculatedCompensendResistanceRS(
        value, device == CompensationDevice::ZEV ? QStringLiteral("ZEV") : QStringLiteral("KOB"));
}

void HideCompensationDialog()
{
    if (frmCompensedResistanceSetting *dialog = SingleWindow<frmCompensedResistanceSetting>::ifLoaded())
        dialog->hide();
}
