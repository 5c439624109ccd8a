#include "zev/ui/ZevHeaderFields.h"

#include "shell/LanguageFiles.h"
#include "shell/ui/CompanyLogo.h"

#include <QLabel>
#include <QLineEdit>

namespace {

void setFieldText(QWidget *field, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(field))
        label->setText(text);
    else if (auto *box = qobject_cast<QLineEdit *>(field))
        box->setText(text);
}

} // namespace

ZevHeaderFields ZevHeaderLabels::headerFields(int element) const
{
    ZevHeaderFields f;
    f.FileName = lbTexteFileName[element];
    f.Date = lbTexteDate[element];
    f.InstrumentSN = lbTexteInstrumentSN[element];
    f.CompensedTemp = lbTexteCompensedTemp[element];
    f.Company = lbTexteCompany[element];
    f.Designator = lbTexteDesignator[element];
    f.XFRSerialNumber = lbTexteXFRSerialNumber[element];
    f.Temperature = lbTexteTemperature[element];
    f.Station = lbTexteStation[element];
    f.Manufacturer = lbTexteManufacturer[element];
    f.Operator = lbTexteOperator[element];
    f.Notes = lbTexteNotes[element];
    return f;
}

ZevHeaderFields ZevPageValueLabels::pageValueFields() const
{
    ZevHeaderFields f;
    f.FileName = lbFileName;
    f.Date = lbDate;
    f.Company = LBCompany;
    f.Designator = LBDesignator;
    f.XFRSerialNumber = LBXFRSerialNumber;
    f.Temperature = LBTemperature;
    f.Station = lbStation;
    f.Manufacturer = lbManufacturer;
    f.Operator = lbOperator;
    f.Notes = lbNotes;
    return f;
}

void ShowZevHeader(const ZevHeaderFields &fields, const ZevWorkingCopy::Header &header)
{
    setFieldText(fields.FileName, header.FileName);
    setFieldText(fields.Date, header.Date);
    setFieldText(fields.InstrumentSN, header.InstrumentSN);
    setFieldText(fields.CompensedTemp, header.CompensedTemp);
    setFieldText(fields.Company, header.Company);
    setFieldText(fields.Designator, header.Designator);
    setFieldText(fields.XFRSerialNumber, header.XFRSerialNumber);
    setFieldText(fields.Temperature, header.Temperature);
    setFieldText(fields.Station, header.Station);
    setFieldText(fields.Manufacturer, header.Manufacturer);
    setFieldText(fields.Operator, header.Operator);
    setFieldText(fields.Notes, header.Notes);
}

void TranslateZevHeaderCaptions(const ZevHeaderFields &captions, const QString &form)
{
    const auto caption = [&form](QWidget *label, const char *field) {
        if (label)
            setFieldText(label, GetLangText(form + QStringLiteral(".lbTexte") + QLatin1String(field)
                                            + QStringLiteral(".Caption")));
    };
    caption(captions.FileName, "FileName");
    caption(captions.Date, "Date");
    caption(captions.InstrumentSN, "InstrumentSN");
    caption(captions.CompensedTemp, "CompensedTemp");
    caption(captions.Company, "Company");
    caption(captions.Designator, "Designator");
    caption(captions.XFRSerialNumber, "XFRSerialNumber");
    caption(captions.Temperature, "Temperature");
    caption(captions.Station, "Station");
    caption(captions.Manufacturer, "Manufacturer");
    caption(captions.Operator, "Operator");
    caption(captions.Notes, "Notes");
}

void ShowZevLogo(QLabel *imgLogo, QWidget *lbDeviceTestReport)
{
    if (PlaceCompanyLogo(imgLogo, lbDeviceTestReport))
        imgLogo->show();
}
