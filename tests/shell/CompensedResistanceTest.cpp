#include "LocaleGuard.h"
#include "QStringPrint.h"

#include "shell/CompensedResistance.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
const CompensationSettings copper{TkCopper, 75, 25};
const CompensationSettings aluminium{TkAluminium, 75, 25};
const QLocale englishLocale(QLocale::English, QLocale::UnitedStates);
const QLocale frenchLocale(QLocale::French, QLocale::France);
} // namespace

TEST(CompensatedResistance, ResultsForBothReports)
{
    const struct {
        const char *value;
        const char *device;
        CompensationSettings settings;
        const char *text;
    } cases[] = {
        {"12.345 mOhm", "ZEV", copper, "14.724 mOhm"},
        {"12.345 mOhm", "ZEV", aluminium, "14.814 mOhm"},
        {"12.345 mOhm", "KOB", copper, "14.724 mOhm"},
        {"0.12345", "KOB", copper, "0.147 "},
        {"0 mOhm", "ZEV", copper, "0.000 mOhm"},
        {"0", "KOB", copper, ""},  // the KOB report shows nothing for zero
        {"0.00000", "KOB", copper, ""},
        {"0.0625 Ohm", "ZEV", {0, 10, 10}, "0.063 Ohm"},  // an exact tie rounds away from zero
        {"1.5 Ohm", "ZEV", {TkCopper, -300, 25}, "-0.379 Ohm"},
        {"7", "zev", {TkCopper, 75, 0}, "9.239 "},  // "zev" is not "ZEV": KOB rules, R is not 0
        // Tk + Tm = 0 or a result that is no finite number: no text.
        {"12.345 mOhm", "ZEV", {TkCopper, 75, -234.5}, ""},
        {"0 mOhm", "ZEV", {TkCopper, 75, -234.5}, ""},
        {"1e308 Ohm", "ZEV", {TkCopper, 1e10, 25}, ""},
        // The number and the unit from one reading: an exponent belongs to the number.
        {"1e5 mOhm", "ZEV", copper, "119267.823 mOhm"},
        {"1E3ohm", "ZEV", copper, "1192.678 ohm"},
        {"1E3", "KOB", copper, "1192.678 "},
        {"1.25e-3", "KOB", copper, "0.001 "},
        {"0x10", "ZEV", copper, "0.000 x10"},
    };
    for (const auto &c : cases) {
        const CompensatedResistance r = CompensateResistance(c.value, c.device, c.settings, englishLocale);
        EXPECT_TRUE(r.IsMeasurement) << c.value;
        EXPECT_EQ(r.Text, QString(c.text)) << c.value << " " << c.device;
        EXPECT_EQ(CalculatedCompensendResistanceRS(c.value, c.device, c.settings, englishLocale), r.Text);
    }
}

TEST(CompensatedResistance, TextsThatAreNoMeasurementLeaveEverythingAlone)
{
    // Nor is a number a double cannot hold, or one that runs on into a comma
    // or a second point: no value is better than a wrong one.
    for (const char *value : {"OFF", "---", "Error", ">20", "", "   ", "-0.5 ohm", " 12 ohm", "+3", "5e-999 mOhm",
                              "5e+999 mOhm", "5e-999", "1e999", "1,5 mOhm", "1,5", "1.2.3 mOhm", ".", ", mOhm", "inf",
                              "nan", "0----.9"}) {
        for (const char *device : {"ZEV", "KOB"}) {
            const CompensatedResistance r = CompensateResistance(value, device, copper, englishLocale);
            EXPECT_FALSE(r.IsMeasurement) << '"' << value << '"';
            EXPECT_EQ(r.Text, QString()) << '"' << value << '"';
        }
    }
}

TEST(CompensatedResistance, ResultFollowsTheDisplayLocaleAndReadsStayExact)
{
    // The measured value always reads with a point; only the shown result uses
    // the locale's decimal sign.
    EXPECT_EQ(CalculatedCompensendResistanceRS("12.345 mOhm", "ZEV", copper, frenchLocale), QString::fromUtf8("14,724 mOhm"));
    EXPECT_EQ(CalculatedCompensendResistanceRS("1234.5 mOhm", "ZEV", copper, frenchLocale), "1472,361 mOhm");  // no grouping
    {
        LocaleGuard guard = LocaleGuard::french();
        EXPECT_EQ(CalculatedCompensendResistanceRS("12.345 mOhm", "ZEV", aluminium), "14,814 mOhm");
    }
    {
        LocaleGuard guard = LocaleGuard::english();
        EXPECT_EQ(CalculatedCompensendResistanceRS("12.345 mOhm", "ZEV", aluminium), "14.814 mOhm");
    }
}
