// Writes the seed corpus of the fuzz targets: the replies of the stored tests
// behind the golden files and of the simulator's canned instruments, short
// link replies, language-file pieces and number texts, each laid out as its
// target reads its input (see the target's opening comment).
//
//   fuzz_seed_maker <tests/fuzz/corpus> <resources>

#include "UploadGoldenFrames.h"
#include "sim/InstrumentSimulator.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Corpus root from the first argument; put writes every seed under it, so main sets it before any
// seed function runs.
QString gCorpus;

// Writes one seed to <corpus>/<target>/<name>, making the folder as needed and truncating an
// existing file, so a rerun replaces seeds instead of appending. A failed open or short write ends
// the program with status 1.
void put(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = gCorpus + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Big-endian 16-bit length, the order FuzzInput::word reads back; only the low 16 bits survive, so
// 300 gives 0x01 0x2C and 70000 would wrap to 4464.
QByteArray word(int value)
{
    QByteArray out(2, '\0');
    out[0] = static_cast<char>((value >> 8) & 0xff);
    out[1] = static_cast<char>(value & 0xff);
    return out;
}

// Raw IEEE bits, most significant byte first; memcpy copies the bits without converting the value,
// so NaN, infinities and denormals arrive unchanged.
QByteArray doubleBytes(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(8, '\0');
    qToBigEndian(bits, out.data());
    return out;
}

QByteArray floatBytes(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(4, '\0');
    qToBigEndian(bits, out.data());
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// The first lines of a file, line ends kept.
QByteArray firstLines(const QByteArray &bytes, int lines)
{
    // end ends one past the newline of the last counted line. For "a\nb\nc" and 2 lines it reaches
    // 4 and keeps "a\nb\n"; with too few newlines indexOf gives -1 and the whole input is kept; 0
    // lines gives an empty result.
    qsizetype end = 0;
    for (int i = 0; i < lines && end >= 0; ++i) {
        end = bytes.indexOf('\n', end);
        if (end >= 0)
            ++end;
    }
    return end < 0 ? bytes : bytes.left(end);
}

void linkSeeds()
{
    using sim::InstrumentSimulator;
    put("link_replies", "identify-kob", InstrumentSimulator::identifyReply(sim::KobCode));
    put("link_replies", "identify-zev", InstrumentSimulator::identifyReply(sim::ZevCode));
    put("link_replies", "serial-kob", InstrumentSimulator::shortReply(102, "KOB1234"));
    // The explicit length 6 keeps the embedded NUL bytes instead of stopping at the first one.
    put("link_replies", "serial-kob-nul", InstrumentSimulator::shortReply(102, QByteArray("SN\0\0" "77", 6)));
    put("link_replies", "serial-zev", InstrumentSimulator::shortReply(102, QByteArray("\x01\x02\xff", 3)));
    put("link_replies", "file-count", InstrumentSimulator::shortReply(106, QByteArray(1, '\x03')));
    put("link_replies", "long-reply", InstrumentSimulator::longReply(108, QByteArray(300, '\x5a')));
    const uploadgolden::StoredTest zev = uploadgolden::ZevMode0();
    put("link_replies", "zev-header", zev.headerReply);
}

void ringSeeds()
{
    // Operations as FuzzReceiveRing reads them: 0 put (size, bytes),
    // 1 take and 2 peek (2-byte count), 3 flush, 4 large put (2-byte size).
    const QByteArray reply = sim::InstrumentSimulator::shortReply(102, "KOB1234");
    QByteArray ops;
    // Feeds the reply as put operations of at most 3 bytes: a 7-byte reply becomes puts of 3, 3
    // and 1 bytes.
    for (qsizetype i = 0; i < reply.size(); i += 3) {
        const QByteArray piece = reply.mid(i, 3);
        ops += '\0';
        ops += static_cast<char>(piece.size());
        ops += piece;
    }
    // Then peeks 4 bytes, takes those 4, takes the remainder and flushes, so the reply is read
    // back whole after arriving in pieces; the remainder count needs a reply of at least 4 bytes.
    ops += '\x02' + word(4) + '\x01' + word(4) + '\x01' + word(reply.size() - 4) + '\x03';
    put("receive_ring", "short-reply-in-pieces", ops);
    put("receive_ring", "wrap-around", QByteArray("\x04\xea\x60\x01\xea\x60\x04\xea\x60\x02\x01\x00\x01\xea\x60", 15));
}

void uploadSeeds()
{
    // KOB upload layout: flag byte 0, serial length in one byte, serial, 2-byte header length,
    // header, then the data reply to the end.
    const auto kobInput = [](const QByteArray &serial, const QByteArray &header, const QByteArray &data) {
        return QByteArray(1, '\0') + static_cast<char>(serial.size()) + serial + word(header.size()) + header + data;
    };
    // The ZEV layout: flag byte 1 and no serial.
    const auto zevInput = [](const QByteArray &header, const QByteArray &data) {
        return QByteArray(1, '\x01') + word(header.size()) + header + data;
    };
    const uploadgolden::StoredTest kob = uploadgolden::Kob();
    put("kob_upload_file", "golden", kobInput(uploadgolden::KobInstrumentSerial, kob.headerReply, kob.dataReply));
    const sim::InstrumentData cannedKob = sim::CannedKob();
    for (int i = 0; i < cannedKob.Files.size(); ++i)
        put("kob_upload_file", QStringLiteral("canned-%1").arg(i + 1),
            kobInput(cannedKob.SerialData, cannedKob.Files[i].HeaderReply, cannedKob.Files[i].DataReply));

    put("zev_upload_file", "golden-mode0", zevInput(uploadgolden::ZevMode0().headerReply, uploadgolden::ZevMode0().dataReply));
    put("zev_upload_file", "golden-mode1", zevInput(uploadgolden::ZevMode1().headerReply, uploadgolden::ZevMode1().dataReply));
    // The decoders alone: flags (bit 0 ZEV), header length, header, data.
    put("upload_replies", "kob-golden", QByteArray(1, '\0') + word(kob.headerReply.size()) + kob.headerReply
                                            + kob.dataReply);
    // zevInput's leading 0x01 doubles as the flags byte with bit 0 set, matching the decoder
    // layout above.
    put("upload_replies", "zev-golden-mode1", zevInput(uploadgolden::ZevMode1().headerReply,
                                                       uploadgolden::ZevMode1().dataReply));
    const sim::InstrumentData cannedZev = sim::CannedZev();
    for (int i = 0; i < cannedZev.Files.size(); ++i)
        put("zev_upload_file", QStringLiteral("canned-%1").arg(i + 1),
            zevInput(cannedZev.Files[i].HeaderReply, cannedZev.Files[i].DataReply));
}

void languageSeeds(const QString &resources)
{
    // flags (bit 0 Polish, bit 1 oem file), base length, base, oem.
    const QByteArray en = firstLines(readFile(resources + QStringLiteral("/en.lng")), 12);
    const QByteArray fr = firstLines(readFile(resources + QStringLiteral("/fr.lng")), 12);
    const QByteArray pl = firstLines(readFile(resources + QStringLiteral("/polish.lng")), 12);
    put("language_file", "en", QByteArray(1, '\0') + word(en.size()) + en);
    // Flags 0x02 sets the oem bit; the oem piece follows the base, whose length word tells the
    // target where the base ends.
    put("language_file", "fr-cp1252-with-oem", QByteArray(1, '\x02') + word(fr.size()) + fr
                                                    + "frmMain.Caption, Atelier \r\nfrmMain.mnView.Caption,\r\n");
    put("language_file", "polish", QByteArray(1, '\x01') + word(pl.size()) + pl);
    // Several edge cases in one text: a UTF-8 byte order mark, blanks and tabs around keys and
    // values, an escaped newline, a lone CR, a lone LF, an empty key, a line without comma and no
    // final line end.
    const QByteArray odd = "\xEF\xBB\xBF key , first\\nsecond \rlone,cr\nlone,lf\r\n,empty key\r\nno comma\r\n\tkey\t,\tvalue\t";
    put("language_file", "bom-and-line-ends", QByteArray(1, '\0') + word(odd.size()) + odd);
}

void numberSeeds()
{
    // flags (bit 0 UTF-8), decimals + 2, width, 8 bytes of a double, text.
    const auto parsers = [](int decimals, int width, double value, const QByteArray &text) {
        // Decimals are stored offset by 2, so 3 becomes 5 and 0 becomes 2; width and text follow
        // the big-endian double.
        return QByteArray(1, '\0') + static_cast<char>(decimals + 2) + static_cast<char>(width) + doubleBytes(value)
               + text;
    };
    put("number_parsers", "value-unit", parsers(3, 10, 12.3456, "100mA"));
    put("number_parsers", "resistance", parsers(2, 8, -0.125, "12.345 mOhm"));
    // Leading blanks, an exponent and a trailing letter after the number.
    put("number_parsers", "exponent", parsers(0, 0, 1e300, "  -1.5e3x"));
    put("number_parsers", "long-digits", parsers(7, 12, 3.4028234663852886e38, "0000123456789012345678901234567890 V"));
    put("number_parsers", "comma", parsers(1, 5, 0.05, "1,5 kOhm"));

    // 8 bytes of a double, 4 bytes of a float, decimals.
    const auto roundTrip = [](double value, float single, int decimals) {
        return doubleBytes(value) + floatBytes(single) + static_cast<char>(decimals);
    };
    put("number_text_roundtrip", "plain", roundTrip(234.5, 0.1f, 3));
    // Extremes of both types: the largest finite values here, the smallest denormals with 19
    // decimals below.
    put("number_text_roundtrip", "largest", roundTrip(std::numeric_limits<double>::max(),
                                                      std::numeric_limits<float>::max(), 0));
    put("number_text_roundtrip", "near-largest", roundTrip(1.7976931348623151e308, 3.4028234e38f, 2));
    put("number_text_roundtrip", "smallest", roundTrip(std::numeric_limits<double>::denorm_min(),
                                                       std::numeric_limits<float>::denorm_min(), 19));
    // A negative double beyond 2^53, whose integer part a double does not hold exactly.
    put("number_text_roundtrip", "negative", roundTrip(-123456789012345678.0, -0.5f, 1));
}

} // namespace

int main(int argc, char **argv)
{
    // Status 2 marks wrong usage, apart from the status 1 of a failed read or write.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seed_maker <corpus folder> <resources folder>\n");
        return 2;
    }
    gCorpus = QString::fromLocal8Bit(argv[1]);
    linkSeeds();
    ringSeeds();
    uploadSeeds();
    languageSeeds(QString::fromLocal8Bit(argv[2]));
    numberSeeds();
    return 0;
}
