// parvane-picture-reader --max-side N --max-side-ratio R -- <picture file>
//
// The picture reader: decodes one picture file and writes the outcome, with
// the picture reduced to at most N pixels a side, to its output
// (PictureTransfer.h). The program starts it with its limits of memory and
// processor time already set (BoundedPictureRead.h); run by hand, it has
// none. What its decoders warn goes to its error output.

#include "picture/PictureDecoding.h"
#include "picture/PictureTransfer.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Set once a decoder says that memory ran out (Qt's readers only warn).
std::atomic<bool> g_memoryRanOut{false};

void noteMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("out of memory")) || lower.contains(QLatin1String("allocation limit")) ||
        lower.contains(QLatin1String("insufficient memory")))
        g_memoryRanOut = true;
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

bool writeAll(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool writeAll(const QByteArray &bytes)
{
    return writeAll(bytes.constData(), bytes.size());
}

bool readNumber(const char *text, int *value)
{
    bool ok = false;
    *value = QByteArray(text).toInt(&ok);
    return ok && *value > 0;
}

} // namespace

int main(int argc, char **argv)
{
    PictureReadRequest request;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--max-side") == 0 && i + 1 < argc) {
            if (!readNumber(argv[++i], &request.maxSide))
                return PictureReaderBadCall;
        } else if (std::strcmp(argv[i], "--max-side-ratio") == 0 && i + 1 < argc) {
            if (!readNumber(argv[++i], &request.maxSideRatio))
                return PictureReaderBadCall;
        } else if (std::strcmp(argv[i], "--") == 0 && i + 2 == argc) {
            path = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s --max-side N --max-side-ratio R -- <picture file>\n", argv[0]);
            return PictureReaderBadCall;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: %s --max-side N --max-side-ratio R -- <picture file>\n", argv[0]);
        return PictureReaderBadCall;
    }
    qInstallMessageHandler(noteMessage);
    // Qt's readers refuse a picture past the bound before they take memory
    // for it (and say so), rather than meeting the process's limit.
    QImageReader::setAllocationLimit(PictureReadBoundMb);

    PictureRead read;
    bool written = true;
    QFile file(QFile::decodeName(path));
    if (file.open(QIODevice::ReadOnly)) {
        read = DecodePicture(file, request, [&written](QSize size) { written = writeAll(PictureSizeRecord(size)) && written; });
        if (read.status == PictureReadStatus::NotRead && g_memoryRanOut)
            read.status = PictureReadStatus::TooLarge;
    }
    written = written && writeAll(PicturePeakRecord(PeakOfThisProcess())) && writeAll(PictureOutcomeHead(read));
    if (read.status == PictureReadStatus::Read && !read.image.isNull())
        written = written && writeAll(reinterpret_cast<const char *>(read.image.constBits()), read.image.sizeInBytes());
    return written ? PictureReaderDone : PictureReaderNoOutput;
}
