// parvane-instrument-sim: a simulated KOB or ZEV instrument on a pseudo-terminal.
//
//   parvane-instrument-sim [--zev] [--serial TEXT] [--files DIR] [--delay MS]
//                          [--byte-by-byte] [--noise] [--bad-checksum CMD:N]...
//                          [--drop CMD:N]... [--identify-from N] [--close-after N]
//
// Prints the port to give the program in PARVANE_SERIAL_PORTS, then answers
// until interrupted (Ctrl+C). Without --files it serves two canned tests;
// with --files DIR it serves DIR/header-0.bin, DIR/data-0.bin, header-1.bin,
// ... (complete reply bytes, "GP" included) for as many files as are there.

#include "sim/InstrumentSimulator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Prints the option summary to stderr. main calls it both for --help/-h and for an unknown option
// or one missing its value; only the exit status differs.
void usage()
{
    std::fputs("usage: parvane-instrument-sim [--zev] [--serial TEXT] [--files DIR] [--delay MS]\n"
               "                              [--byte-by-byte] [--noise] [--bad-checksum CMD:N]\n"
               "                              [--drop CMD:N] [--identify-from N] [--close-after N]\n"
               "  --zev             answer as a ZEV instrument (default: KOB)\n"
               "  --serial TEXT     serial number (KOB: characters; ZEV: bytes given as hex)\n"
               "  --files DIR       serve DIR/header-N.bin and DIR/data-N.bin, N from 0\n"
               "  --delay MS        wait before every reply\n"
               "  --byte-by-byte    write replies one byte at a time\n"
               "  --noise           send a few noise bytes before the first reply\n"
               "  --bad-checksum CMD:N  corrupt the N-th reply to command CMD (e.g. 212:1; N 0: every)\n"
               "  --drop CMD:N      leave the N-th reply to command CMD unsent\n"
               "  --identify-from N answer the identify command only from its N-th time\n"
               "  --close-after N   hang up the line after N replies (cable pulled)\n",
               stderr);
}

// "CMD:N" -> the N-th reply to command CMD (N 0 or missing: every reply).
sim::ReplyRef replyRef(const char *text)
{
    // "212:1" splits into "212" and "1", giving command 212 and occurrence 1. Without a colon,
    // value(1, "0") gives occurrence 0, which the simulator's matching treats as every reply. Text
    // that is not a number converts to 0, and the command is cut to 8 bits by the cast, so "300"
    // becomes 44.
    const QList<QByteArray> parts = QByteArray(text).split(':');
    return {static_cast<quint8>(parts.value(0).toInt()), parts.value(1, "0").toInt()};
}

// Tests must be numbered from 0 without gaps: the scan stops at the first number where neither
// file exists. With header-0, data-0 and header-2, data-2 only test 0 is served. At most 256 tests
// are read, the range of the one-byte file index the simulator reads from a host frame.
bool loadFiles(const QString &folder, sim::InstrumentData &data)
{
    // Clearing first means a folder without test 0 serves no tests at all, not the canned ones.
    data.Files.clear();
    for (int n = 0; n < 256; ++n) {
        QFile header(QDir(folder).filePath(QStringLiteral("header-%1.bin").arg(n)));
        QFile body(QDir(folder).filePath(QStringLiteral("data-%1.bin").arg(n)));
        if (!header.exists() && !body.exists())
            break;
        // If only one file of a pair exists, opening the other fails, and the whole load is
        // refused.
        if (!header.open(QIODevice::ReadOnly) || !body.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read test %d in %s\n", n, qPrintable(folder));
            return false;
        }
        // The bytes are stored unchanged: they are already complete replies, so no framing or
        // checksum is added.
        data.Files.append({header.readAll(), body.readAll()});
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bool zev = false;
    QString serial;
    QString folder;
    sim::Faults faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the usage branch and exits
        // with status 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--zev") {
            zev = true;
        } else if (arg == "--serial" && hasValue) {
            serial = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--files" && hasValue) {
            folder = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--delay" && hasValue) {
            // atoi gives 0 for text that is not a number, which means no delay: pause returns at
            // once for 0 or less.
            faults.ReplyDelayMs = std::atoi(argv[++i]);
        } else if (arg == "--byte-by-byte") {
            faults.ByteByByte = true;
        } else if (arg == "--noise") {
            // The explicit length 3 is needed because the bytes contain a zero, where a
            // length-less constructor would stop.
            faults.NoiseBeforeFirstReply = QByteArray("\xff\x00\x13", 3);
        } else if (arg == "--bad-checksum" && hasValue) {
            faults.BadChecksum.append(replyRef(argv[++i]));
        } else if (arg == "--drop" && hasValue) {
            faults.Drop.append(replyRef(argv[++i]));
        } else if (arg == "--identify-from" && hasValue) {
            faults.AnswerIdentifyFrom = std::atoi(argv[++i]);
        } else if (arg == "--close-after" && hasValue) {
            faults.CloseAfterReplies = std::atoi(argv[++i]);
        } else {
            usage();
            // Status 0 for help and 2 for a bad command line; runtime failures below return 1.
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    // The canned set supplies the identify code. --serial and --files replace only the serial data
    // and the tests, so the identify code depends on --zev alone.
    sim::InstrumentData data = zev ? sim::CannedZev() : sim::CannedKob();
    if (!serial.isEmpty())
        data.SerialData = zev ? QByteArray::fromHex(serial.toLatin1()) : serial.toLocal8Bit();
    if (!folder.isEmpty() && !loadFiles(folder, data))
        return 1;

    // Wait for Ctrl+C or a termination request on this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before start creates the worker thread, which inherits it. The two signals
    // then stay pending for sigwait below instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::InstrumentSimulator instrument(data, faults);
    QString error;
    if (!instrument.start(&error)) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s instrument with %d test(s) on %s\n", zev ? "ZEV" : "KOB", int(data.Files.size()),
                qPrintable(instrument.portPath()));
    std::printf("Start the program with:\n  PARVANE_SERIAL_PORTS=%s ./ParvaneSoftware\n",
                qPrintable(instrument.portPath()));
    std::printf("Press Ctrl+C to stop.\n");
    std::fflush(stdout);

    int received = 0;
    // The number of the signal that arrived is stored in received but not used.
    sigwait(&stopSignals, &received);
    // stop joins the worker thread first, so the counts printed below no longer change.
    instrument.stop();
    std::printf("%d host frame(s) answered with %d reply(ies).\n", int(instrument.receivedFrames().size()),
                instrument.repliesSent());
    return 0;
}
