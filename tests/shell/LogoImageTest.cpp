// Company logo without windows: fit into the 1080-twip square, place beside
// each report title, the bilinear resampler, the import and the look-up.

#include "LangFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "shell/LogoImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include <cerrno>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes an 8-bit RGB PNG of one colour without holding its pixels: rows
// are compressed as they are made, so a picture of 10000 x 10000 pixels
// takes a few hundred kilobytes on disk and little memory to write.
bool writeLargePng(const QString &path, quint32 width, quint32 height, QRgb colour)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto chunk = [&file](const char *type, const QByteArray &data) {
        char number[4];
        qToBigEndian<quint32>(quint32(data.size()), number);
        file.write(number, 4);
        const QByteArray body = QByteArray(type, 4) + data;
        file.write(body);
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                              number);
        file.write(number, 4);
    };
    file.write("\x89PNG\r\n\x1A\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    chunk("IHDR", header);

    QByteArray row(qsizetype(1 + 3 * width), '\0');  // filter byte 0, then the pixels
    for (quint32 x = 0; x < width; ++x) {
        row[1 + 3 * x] = char(qRed(colour));
        row[2 + 3 * x] = char(qGreen(colour));
        row[3 + 3 * x] = char(qBlue(colour));
    }
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    QByteArray compressed;
    std::vector<unsigned char> out(1 << 16);
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", compressed);
    chunk("IEND", QByteArray());
    return file.error() == QFile::NoError;
}

// The start of a picture file that gives its size and nothing after it.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;
    header[9] = 2;
    char number[4];
    qToBigEndian<quint32>(13, number);
    bytes.append(number, 4);
    const QByteArray body = QByteArray("IHDR") + header;
    bytes.append(body);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), number);
    bytes.append(number, 4);
    return bytes;
}

QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const qint64 pixelBytes = qint64((width * 3 + 3) / 4 * 4) * height;
    qToLittleEndian<quint32>(quint32(54 + pixelBytes), bytes.data() + 2);
    qToLittleEndian<quint32>(54, bytes.data() + 10);   // where the pixels start
    qToLittleEndian<quint32>(40, bytes.data() + 14);   // BITMAPINFOHEADER
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);    // planes
    qToLittleEndian<quint16>(24, bytes.data() + 28);   // bits a pixel
    return bytes;
}

} // namespace

TEST(LogoFit, LongerSideBecomes1080)
{
    struct Case {
        double w, h, fittedW, fittedH;
    } const cases[] = {
        {3000, 1500, 1080, 540},  // reduced
        {500, 500, 1080, 1080},   // enlarged
        {1000, 2000, 540, 1080},  // portrait
        {1080, 1080, 1080, 1080},
    };
    for (const Case &c : cases) {
        const auto fitted = FitLogoToSquare(c.w, c.h);
        ASSERT_TRUE(fitted) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(fitted->width, c.fittedW) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(fitted->height, c.fittedH) << c.w << " x " << c.h;
    }
    EXPECT_DOUBLE_EQ(LogoAspectRatio(3000, 1500), 2.0);
    EXPECT_DOUBLE_EQ(LogoAspectRatio(1000, 2000), 2.0);
}

TEST(LogoFit, NothingMeasuredGivesNoFit)
{
    // Before any logo was measured, or for an empty picture: no size, no
    // division by zero.
    EXPECT_FALSE(FitLogoToSquare(0, 0));
    EXPECT_FALSE(FitLogoToSquare(1500, 0));
    EXPECT_FALSE(FitLogoToSquare(0, 1500));
    EXPECT_EQ(LogoAspectRatio(0, 0), 0.0);
}

