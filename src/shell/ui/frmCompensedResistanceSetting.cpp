/*
 * Builds and runs the temperature-compensation dialog for the KOB and ZEV reports. FillValue
 * copies a report's temperature and material into the boxes and records that material's Tk in mTk.
 * OK checks Tk + Tm and refreshes one report's compensated column; CheckIfTkChange then compares
 * the Tk box with mTk and may add a custom combo entry. CalculatedCompensendResistanceRS reads the
 * three boxes for each value and rewrites the report's temperature texts. Cancel, Escape and
 * closing by the frame all empty both reports' combos.
 */
#include "shell/ui/frmCompensedResistanceSetting.h"

#include "platform/ui/Prompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/CompensedResistance.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"
#include "text/StringUtils.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using platform::SingleWindow;

namespace {

// A box's text becomes the text of the number it starts with.
void normaliseBox(QLineEdit *box)
{
    box->setText(NumberToText(TextToNumber(box->text())));
}

} // namespace

frmCompensedResistanceSetting::frmCompensedResistanceSetting()
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmCompensedResistanceSetting"));
    setWindowTitle(QStringLiteral("Compensed Resistance Setting"));
    // Because of delete-on-close, closing by the frame destroys the dialog, and closeEvent makes
    // the single-window holder forget it.
    setAttribute(Qt::WA_DeleteOnClose);
    const int dpi = LogicalDpiOf(this);
    auto rect = [dpi](QWidget *w, int l, int t, int wd, int h) { SetGeometryTwips(w, l, t, wd, h, dpi); };

    // One row per parameter: "Ts=", its box, its description.
    auto row = [&](QLabel *(&labels)[2], QLineEdit *&box, const char *name, const char *boxName, const char *caption,
                   int top) {
        labels[0] = new QLabel(QString::fromLatin1(caption), this);
        labels[0]->setObjectName(QString::fromLatin1(name) + QStringLiteral("_0"));
        // The caption sits 45 twips lower and the description 60 twips higher than the 375-twip
        // box so the three line up. Rows are 540 twips apart (tops 240, 780, 1320).
        rect(labels[0], 240, top + 45, 600, 285);
        box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(boxName));
        rect(box, 840, top, 1320, 375);
        // The description starts empty; TranslateFrmCompensedResistanceSetting fills it from the
        // language file.
        labels[1] = new QLabel(this);
        labels[1]->setObjectName(QString::fromLatin1(name) + QStringLiteral("_1"));
        labels[1]->setWordWrap(true);
        rect(labels[1], 2340, top - 60, 5400, 495);
    };
    row(lbTexteTS, txtTS, "lbTexteTS", "txtTS", "Ts=", 240);
    row(lbTexteTK, txtTK, "lbTexteTK", "txtTK", "Tk=", 780);
    row(lbTexteTM, txtTM, "lbTexteTM", "txtTM", "Tm=", 1320);

    cmdOK = new QPushButton(QStringLiteral("COMPENSED"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter in a box acts as OK. Cancel never becomes default when it
    // has focus.
    cmdOK->setDefault(true);
    rect(cmdOK, 2340, 1980, 2520, 435);
    cmdCancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    rect(cmdCancel, 5040, 1980, 2520, 435);

    setFixedSize(TwipsToPixels(7980, dpi), TwipsToPixels(2640, dpi));

    connect(cmdOK, &QPushButton::clicked, this, &frmCompensedResistanceSetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompensedResistanceSetting::cmdCancel_Click);
}

CompensationReport *frmCompensedResistanceSetting::reportToRefresh() const
{
    // The ZEV report is used only while its window is shown; otherwise the KOB report is returned,
    // which can be null.
    CompensationReport *zev = CompensationReportOf(CompensationDevice::ZEV);
    if (zev && zev->reportWindow() && zev->reportWindow()->isVisible())
        return zev;
    return CompensationReportOf(CompensationDevice::KOB);
}

void frmCompensedResistanceSetting::cmdOK_Click()
{
    // The formula divides by Tk + Tm: refuse a pair that makes it 0 rather
    // than empty every compensated value without a word.
    if (TextToNumber(txtTK->text()) + TextToNumber(txtTM->text()) == 0) {
        // For example, Tk = 234.5 with Tm = -234.5 is refused: focus goes to the Tk box and the
        // dialog stays open.
        platform::prompts().message(this, GetLangText(QStringLiteral("frmCompensedResistanceSetting.MessageBox_TkTmZero")),
                                    windowTitle(), platform::PromptIcon::Warning);
        txtTK->setFocus();
        return;
    }
    // The column is refreshed before CheckIfTkChange relabels the same report's combo. The dialog
    // is only hidden, so its boxes and mTk last until the next use.
    if (CompensationReport *report = reportToRefresh())
        report->refreshCompensatedColumn();
    CheckIfTkChange();
    hide();
}

void frmCompensedResistanceSetting::FillValue(CompensationReport *report)
{
    if (!report)
        return;
    txtTM->setText(report->temperatureBox()->text());
    const QComboBox *combo = report->compensationCombo();
    const QString text = combo->currentText();
    // The count checks matter because itemText of a missing index is empty: without them, an empty
    // current text would match and pick a material. Entry 1 is checked before entry 0. A custom or
    // empty selection leaves both the Tk box and mTk as they were.
    if (combo->count() > 1 && text == combo->itemText(1)) {
        txtTK->setText(NumberToText(TkCopper));
        mTk = TkCopper;
    } else if (combo->count() > 0 && text == combo->itemText(0)) {
        txtTK->setText(NumberToText(TkAluminium));
        mTk = TkAluminium;
    }
}

void frmCompensedResistanceSetting::FillValueZEV()
{
    FillValue(CompensationReportOf(CompensationDevice::ZEV));
}

void frmCompensedResistanceSetting::FillValueKOB()
{
    FillValue(CompensationReportOf(CompensationDevice::KOB));
}

QString frmCompensedResistanceSetting::CalculatedCompensendResistanceRS(QString &value, const QString &device)
{
    const MeasuredValue read = ReadMeasurement(value);
    if (!read.Number)
        return QString();  // no measurement: "", "---", "OFF", ">20", "5e-999 mOhm" ...
    // measured keeps the original text for the shared formula, while value is handed back to the
    // caller as the text of the number alone.
    const QString measured = value;
    value = NumberToText(*read.Number);
    // The boxes are normalised before they are read, so the numbers used are exactly the ones the
    // boxes show afterwards.
    normaliseBox(txtTS);
    normaliseBox(txtTK);
    normaliseBox(txtTM);
    CompensationSettings settings;
    settings.Tk = TextToNumber(txtTK->text());
    settings.Ts = TextToNumber(txtTS->text());
    settings.Tm = TextToNumber(txtTM->text());
    const QString result = ::CalculatedCompensendResistanceRS(measured, device, settings);

    // Any device text other than "ZEV" updates the KOB report. Both rewritten texts get a "C"
    // suffix.
    const bool zev = device == QLatin1String("ZEV");
    if (CompensationReport *report = CompensationReportOf(zev ? CompensationDevice::ZEV : CompensationDevice::KOB)) {
        report->compensedTempLabel()->setText(txtTS->text() + QLatin1Char('C'));
        report->temperatureBox()->setText(txtTM->text() + QLatin1Char('C'));
    }
    return result;
}

void frmCompensedResistanceSetting::CheckIfTkChange()
{
    const double tk = TextToNumber(txtTK->text());
    // The comparison is exact. With copper loaded, a Tk of 234.5 leaves the combo alone, while 230
    // selects "Custom (TK=230)".
    if (tk == mTk)
        return;
    CompensationReport *report = reportToRefresh();
    if (!report)
        return;
    const QString custom = QStringLiteral("Custom (TK=") + NumberToText(tk) + QLatin1Char(')');
    QComboBox *combo = report->compensationCombo();
    // Keeps a single custom entry: it is appended while the combo has no index 2 and overwritten
    // at index 2 after that, then selected.
    if (combo->count() <= 2)
        combo->addItem(custom);
    else
        combo->setItemText(2, custom);
    SetComboText(combo, custom);
}

void frmCompensedResistanceSetting::emptyReportCombos()
{
    // Both reports are emptied, whichever one was filled; a report that does not exist is skipped.
    for (CompensationDevice device : {CompensationDevice::ZEV, CompensationDevice::KOB})
        if (CompensationReport *report = CompensationReportOf(device))
            SetComboText(report->compensationCombo(), QString());
}

void frmCompensedResistanceSetting::cmdCancel_Click()
{
    emptyReportCombos();
    hide();
}

void frmCompensedResistanceSetting::reject()
{
    // Escape follows the Cancel path, so it also empties both combos and only hides the dialog.
    cmdCancel_Click();
}

void frmCompensedResistanceSetting::closeEvent(QCloseEvent *event)
{
    // Closed by its frame: the combos are emptied and the dialog goes (it is
    // deleted on close), so the next use starts with empty boxes.
    emptyReportCombos();
    hide();
    event->accept();
    // Done after accepting, so the single-window holder no longer hands out this object, which is
    // deleted on close.
    SingleWindow<frmCompensedResistanceSetting>::forget(this);
}

void frmCompensedResistanceSetting::showEvent(QShowEvent *event)
{
    // The base handler runs first; focus is set only for shows the program asks for.
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;  // back from minimised: the focus stays where the user left it
    txtTS->setFocus(Qt::OtherFocusReason);
    txtTS->selectAll();
}

void TranslateFrmCompensedResistanceSetting()
{
    frmCompensedResistanceSetting *w = WindowToTranslate<frmCompensedResistanceSetting>("frmCompensedResistanceSetting.Caption");
    if (!w)
        return;
    // Only the description labels are translated; the "Ts=", "Tk=" and "Tm=" captions stay as
    // built.
    w->lbTexteTS[1]->setText(GetLangText(QStringLiteral("frmCompensedResistanceSetting.lbTexteTS.Caption")));
    w->lbTexteTK[1]->setText(GetLangText(QStringLiteral("frmCompensedResistanceSetting.lbTexteTK.Caption")));
    w->lbTexteTM[1]->setText(GetLangText(QStringLiteral("frmCompensedResistanceSetting.lbTexteTM.Caption")));
    w->cmdOK->setText(GetLangText(QStringLiteral("frmCompensedResistanceSetting.cmdOK.Caption")));
    w->cmdCancel->setText(GetLangText(QStringLiteral("frmCompensedResistanceSetting.cmdCancel.Caption")));
}
