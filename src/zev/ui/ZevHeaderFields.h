#pragma once
// The report header as the ZEV windows and printed pages show it: each
// value goes to its label or edit box, and the company logo stands beside
// the model title. A window leaves out (null) the fields it does not show.

#include "zev/ZevWorkingCopy.h"

class QLabel;
class QWidget;

struct ZevHeaderFields {
    // Each a QLabel or a QLineEdit; null where the window has no such field.
    QWidget *FileName = nullptr;
    QWidget *Date = nullptr;
    QWidget *InstrumentSN = nullptr;
    QWidget *CompensedTemp = nullptr;
    QWidget *Company = nullptr;
    QWidget *Designator = nullptr;
    QWidget *XFRSerialNumber = nullptr;
    QWidget *Temperature = nullptr;
    QWidget *Station = nullptr;
    QWidget *Manufacturer = nullptr;
    QWidget *Operator = nullptr;
    QWidget *Notes = nullptr;
};

// The header labels of a ZEV window, under the names the language keys use:
// element 0 of a pair is the caption, element 1 the value where the window
// shows it in a label. A window leaves null the labels it does not have.
struct ZevHeaderLabels {
    QLabel *lbTexteTestReport[2] = {};
    QLabel *lbTexteFileName[2] = {};
    QLabel *lbTexteDate[2] = {};
    QLabel *lbTexteInstrumentSN[2] = {};
    QLabel *lbTexteCompensedTemp[2] = {};
    QLabel *lbTexteCompensedFactor[2] = {};
    QLabel *lbTexteCompany[2] = {};
    QLabel *lbTexteDesignator[2] = {};
    QLabel *lbTexteXFRSerialNumber[2] = {};
    QLabel *lbTexteTemperature[2] = {};
    QLabel *lbTexteStation[2] = {};
    QLabel *lbTexteManufacturer[2] = {};
    QLabel *lbTexteOperator[2] = {};
    QLabel *lbTexteNotes[2] = {};

    // Element 0 (the captions) or 1 (the values) of each header pair.
    ZevHeaderFields headerFields(int element) const;
};

// The header value labels of a printed page (its captions are its
// ZevHeaderLabels).
struct ZevPageValueLabels {
    QLabel *lbFileName = nullptr;
    QLabel *lbDate = nullptr;
    QLabel *LBCompany = nullptr;
    QLabel *LBDesignator = nullptr;
    QLabel *LBXFRSerialNumber = nullptr;
    QLabel *LBTemperature = nullptr;
    QLabel *lbStation = nullptr;
    QLabel *lbManufacturer = nullptr;
    QLabel *lbOperator = nullptr;
    QLabel *lbNotes = nullptr;

    // These labels as header fields (no instrument number nor compensated
    // temperature among them).
    ZevHeaderFields pageValueFields() const;
};

// Writes the header's values into the fields the window has.
void ShowZevHeader(const ZevHeaderFields &fields, const ZevWorkingCopy::Header &header);

// The captions of the header fields (the same fields, holding the caption
// labels) from the language keys "<form>.lbTexte<field>.Caption", where the
// field is FileName, Date, InstrumentSN, CompensedTemp, Company, Designator,
// XFRSerialNumber, Temperature, Station, Manufacturer, Operator or Notes.
void TranslateZevHeaderCaptions(const ZevHeaderFields &captions, const QString &form);

// Places the company logo beside the model title and shows it when there is
// one (a window without a logo keeps its logo box hidden).
void ShowZevLogo(QLabel *imgLogo, QWidget *lbDeviceTestReport);