TEST(LogoPlacement, BesideEachReportTitle)
{
    // Titles as the report windows lay them out (left, top, height, twips).
    struct Case {
        const char *window;
        double titleLeft, titleTop, titleHeight;
        double logoW, logoH;
        QRectF expected;
    } const cases[] = {
        {"KOB condensed report", 2820, 480, 510, 500, 500, {1490, 195, 1080, 1080}},
        {"KOB condensed report", 2820, 480, 510, 3000, 1500, {1490, 465, 1080, 540}},
        {"KOB condensed report", 2820, 480, 510, 1000, 2000, {2030, 195, 540, 1080}},
        {"ZEV basic report", 2880, 480, 510, 500, 500, {1550, 195, 1080, 1080}},
        {"ZEV graph", 2520, 660, 495, 500, 500, {1190, 367.5, 1080, 1080}},
        {"ZEV graph", 2520, 660, 495, 3000, 1500, {1190, 637.5, 1080, 540}},
        {"printed ZEV page", 2430, 390, 495, 500, 500, {1100, 97.5, 1080, 1080}},
        {"printed ZEV graph", 2760, 480, 495, 500, 500, {1430, 187.5, 1080, 1080}},
        // A third of the square: the width as the control holds it sets the left edge.
        {"KOB condensed report", 2820, 480, 510, 3000, 1000, {1490, 555, 1080, 360}},
    };
    for (const Case &c : cases) {
        const auto fitted = FitLogoToSquare(c.logoW, c.logoH);
        ASSERT_TRUE(fitted);
        const QRectF r = PlaceLogoBesideTitle(*fitted, c.titleLeft, c.titleTop, c.titleHeight);
        EXPECT_EQ(r, c.expected) << c.window << " " << c.logoW << " x " << c.logoH << ": " << r.left() << ", "
                                 << r.top() << ", " << r.width() << ", " << r.height();
        // Right edge 250 twips left of the title, same centre line.
        EXPECT_DOUBLE_EQ(r.right(), c.titleLeft - 250) << c.window;
        EXPECT_DOUBLE_EQ(r.center().y(), c.titleTop + c.titleHeight / 2) << c.window;
    }
}

TEST(LogoPlacement, OwnPreviewCentredInItsSquare)
{
    EXPECT_EQ(CentreLogoInSquare(*FitLogoToSquare(3000, 1500), 1560, 240), QRectF(1560, 510, 1080, 540));
    EXPECT_EQ(CentreLogoInSquare(*FitLogoToSquare(1000, 2000), 16440, 120), QRectF(16710, 120, 540, 1080));
}

TEST(LogoResampler, ChannelsOfAColour)
{
    struct Case {
        qint32 colour;
        int red, green, blue;
    } const cases[] = {
        {0x336699, 0x99, 0x66, 0x33},
        {-1, 255, 0, 0},  // the outside value: division toward zero
        {0, 0, 0, 0},
        {0xFFFFFF, 255, 255, 255},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetRed(c.colour), c.red) << c.colour;
        EXPECT_EQ(GetGreen(c.colour), c.green) << c.colour;
        EXPECT_EQ(GetBlue(c.colour), c.blue) << c.colour;
    }
    EXPECT_EQ(ColorRefOf(qRgb(0x99, 0x66, 0x33)), 0x336699);
}

TEST(LogoResampler, UniformColourStaysUniformAndChannelsKeepTheirPlace)
{
    for (const QRgb colour : {qRgb(0x99, 0x66, 0x33), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(1, 2, 3)}) {
        for (const QSize target : {QSize(13, 9), QSize(3, 20), QSize(7, 5), QSize(1, 1)}) {
            const QImage out = ResampleBilinear(filled(7, 5, colour), target.width(), target.height());
            ASSERT_EQ(out.size(), target);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_EQ(out.pixel(x, y) & 0xFFFFFF, colour & 0xFFFFFF)
                        << std::hex << colour << " at " << x << "," << y << " of " << target.width() << "x"
                        << target.height();
        }
    }
}

TEST(LogoResampler, HalfwayRoundsToEven)
{
    // One column, three rows: four destination rows step 0.5 source rows, so
    // row 1 lies halfway between source rows 0 and 1.
    QImage source(1, 3, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(100, 101, 7));
    source.setPixel(0, 1, qRgb(101, 102, 8));
    source.setPixel(0, 2, qRgb(0, 0, 0));
    const QImage out = ResampleBilinear(source, 1, 4);
    ASSERT_EQ(out.size(), QSize(1, 4));
    EXPECT_EQ(qRed(out.pixel(0, 1)), 100);    // 100.5
    EXPECT_EQ(qGreen(out.pixel(0, 1)), 102);  // 101.5
    EXPECT_EQ(qBlue(out.pixel(0, 1)), 8);     // 7.5
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, qRgb(100, 101, 7) & 0xFFFFFF);
}

TEST(LogoResampler, SameWidthShiftsColumnsLessThanAPixel)
{
    // Column x samples x * 3 / 4 of a source whose red climbs 60 a column.
    QImage source(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        source.setPixel(x, 0, qRgb(60 * x, 0, 200));
    const QImage out = ResampleBilinear(source, 4, 1);
    ASSERT_EQ(out.size(), QSize(4, 1));
    const int expected[] = {0, 45, 90, 135};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(qRed(out.pixel(x, 0)), expected[x]) << x;
        EXPECT_EQ(qBlue(out.pixel(x, 0)), 200) << x;
    }
}

