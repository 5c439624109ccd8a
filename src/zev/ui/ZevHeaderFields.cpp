/*
 * Connects a ZevWorkingCopy header to the widgets of ZEV windows and pages through tables of
 * member pointers, so each field is listed once rather than once per window. kHeaderFields pairs
 * each ZevHeaderFields slot with its Header value and its caption key name. kLabels pairs the same
 * slot with a caption/value pair in ZevHeaderLabels and an optional page label in
 * ZevPageValueLabels. A window first gathers its widgets with headerFields or pageValueFields.
 * ShowZevHeader then writes the values, and TranslateZevHeaderCaptions the captions, into the
 * slots that are not null.
 */
#include "zev/ui/ZevHeaderFields.h"

#include "shell/LanguageFiles.h"
#include "shell/ui/CompanyLogo.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A null widget, or one that is neither QLabel nor QLineEdit, is left unchanged: qobject_cast
// yields null for both.
void setFieldText(QWidget *field, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(field))
        label->setText(text);
    else if (auto *box = qobject_cast<QLineEdit *>(field))
        box->setText(text);
}

} // namespace

namespace {

// Each header field: where a window holds it, where the header holds its
// value, and its name in the caption keys.
struct HeaderField {
    // The name is the key part after "lbTexte", exactly as the language keys spell it.
    QWidget *ZevHeaderFields::*field;
    QString ZevWorkingCopy::Header::*value;
    const char *name;
};
using Header = ZevWorkingCopy::Header;
// Twelve entries, one per ZevHeaderFields slot, in the order of Header's members.
const HeaderField kHeaderFields[] = {
    {&ZevHeaderFields::FileName, &Header::FileName, "FileName"},
    {&ZevHeaderFields::Date, &Header::Date, "Date"},
    {&ZevHeaderFields::InstrumentSN, &Header::InstrumentSN, "InstrumentSN"},
    {&ZevHeaderFields::CompensedTemp, &Header::CompensedTemp, "CompensedTemp"},
    {&ZevHeaderFields::Company, &Header::Company, "Company"},
    {&ZevHeaderFields::Designator, &Header::Designator, "Designator"},
    {&ZevHeaderFields::XFRSerialNumber, &Header::XFRSerialNumber, "XFRSerialNumber"},
    {&ZevHeaderFields::Temperature, &Header::Temperature, "Temperature"},
    {&ZevHeaderFields::Station, &Header::Station, "Station"},
    {&ZevHeaderFields::Manufacturer, &Header::Manufacturer, "Manufacturer"},
    {&ZevHeaderFields::Operator, &Header::Operator, "Operator"},
    {&ZevHeaderFields::Notes, &Header::Notes, "Notes"},
};

// The labels of each field in ZevHeaderLabels and in ZevPageValueLabels
// (null: a page shows that value elsewhere).
using LabelPair = QLabel *[2];
// lbTexteTestReport and lbTexteCompensedFactor have no entry, since ZevHeaderFields has no slot
// for them. InstrumentSN and CompensedTemp have no page value label.
const struct {
    QWidget *ZevHeaderFields::*field;
    LabelPair ZevHeaderLabels::*pair;
    QLabel *ZevPageValueLabels::*pageValue;
} kLabels[] = {
    {&ZevHeaderFields::FileName, &ZevHeaderLabels::lbTexteFileName, &ZevPageValueLabels::lbFileName},
    {&ZevHeaderFields::Date, &ZevHeaderLabels::lbTexteDate, &ZevPageValueLabels::lbDate},
    {&ZevHeaderFields::InstrumentSN, &ZevHeaderLabels::lbTexteInstrumentSN, nullptr},
    {&ZevHeaderFields::CompensedTemp, &ZevHeaderLabels::lbTexteCompensedTemp, nullptr},
    {&ZevHeaderFields::Company, &ZevHeaderLabels::lbTexteCompany, &ZevPageValueLabels::LBCompany},
    {&ZevHeaderFields::Designator, &ZevHeaderLabels::lbTexteDesignator, &ZevPageValueLabels::LBDesignator},
    {&ZevHeaderFields::XFRSerialNumber, &ZevHeaderLabels::lbTexteXFRSerialNumber,
     &ZevPageValueLabels::LBXFRSerialNumber},
    {&ZevHeaderFields::Temperature, &ZevHeaderLabels::lbTexteTemperature, &ZevPageValueLabels::LBTemperature},
    {&ZevHeaderFields::Station, &ZevHeaderLabels::lbTexteStation, &ZevPageValueLabels::lbStation},
    {&ZevHeaderFields::Manufacturer, &ZevHeaderLabels::lbTexteManufacturer, &ZevPageValueLabels::lbManufacturer},
    {&ZevHeaderFields::Operator, &ZevHeaderLabels::lbTexteOperator, &ZevPageValueLabels::lbOperator},
    {&ZevHeaderFields::Notes, &ZevHeaderLabels::lbTexteNotes, &ZevPageValueLabels::lbNotes},
};

} // namespace

ZevHeaderFields ZevHeaderLabels::headerFields(int element) const
{
    ZevHeaderFields fields;
    // element indexes each two-label pair, so only 0 (captions) or 1 (values) is in range.
    for (const auto &l : kLabels)
        fields.*l.field = (this->*l.pair)[element];
    return fields;
}

ZevHeaderFields ZevPageValueLabels::pageValueFields() const
{
    ZevHeaderFields fields;
    // Entries with a null page label leave their slot null. frmPrintVGraph adds the instrument
    // serial slot itself after this call.
    for (const auto &l : kLabels)
        if (l.pageValue)
            fields.*l.field = this->*l.pageValue;
    return fields;
}

// Null slots are skipped inside setFieldText, so a window with fewer fields needs no separate
// list.
void ShowZevHeader(const ZevHeaderFields &fields, const ZevWorkingCopy::Header &header)
{
    for (const HeaderField &f : kHeaderFields)
        setFieldText(fields.*f.field, header.*f.value);
}

// Example: form "frmZEVVGraph" and field Date give the key "frmZEVVGraph.lbTexteDate.Caption".
// Null captions are skipped before any lookup.
void TranslateZevHeaderCaptions(const ZevHeaderFields &captions, const QString &form)
{
    for (const HeaderField &f : kHeaderFields)
        if (QWidget *label = captions.*f.field)
            setFieldText(label, GetLangText(form + QStringLiteral(".lbTexte") + QLatin1String(f.name)
                                            + QStringLiteral(".Caption")));
}

// When PlaceCompanyLogo returns false, imgLogo keeps its current visibility.
void ShowZevLogo(QLabel *imgLogo, QWidget *lbDeviceTestReport)
{
    if (PlaceCompanyLogo(imgLogo, lbDeviceTestReport))
        imgLogo->show();
}
