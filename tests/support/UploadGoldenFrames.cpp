// The stored tests behind the committed golden test files of tests/data.

#include "UploadGoldenFrames.h"

#include "UploadFrameFixtures.h"

#include <vector>

namespace uploadgolden {

// The values agree with one another: 1200 / 5 gives the calculated ratio 240. PointCount and the
// curves keep KobTapRecord's defaults, and callers set them.
KobTapRecord KobWorkedExampleTap()
{
    KobTapRecord r;
    r.TapName = QStringLiteral("X1-X2");
    r.RatioPrimary = 1200;
    r.RatioSecondary = 5;
    r.CalculatedRatio = 240;
    r.MeasuredRatio = 239.5f;
    r.RatioErrorPercent = 1.5f;
    r.PhaseAngle = 2.5f;
    r.PolarityPositive = true;
    r.VsIeee45 = 123.5f;
    r.VsIeee30 = 110;
    r.VsIec1050 = 95.5f;
    r.WindingResistance = 1.25f;
    r.InsulationResistance = 5000000;
    r.HasExcitation = r.HasRatio = r.HasInsulation = r.HasWindingResistance = true;
    return r;
}

// QString::fromLatin1 maps each byte to the code point of the same value, so these texts must be
// given in Latin-1, not UTF-8. RecordNumber, TotalTime and the two record bytes keep ZevRecord's
// defaults.
ZevRecord ZevRecordOf(const char *tapA, const char *windingA1, const char *windingA2, const QString &resistanceA,
                      const char *tapB, const char *windingB1, const char *windingB2, const QString &resistanceB,
                      int testCurrent, int intervalSeconds)
{
    ZevRecord r;
    r.TapA = QString::fromLatin1(tapA);
    r.WindingA1 = QString::fromLatin1(windingA1);
    r.WindingA2 = QString::fromLatin1(windingA2);
    r.ResistanceA = resistanceA;
    r.TapB = QString::fromLatin1(tapB);
    r.WindingB1 = QString::fromLatin1(windingB1);
    r.WindingB2 = QString::fromLatin1(windingB2);
    r.ResistanceB = resistanceB;
    r.TestCurrent = testCurrent;
    r.IntervalSeconds = intervalSeconds;
    return r;
}

// Company and Temperature hold é and °, characters outside ASCII, so the header texts pass through
// the 8-bit encoding with more than plain letters. The frame bytes and the flag keep
// ZevTestHeader's defaults.
ZevTestHeader ZevHeader(int mode, int records, int testNumber)
{
    ZevTestHeader h;
    h.Mode = mode;
    h.RecordCount = records;
    h.TestNumber = testNumber;
    h.Day = 12;
    h.Month = 5;
    h.Year2000 = 23;
    h.Hour = 9;
    h.Minute = 5;
    h.Second = 42;
    h.Serial = QStringLiteral("ZEV-0042");
    h.Company = QStringLiteral("R\u00e9seau Nord");
    h.Station = QStringLiteral("Substation 7");
    h.Designation = QStringLiteral("T1 40 MVA");
    h.Manufacturer = QStringLiteral("ACME");
    h.Operator = QStringLiteral("A. N. Other");
    h.Temperature = QStringLiteral("21 \u00b0C");
    h.Notes = QStringLiteral("OLTC check");
    return h;
}

// The header's TapCount of 6 agrees with the six taps pushed below. Header and taps are then
// framed by the fixtures into the two replies.
StoredTest Kob()
{
    KobTestHeader h;
    h.TapCount = 6;
    h.Day = 5;
    h.Month = 1;
    h.Year2000 = 23;
    h.Hour = 14;
    h.Minute = 32;
    h.Second = 10;
    h.Serial = QStringLiteral("SN1234/A");
    h.Company = QStringLiteral("R\u00e9seau Nord");
    h.Station = QStringLiteral("North 2");
    h.Designation = QStringLiteral("CT bay 4");
    h.Manufacturer = QStringLiteral("ACME");
    h.Operator = QStringLiteral("J. Doe");
    h.Temperature = QStringLiteral("23.5 \u00b0C");
    h.Ratio = QStringLiteral("1200:5");
    h.VoltageRating = QStringLiteral("15 kV");
    h.Class = QStringLiteral("C400");
    // A null Position writes no characters, so its slot stays all zero bytes.
    h.Position = QString();
    h.Phase = QStringLiteral("A");
    // The notes carry a CR LF pair and a tab inside the text, as the instrument sends them.
    h.Notes = QStringLiteral("Line one\r\nLine two\tend");

    std::vector<KobTapRecord> taps;
    KobTapRecord t1 = KobWorkedExampleTap();
    t1.PointCount = 3;
    t1.VxCurve[0] = 123.5f;
    // 0.015625 is 2 to the power −6 and is exact in a float, as are the other curve values here
    // except 0.9999.
    t1.CurrentCurve[0] = 0.015625f;
    t1.VxCurve[1] = 456;
    t1.CurrentCurve[1] = 1.5f;
    t1.VxCurve[2] = 10.25f;
    t1.CurrentCurve[2] = 0.9999f;
    taps.push_back(t1);

    // Only the name is set; every other field keeps KobTapRecord's defaults.
    KobTapRecord t2;  // not measured at all
    t2.TapName = QStringLiteral("X1-X3");
    taps.push_back(t2);

    KobTapRecord t3;  // ratio at the threshold, phase 90, limits
    t3.TapName = QStringLiteral("X1-X4");
    t3.RatioPrimary = 600;
    t3.RatioSecondary = 5;
    t3.CalculatedRatio = 120;
    t3.MeasuredRatio = 0.9f;
    t3.RatioErrorPercent = 3;
    t3.PhaseAngle = 90;
    t3.VsIeee45 = 1.0f;
    t3.VsIeee30 = 55.125f;
    t3.VsIec1050 = 48;
    t3.WindingResistance = 20;
    t3.InsulationResistance = 1.5e9f;
    t3.HasExcitation = t3.HasRatio = t3.HasInsulation = t3.HasWindingResistance = true;
    t3.PointCount = 0;
    taps.push_back(t3);

    KobTapRecord t4;  // error values, no excitation
    t4.TapName = QStringLiteral("X2-X3");
    t4.RatioPrimary = 2000;
    t4.RatioSecondary = 1;
    t4.CalculatedRatio = 2000;
    t4.MeasuredRatio = 1995.25f;
    t4.RatioErrorPercent = 1000.5f;
    t4.PhaseAngle = 1000;
    t4.WindingResistance = -0.5f;
    t4.InsulationResistance = 1999999;
    t4.HasRatio = t4.HasInsulation = t4.HasWindingResistance = true;
    t4.PointCount = 7;  // no section without HasExcitation
    taps.push_back(t4);

    KobTapRecord t5;  // large insulation, negative phase, 150 points
    t5.TapName = QStringLiteral("X2-X5");
    t5.RatioPrimary = 3000;
    t5.RatioSecondary = 5;
    t5.CalculatedRatio = 600;
    t5.MeasuredRatio = 600.125f;
    t5.RatioErrorPercent = -0.25f;
    t5.PhaseAngle = -12.75f;
    t5.VsIeee45 = 812.5f;
    t5.VsIeee30 = 790;
    t5.VsIec1050 = 1234.5f;
    t5.WindingResistance = 0.00123f;
    t5.InsulationResistance = 12345678;
    t5.HasExcitation = t5.HasRatio = t5.HasInsulation = t5.HasWindingResistance = true;
    // The loop fills KobCurvePoints points whatever PointCount says. For j = 0 it gives Vx 8 and
    // current 0.0025; for j = 9 it gives Vx 80 and current 0.25.
    t5.PointCount = 150;
    for (int j = 0; j < KobCurvePoints; ++j) {
        t5.VxCurve[j] = 8.0f * float(j + 1);
        t5.CurrentCurve[j] = 0.0025f * float((j + 1) * (j + 1));
    }
    taps.push_back(t5);

    KobTapRecord t6;  // winding only
    t6.TapName = QStringLiteral("X4-X5");
    t6.RatioPrimary = 100;
    t6.RatioSecondary = 5;
    t6.CalculatedRatio = 20;
    t6.WindingResistance = 0.5f;
    t6.InsulationResistance = 999999936;  // 9 digits
    t6.HasWindingResistance = t6.HasInsulation = true;
    taps.push_back(t6);

    // The StoredTest members come in order: header reply, data reply, then the golden file's path
    // relative to tests/data.
    return {fixtures::MakeKobHeaderReply(h), fixtures::MakeKobDataReply(taps),
            QStringLiteral("kob/1-SN1234_A.txt")};
}

StoredTest ZevMode0()
{
    // U+03A9 reaches the frame as one big-endian word through putUnicodeText, not through the
    // 8-bit encoding.
    const QString mOhm = QStringLiteral(" m\u03a9");
    std::vector<ZevRecord> rs{
        ZevRecordOf("1", "H1", "H2", QStringLiteral("12.345") + mOhm, "1", "X1", "X0",
                    QStringLiteral("1.234") + mOhm, 1000, 0),
        ZevRecordOf("1 A", "H2", "H3", QStringLiteral("12.351") + mOhm, "2", "X2", "X0", QStringLiteral("OFF"),
                    1000, 0),
        ZevRecordOf("2", "H3", "H1", QStringLiteral("OVER"), "3", "X3", "X0", QStringLiteral("0.998") + mOhm,
                    10000, 0),
    };
    // The record count of 3 agrees with the three records above, and the test number 17 also
    // appears in the golden name zev/1-17.zev.
    return {fixtures::MakeZevHeaderReply(ZevHeader(0, 3, 17)), fixtures::MakeZevDataReply(rs),
            QStringLiteral("zev/1-17.zev")};
}

StoredTest ZevMode1()
{
    // Channel A is OFF on three records and empty on the third. There the empty 8-bit texts write
    // nothing and the null resistance leaves its 24 bytes zero. The currents are 100, 10, 5000 and
    // 10000, with intervals from 5 to 20 seconds.
    std::vector<ZevRecord> rs{
        ZevRecordOf("1", "H1", "H2", QStringLiteral("OFF"), "1", "X1", "X0", QStringLiteral("123.4 \u00b5\u03a9"),
                    100, 5),
        ZevRecordOf("2", "H1", "H2", QStringLiteral("OFF"), "2", "X1", "X0", QStringLiteral("12345.678 m\u03a9"),
                    10, 10),
        ZevRecordOf("3", "", "", QString(), "", "X1", "", QStringLiteral("1.2 \u03a9"), 5000, 15),
        ZevRecordOf("4", "H1", "H2", QStringLiteral("OFF"), "4", "X1", "X0", QStringLiteral("OVER"), 10000, 20),
    };
    // Starts from the shared header with mode 1, four records and test 18. It then empties Notes
    // and ends Temperature with a lone CR.
    ZevTestHeader h = ZevHeader(1, 4, 18);
    h.Notes.clear();
    h.Temperature = QStringLiteral("-5 \u00b0C\r");
    return {fixtures::MakeZevHeaderReply(h), fixtures::MakeZevDataReply(rs), QStringLiteral("zev/2-18.zev")};
}

} // namespace uploadgolden