TEST(LogoResampler, RefusesWhatItCannotDo)
{
    const QImage source = filled(4, 4, qRgb(10, 20, 30));
    EXPECT_TRUE(ResampleBilinear(source, 0, 10).isNull());
    EXPECT_TRUE(ResampleBilinear(source, 10, 0).isNull());
    EXPECT_TRUE(ResampleBilinear(source, -3, 10).isNull());
    EXPECT_TRUE(ResampleBilinear(QImage(), 10, 10).isNull());
    EXPECT_TRUE(ResampleBilinear(filled(ResampleMaxSourceSide + 1, 1, 0), 10, 10).isNull());
}

TEST(LogoResampler, TargetSizeFromTwipsText)
{
    struct Case {
        const char *text;
        int dpi, pixels;
    } const cases[] = {
        {"1960", 96, 131},  // 1962 twips
        {"148", 96, 10},    // 150 twips exactly 10 pixels
        {"5.5", 96, 0},     // 7.5 twips: half a pixel, to even
        {"20.5", 96, 2},    // 22.5 twips: 1.5 pixels, to even
        {"", 96, 0},        // only the 2 twips
        {"abc", 96, 0},
        {"-500", 96, 0},
        {"1960", 192, 262},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResampleTargetPixels(QString::fromUtf8(c.text), c.dpi), c.pixels) << c.text << " at " << c.dpi;
}

class LogoFiles : public ::testing::Test {
protected:
    void SetUp() override { platform::setAppDataFolder(appData.path()); }
    void TearDown() override { platform::setAppDataFolder(QString()); }

    QString picture(const QString &name, int w, int h, const char *format)
    {
        const QString path = QDir(pictures.path()).filePath(name);
        EXPECT_TRUE(filled(w, h, qRgb(20, 120, 220)).save(path, format));
        return path;
    }

    LangFixture program;  // program folder
    QTemporaryDir appData;
    QTemporaryDir pictures;
};

TEST_F(LogoFiles, JpegOrBitmapOfAnyCaseBecomesTheLogoAtItsOwnSize)
{
    struct Case {
        const char *name;
        const char *format;
    } const cases[] = {
        {"wide.jpg", "jpg"}, {"WIDE.JPG", "jpg"}, {"Wide.Jpeg", "jpg"}, {"wide.bmp", "bmp"}, {"WIDE.BMP", "bmp"},
    };
    for (const Case &c : cases) {
        const QString source = picture(QString::fromLatin1(c.name), 2000, 1000, c.format);
        const LogoImportResult result = ImportLogoPicture(source, LogoWritePath());
        EXPECT_EQ(result.status, LogoImportStatus::Imported) << c.name;
        EXPECT_EQ(result.pixels, QSize(2000, 1000)) << c.name;
        EXPECT_EQ(LogoWritePath(), QDir(appData.path()).filePath(QStringLiteral("logo.bmp")));
        EXPECT_TRUE(fileBytes(LogoWritePath()).startsWith("BM")) << c.name;  // a Windows bitmap
        EXPECT_EQ(QImage(LogoWritePath(), "BMP").size(), QSize(2000, 1000)) << c.name;
        QFile::remove(LogoWritePath());
    }
}

TEST_F(LogoFiles, UnreadablePictureKeepsTheOldLogo)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);

    const QString notAPicture = QDir(pictures.path()).filePath(QStringLiteral("notes.jpg"));
    QFile f(notAPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are test notes, not a picture\r\n");
    f.close();
    // A damaged JPEG: only the start of a real one.
    const QString cut = picture(QStringLiteral("cut.jpg"), 200, 100, "jpg");
    const QByteArray head = fileBytes(cut).left(40);
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
    c.write(head);
    c.close();

    for (const QString &bad : {notAPicture, cut, QDir(pictures.path()).filePath(QStringLiteral("missing.bmp")),
                               QString()}) {
        EXPECT_EQ(ImportLogoPicture(bad, logo).status, LogoImportStatus::PictureNotRead) << bad.toStdString();
        EXPECT_EQ(fileBytes(logo), before) << bad.toStdString();
    }
}

TEST_F(LogoFiles, UnwritableFolderKeepsTheOldLogo)
{
    // The per-user folder lies under a plain file: it cannot be created.
    const QString blocker = QDir(appData.path()).filePath(QStringLiteral("plain-file"));
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    const QString source = picture(QStringLiteral("wide.jpg"), 200, 100, "jpg");
    EXPECT_EQ(ImportLogoPicture(source, QDir(blocker).filePath(QStringLiteral("sub/logo.bmp"))).status,
              LogoImportStatus::LogoNotWritten);

    // The logo's own name taken by a folder: the folder is left alone.
    const QString logo = LogoWritePath();
    ASSERT_TRUE(QDir().mkpath(logo));
    EXPECT_EQ(ImportLogoPicture(source, logo).status, LogoImportStatus::LogoNotWritten);
    EXPECT_TRUE(QFileInfo(logo).isDir());
}

