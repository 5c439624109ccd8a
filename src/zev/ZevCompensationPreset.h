#pragma once
// The compensation a saved ZEV report carries, restored when it is opened:
// the material text of the compensation combo and its Tk, the temperature Ts
// the resistances were compensated to, and the measured temperature Tm of the
// report's header.

#include <QString>

#include <optional>

// Tk of a compensation material text. The number after "TK=" when the text
// holds one ("Copper (TK=234.5)", a translated "Cuivre (TK=234.5)", a custom
// "Custom (TK=250)"); otherwise nothing, and the dialog keeps its Tk.
std::optional<double> ZevMaterialTk(const QString &material);

struct ZevCompensationPreset {
    // False when the file carries no compensation ("NAV"): nothing changes.
    bool ShowCompensedTemp = false;
    QString CompensedTempCaption;  // the file's compensated temperature, as it stands
    // True when the compensation is applied: the combo text, Tk (when the
    // material gives one), Ts and Tm below, then the compensated column.
    bool Apply = false;
    QString ComboText;
    std::optional<double> Tk;
    double Ts = 0;
    double Tm = 0;
};

// The preset from the file's compensation values and the header's measured
// temperature. It applies when the compensated temperature and the
// temperature both begin with a number (below zero too).
ZevCompensationPreset MakeZevCompensationPreset(const QString &factor, const QString &compensatedTemperature,
                                                const QString &temperature);
