#pragma once
// The temperature-compensation dialog as the report windows use it: opened
// from a report's compensation combo, its three values (Tk, Ts, Tm) read and
// preset, one measured value compensated through it, and hidden when a
// report closes. The dialog window itself (frmCompensedResistanceSetting)
// stays inside the shell; it is made on first use.

#include "shell/CompensedResistance.h"
#include "shell/ui/CompensationReport.h"

#include <QString>

#include <optional>

// The compensation combo's command of a report window: fills the dialog from
// that report, translates it and shows it modal with the report as owner (or
// brings it to the front when it is already shown).
void OpenCompensationDialog(CompensationDevice device);

// Tk, Ts and Tm as the dialog's boxes hold them (TextToNumber: an empty box
// reads 0, as do the boxes of a dialog not made yet).
CompensationSettings CompensationDialogSettings();
// Writes the three boxes, each the text of its number (NumberToText).
void SetCompensationDialogSettings(const CompensationSettings &settings);
// Presets the dialog from a report's stored compensation: Tk (and the
// material's Tk the dialog compares with) when given, Ts and Tm; the Tk box
// then holds the text of its number.
void PresetCompensationDialog(std::optional<double> tk, double ts, double tm);
// Empties the Ts box (nothing to do while the dialog is not made: it starts
// empty).
void ClearCompensationReferenceTemperature();

// The compensated text of one measured value of the report of that kind, as
// frmCompensedResistanceSetting::CalculatedCompensendResistanceRS gives it
// (the value, the boxes and the report's temperature texts rewritten).
QString CompensateReportValue(QString &value, CompensationDevice device);

// Hides the dialog when it is shown (a report window closing).
void HideCompensationDialog();