TEST_F(LogoFiles, AFullDiskAtAnyStepKeepsTheOldLogo)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);
    const QString source = picture(QStringLiteral("wide.jpg"), 200, 100, "jpg");
    for (const platform::FileWriteStep step : {platform::FileWriteStep::Open, platform::FileWriteStep::Write,
                                               platform::FileWriteStep::Flush, platform::FileWriteStep::Commit}) {
        const platform::ScopedFileWriteFault full(step, ENOSPC);
        EXPECT_EQ(ImportLogoPicture(source, logo).status, LogoImportStatus::LogoNotWritten) << int(step);
        EXPECT_EQ(fileBytes(logo), before) << int(step);
        EXPECT_EQ(QDir(appData.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("logo.bmp")});
    }
}

TEST_F(LogoFiles, LookedUpInThePerUserFolderFirstThenTheProgramFolder)
{
    EXPECT_TRUE(FindLogoFile().isEmpty());

    const QString inProgram = program.path(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(WriteLogoFile(filled(10, 10, 0), inProgram));
    EXPECT_EQ(FindLogoFile(), inProgram);

    // An empty file is no logo.
    QFile empty(LogoWritePath());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(FindLogoFile(), inProgram);

    ASSERT_TRUE(WriteLogoFile(filled(10, 10, 0), LogoWritePath()));
    EXPECT_EQ(FindLogoFile(), LogoWritePath());
}

TEST(LogoRead, PlanByThePicturesSize)
{
    struct Case {
        const char *name;
        QSize full;
        int bytesPerPixel;
        bool readerScales;
        int currentLimitMb;
        QSize scaledSize;  // invalid: own size
        int limitMb;
        bool tooLarge;
    } const cases[] = {
        {"size unknown: the reader decides", QSize(), 4, false, 128, QSize(), 128, false},
        {"2000 x 1000 stays at its own size", QSize(2000, 1000), 4, true, 128, QSize(), 128, false},
        {"2048 on the longer side stays", QSize(1000, 2048), 4, false, 128, QSize(), 128, false},
        {"10000 x 10000 PNG read reduced, limit kept", QSize(10000, 10000), 4, true, 128, QSize(2048, 2048), 128,
         false},
        {"10000 x 5000 keeps its aspect", QSize(10000, 5000), 4, true, 128, QSize(2048, 1024), 128, false},
        {"10000 x 3: a side never below 1 pixel", QSize(10000, 3), 4, true, 128, QSize(2048, 1), 128, false},
        {"10000 x 10000 bitmap decoded whole: limit raised", QSize(10000, 10000), 4, false, 128, QSize(2048, 2048),
         383, false},
        {"16-bit channels take twice as much", QSize(10000, 10000), 8, false, 128, QSize(2048, 2048), 764, false},
        {"no limit stays no limit", QSize(10000, 10000), 4, false, 0, QSize(2048, 2048), 0, false},
        {"a higher limit is never lowered", QSize(3000, 3000), 4, false, 512, QSize(2048, 2048), 512, false},
        {"16384 x 16384 bitmap: exactly the bound", QSize(16384, 16384), 4, false, 128, QSize(2048, 2048), 1025,
         false},
        {"16385 x 16384 bitmap: past the bound", QSize(16385, 16384), 4, false, 128, QSize(2048, 2048), 128, true},
        {"20000 x 20000 bitmap: too large", QSize(20000, 20000), 4, false, 128, QSize(2048, 2048), 128, true},
        {"65535 x 65535 JPEG decoded at 1/8: limit raised", QSize(65535, 65535), 4, true, 128, QSize(2048, 2048),
         401, false},
        {"200000 x 200000 PNG: too large", QSize(200000, 200000), 4, true, 128, QSize(2048, 2048), 128, true},
    };
    for (const Case &c : cases) {
        const PictureReadPlan plan = PlanPictureRead(c.full, c.bytesPerPixel, c.readerScales, c.currentLimitMb);
        EXPECT_EQ(plan.tooLarge, c.tooLarge) << c.name;
        if (c.tooLarge)
            continue;
        EXPECT_EQ(plan.scaledSize, c.scaledSize) << c.name;
        EXPECT_EQ(plan.allocationLimitMb, c.limitMb) << c.name;
    }
}

TEST(LogoRead, SizeFromTheStartOfAPngOrBitmap)
{
    QByteArray topDown = bmpHeaderOnly(300, 200);
    qToLittleEndian<qint32>(-200, topDown.data() + 22);
    QByteArray coreHeader = bmpHeaderOnly(300, 200);
    qToLittleEndian<quint32>(12, coreHeader.data() + 14);  // the old 12-byte header: not read here
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
    } const cases[] = {
        {"PNG", pngHeaderOnly(200000, 3), QSize(200000, 3)},
        {"PNG cut before its size", pngHeaderOnly(10, 10).left(20), QSize()},
        {"PNG of zero width", pngHeaderOnly(0, 10), QSize()},
        {"bitmap", bmpHeaderOnly(20000, 20000), QSize(20000, 20000)},
        {"bitmap stored top-down", topDown, QSize(300, 200)},
        {"bitmap with an old header", coreHeader, QSize()},
        {"bitmap of zero width", bmpHeaderOnly(0, 5), QSize()},
        {"JPEG", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, '\0'), QSize()},
        {"empty", QByteArray(), QSize()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureSizeFromHeader(c.bytes), c.size) << c.name;
}

