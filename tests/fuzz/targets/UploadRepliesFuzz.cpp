// The KOB and ZEV reply decoders alone, without the file behind them, so
// they run many times faster than the decode -> write targets: header reply
// and data reply decoded, every page or record read, the test rows and tap
// lines built. Input: flags (bit 0: ZEV, else KOB), header length (2 bytes,
// big-endian), header reply, and the data reply to the end.

#include "FuzzInput.h"
#include "FuzzTargets.h"

#include "formats/kob/KobReplyDecoder.h"
#include "formats/kob/KobReportFileWriter.h"
#include "formats/zev/ZevReplyDecoder.h"
#include "formats/zev/ZevTestFileWriter.h"

#include <cmath>

namespace fuzz {

namespace {

// A decoded text must fit its field width, which each caller passes (26, 31 and 151 for KOB; 21, 5
// and 12 for ZEV), and must carry no NUL from the reply's padding bytes.
void checkText(const QString &text, qsizetype maxLength, const char *what)
{
    FUZZ_EXPECT(text.size() <= maxLength, std::string(what) + " no longer than its field");
    FUZZ_EXPECT(!text.contains(QChar(0)), std::string(what) + " holds no NUL");
}

// Any character below U+0020 fails, tab, CR and LF among them, so a built row or tap line can hold
// no control character whatever the reply held.
void checkLine(const QString &line, const char *what)
{
    for (QChar c : line)
        FUZZ_EXPECT(c.unicode() >= 0x20, std::string(what) + " holds no control character");
}

// Whatever bytes arrived, every single-precision field and each of the KobCurveSlots curve points
// must decode finite. The point count must stay in 0 to 32767, and the tap name must be exactly
// five characters.
void checkKobRecord(const KobTapRecord &r)
{
    const float singles[] = {r.PhaseAngle, r.CalculatedRatio, r.MeasuredRatio, r.RatioErrorPercent, r.VsIeee30,
                             r.VsIeee45, r.VsIec1050, r.InsulationResistance, r.WindingResistance, r.PageSingle50};
    for (float v : singles)
        FUZZ_EXPECT(std::isfinite(v), "every decoded single is finite");
    for (int j = 0; j < KobCurveSlots; ++j)
        FUZZ_EXPECT(std::isfinite(r.VxCurve[j]) && std::isfinite(r.CurrentCurve[j]), "curve points finite");
    FUZZ_EXPECT(r.PointCount >= 0 && r.PointCount <= 32767, "point count as sent");
    FUZZ_EXPECT(r.RatioPrimary >= 0 && r.RatioSecondary >= 0 && r.PageLong6 >= 0, "ratios not negative");
    FUZZ_EXPECT(r.TapName.size() == 5, "tap name of five characters");
    const QString insulation = KobInsulationText(r.InsulationResistance, r.HasInsulation);
    FUZZ_EXPECT(insulation.size() <= 9, "insulation text leaves a blank before the next column: "
                                            + insulation.toStdString());
}

void kob(const QByteArray &header, const QByteArray &dataReply)
{
    const KobTestHeader h = ReadKOBTestHeader(header);
    for (const QString *text : {&h.Company, &h.Serial, &h.Station, &h.Designation, &h.Manufacturer, &h.Operator,
                                &h.Temperature, &h.VoltageRating, &h.Class, &h.Position, &h.Phase})
        checkText(*text, 26, "a header text");
    checkText(h.Ratio, 31, "the ratio");
    checkText(h.Notes, 151, "the notes");

    const KobTapPages pages = CopyKOBDataToPages(dataReply);
    // The payload is the reply less six bytes, never negative. A 4-byte reply gives 0 and a
    // 106-byte reply gives 100.
    FUZZ_EXPECT(pages.PayloadLength == std::max<qsizetype>(0, dataReply.size() - 6), "payload length");
    FUZZ_EXPECT(pages.CompletePages >= 0 && pages.CompletePages <= KobTapPageCount, "complete pages");
    for (const QByteArray &page : pages.Page)
        FUZZ_EXPECT(page.size() == KobTapPageSize, "every page of full size");
    const int taps = UsableKobTapCount(h, pages);
    // The usable taps are bounded by both the pages that arrived whole and the header's TapCount.
    // A negative TapCount counts as 0, so at most zero taps are usable.
    FUZZ_EXPECT(taps >= 0 && taps <= std::min<int>(pages.CompletePages, std::max<int>(0, h.TapCount)),
                "no more taps than asked for and arrived");

    // All KobTapPageCount pages are read, even those past the usable taps, so a missing or partial
    // page must still decode to finite values. Only pages below the tap count build rows and
    // sections.
    for (int page = 0; page < KobTapPageCount; ++page) {
        const KobTapRecord r = ReadKOBTapRecord(pages, page);
        checkKobRecord(r);
        if (page < taps) {
            checkLine(KobTestRow(page, r), "a test row");
            if (r.HasExcitation) {
                const QStringList section = KobExcitationSection(page, r);
                FUZZ_EXPECT(section.size() <= 6 + KobMaxSectionPoints, "at most 100 points a section");
                for (const QString &line : section)
                    checkLine(line, "an excitation line");
            }
        }
    }
    // Indices -1 and KobTapPageCount test the range guard at both ends.
    for (int page : {-1, KobTapPageCount})
        FUZZ_EXPECT(ReadKOBTapRecord(pages, page).TapName.isEmpty(), "a page outside the reply reads empty");

    // The name is built from the header's serial, so a serial holding '/' must not carry it into
    // the file name.
    const QString name = KobReportFileName(1, h.Serial);
    FUZZ_EXPECT(!name.contains(QLatin1Char('/')) && name.endsWith(QLatin1String(".txt")), "a plain file name");
}

void zev(const QByteArray &header, const QByteArray &dataReply)
{
    const ZevTestHeader h = ReadZEVTestHeader(header);
    for (const QString *text : {&h.Company, &h.Serial, &h.Station, &h.Designation, &h.Manufacturer, &h.Operator,
                                &h.Temperature, &h.Notes})
        checkText(*text, 21, "a header text");
    const int inFrame = ZevRecordsInFrame(dataReply);
    // Only whole records may count. With a reply of 6 + 2 * ZevRecordBytes + 5 bytes, at most 2
    // records fit. A reply shorter than 6 bytes allows none.
    FUZZ_EXPECT(inFrame >= 0 && qsizetype(inFrame) * ZevRecordBytes + 6 <= std::max<qsizetype>(6, dataReply.size()),
                "whole records only");
    const int records = UsableZevRecordCount(h, dataReply);
    FUZZ_EXPECT(records >= 0 && records <= inFrame && records <= std::max<int>(0, h.RecordCount),
                "no more records than asked for and arrived");
    // At most 300 records are read, which bounds the time one input takes.
    for (int i = 0; i < std::min(records, 300); ++i) {
        const ZevRecord r = ReadZEVRecord(dataReply, i);
        for (const QString *text : {&r.TapA, &r.WindingA1, &r.WindingA2, &r.TapB, &r.WindingB1, &r.WindingB2})
            checkText(*text, 5, "a tap or winding");
        checkText(r.ResistanceA, 12, "a resistance");
        checkText(r.ResistanceB, 12, "a resistance");
        FUZZ_EXPECT(r.TestCurrent >= 0 && r.TestCurrent <= 65535 && r.IntervalSeconds >= 0, "counts not negative");
        // Any resistance text, an empty one included, must give a non-empty item.
        FUZZ_EXPECT(!ZevResistanceItem(r.ResistanceA).isEmpty(), "a resistance item is never empty");
        checkLine(ZevTapLine(r), "a tap line");
    }
    const QString name = ZevTestFileName(1, h.TestNumber);
    FUZZ_EXPECT(!name.contains(QLatin1Char('/')) && name.endsWith(QLatin1String(".zev")), "a plain file name");
}

} // namespace

// Only bit 0 of the flags is used, so the other bits pick nothing.
int FuzzUploadReplies(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const QByteArray header = in.bytes(in.word());
    const QByteArray dataReply = in.rest();
    if (flags & 1)
        zev(header, dataReply);
    else
        kob(header, dataReply);
    return 0;
}

} // namespace fuzz