TEST_F(LogoFiles, LargePngIsReadReducedNotRefused)
{
    const QString path = QDir(pictures.path()).filePath(QStringLiteral("company.png"));
    ASSERT_TRUE(writeLargePng(path, 10000, 10000, qRgb(30, 90, 160)));
    const int limitBefore = QImageReader::allocationLimit();

    const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());

    EXPECT_EQ(result.status, LogoImportStatus::Imported);
    EXPECT_EQ(result.fullSize, QSize(10000, 10000));
    EXPECT_EQ(result.pixels, QSize(LogoMaxPixelSide, LogoMaxPixelSide));
    const QImage logo(LogoWritePath(), "BMP");
    EXPECT_EQ(logo.size(), QSize(2048, 2048));
    EXPECT_EQ(logo.pixel(1000, 1000) & 0xFFFFFF, qRgb(30, 90, 160) & 0xFFFFFF);
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);
}

// A picture that the reader can only decode whole, past Qt's allocation
// limit: read with the limit raised for that one read, then put back.
TEST_F(LogoFiles, PicturePastQtsAllocationLimitIsReadAtItsOwnSize)
{
    const QString path = picture(QStringLiteral("wide.bmp"), 1600, 900, "bmp");  // 5.5 MB decoded
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());
    const int after = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(saved);

    EXPECT_EQ(result.status, LogoImportStatus::Imported);
    EXPECT_EQ(QImage(LogoWritePath(), "BMP").size(), QSize(1600, 900));
    EXPECT_EQ(after, 1);
}

TEST_F(LogoFiles, PicturePastTheBoundIsToldAsTooLargeNotUnreadable)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);

    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
    } const cases[] = {
        {"huge.bmp", bmpHeaderOnly(20000, 20000), QSize(20000, 20000)},
        {"huge.png", pngHeaderOnly(200000, 200000), QSize(200000, 200000)},
    };
    for (const Case &c : cases) {
        const QString path = QDir(pictures.path()).filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const LogoImportResult result = ImportLogoPicture(path, logo);
        EXPECT_EQ(result.status, LogoImportStatus::PictureTooLarge) << c.name;
        EXPECT_EQ(result.fullSize, c.size) << c.name;
        EXPECT_EQ(fileBytes(logo), before) << c.name;
    }
}

TEST(LogoDialogFilter, NamesEveryFormatReadablyAndMatchesAnyCase)
{
    struct Case {
        const char *name;
        const char *caption;
        QList<QByteArray> suffixes;
        const char *expected;
    } const cases[] = {
        {"common formats first, a format named once", "Image Files", {"bmp", "gif", "jpeg", "jpg", "png", "xpm"},
         "Image Files (JPEG, PNG, BMP, GIF, XPM) "
         "(*.[bB][mM][pP] *.[gG][iI][fF] *.[jJ][pP][eE][gG] *.[jJ][pP][gG] *.[pP][nN][gG] *.[xX][pP][mM])"},
        {"caption in the user's language", "Pliki obraz\xC3\xB3w", {"png", "tif", "tiff", "webp"},
         "Pliki obraz\xC3\xB3w (PNG, TIFF, WebP) (*.[pP][nN][gG] *.[tT][iI][fF] *.[tT][iI][fF][fF] *.[wW][eE][bB][pP])"},
        {"digits in a suffix", "Images", {"jp2"}, "Images (JP2) (*.[jJ][pP]2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureFilter(QString::fromUtf8(c.caption), c.suffixes), QString::fromUtf8(c.expected)) << c.name;
}
