// Company logo without windows: fit into the 1080-twip square, place beside
// each report title, the bilinear resampler, the import and the look-up.

#include "ByteLists.h"
#include "ChildHalf.h"
#include "LangFixture.h"
#include "LogoOnPaper.h"
#include "PictureFiles.h"

#include "platform/ProgramFolder.h"
#include "picture/PictureTransfer.h"
#include "platform/SafeFileWriter.h"
#include "shell/LogoImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>


using namespace pictures;

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The pictures of damaged files that took the program seconds and gigabytes.
// One changed byte in the width of a 24-bit bitmap: 50331655 x 5 pixels
// declared, 55 bytes.
QByteArray bitmapOfAChangedByte()
{
    return bitmap(50331655, 5, 24, 0, QByteArray(), QByteArray(1, '\0'));
}
// An 8-bit run-length bitmap declaring 16384 x 16384 pixels that holds only
// its end code: 1080 bytes.
QByteArray runLengthBitmapOfOnlyItsEnd()
{
    return bitmap(16384, 16384, 8, 1, greyPalette(), QByteArray("\x00\x01", 2));
}
// An 8-bit bitmap of 300 x 200 whose offset of its pixels points into its
// info header, and which ends as many bytes after that offset as its rows
// take: counted from after its colour table, where its decoder reads them,
// its last rows are not in the file.
QByteArray offsetIntoItsHeaders()
{
    QByteArray file = bitmap(300, 200, 8, 0, greyPalette(), QByteArray(300 * 200, '\x40'));
    qToLittleEndian<quint32>(30, file.data() + 10);
    return file.left(30 + 300 * 200);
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

namespace {

bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// The stored logo holds no transparency: what was transparent is the
// report's white paper, not black (as a bitmap without transparency wrote
// it, also for a larger picture reduced with its transparency weighed). A
// picture without transparency stores byte for byte as before.
TEST_F(LogoFiles, TransparencyIsLaidOnWhiteAndAnOpaquePictureStoresAsBefore)
{
    const QString logo = LogoWritePath();
    QImage palette(120, 60, QImage::Format_Indexed8);  // a colour of its table transparent
    palette.setColorTable({qRgba(0, 0, 0, 0), LogoMarkColour});
    palette.fill(0);
    for (int y = 24; y < 36; ++y)
        for (int x = 48; x < 72; ++x)
            palette.setPixel(x, y, 1);
    struct Case {
        const char *name;
        QImage picture;  // saved as a PNG; null: `bytes`
        QByteArray bytes;
        QSize stored;
        bool band;  // a half-transparent band along the top
    } const cases[] = {
        {"a PNG of 200 x 100", transparentLogo(200, 100), {}, QSize(200, 100), true},
        {"a PNG of 3000 x 1500, reduced", transparentLogo(3000, 1500), {}, QSize(2048, 1024), true},
        {"a PNG of colour indexes", palette, {}, QSize(120, 60), false},
    };
    const QString path = QDir(pictures.path()).filePath(QStringLiteral("company.png"));
    for (const Case &c : cases) {
        ASSERT_TRUE(c.picture.save(path, "PNG")) << c.name;
        const LogoImportResult result = ImportLogoPicture(path, logo);
        ASSERT_EQ(result.status, LogoImportStatus::Imported) << c.name;
        const QImage stored(logo, "BMP");
        ASSERT_EQ(stored.size(), c.stored) << c.name;
        const int w = stored.width();
        const int h = stored.height();
        for (const QPoint at : {QPoint(0, h - 1), QPoint(w - 1, h / 2), QPoint(w / 5, h * 4 / 5), QPoint(w / 2, h - 1)})
            EXPECT_TRUE(near(stored.pixel(at), qRgb(255, 255, 255))) << c.name << " at " << at.x() << "," << at.y()
                                                                    << ": " << std::hex << stored.pixel(at);
        EXPECT_TRUE(near(stored.pixel(w / 2, h / 2), LogoMarkColour)) << c.name;
        if (c.band) {
            EXPECT_TRUE(near(stored.pixel(w / 4, 0), qRgb(227, 127, 127), 3)) << c.name << ": " << std::hex
                                                                            << stored.pixel(w / 4, 0);
        }
    }
    // Transparent white, larger than the logo keeps: reduced, and white.
    ASSERT_TRUE(writeLargePng(path, 4096, 100, qRgba(255, 255, 255, 0), {8, 6}));
    ASSERT_EQ(ImportLogoPicture(path, logo).status, LogoImportStatus::Imported);
    const QImage white(logo, "BMP");
    ASSERT_EQ(white.size(), QSize(2048, 50));
    EXPECT_TRUE(near(white.pixel(1000, 25), qRgb(255, 255, 255))) << std::hex << white.pixel(1000, 25);

    // Without transparency, with or without an alpha channel: the bytes the
    // picture as read has always been stored as.
    QImage opaque = transparentLogo(200, 100);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, opaque.pixel(x, y) | 0xFF000000);
    const QString photo = QDir(pictures.path()).filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(writeLargeJpeg(photo, 3000, 2000, qRgb(200, 20, 20), qRgb(20, 20, 200)));
    const QString large = QDir(pictures.path()).filePath(QStringLiteral("large.png"));
    ASSERT_TRUE(writeLargePng(large, 3000, 2000, qRgba(30, 90, 160, 255), {8, 6}));
    ASSERT_TRUE(opaque.save(path, "PNG"));
    const QString plain = picture(QStringLiteral("plain.bmp"), 300, 200, "BMP");
    for (const QString &chosen : {path, photo, large, plain}) {
        ASSERT_EQ(ImportLogoPicture(chosen, logo).status, LogoImportStatus::Imported) << chosen.toStdString();
        const QString before = QDir(pictures.path()).filePath(QStringLiteral("as-before.bmp"));
        ASSERT_TRUE(WriteLogoFile(ReadLogoPicture(chosen).image, before));
        EXPECT_EQ(fileBytes(logo), fileBytes(before)) << chosen.toStdString();
    }
}

// Photographs as a camera or a photo program leaves them import reduced to
// the logo's size: the reading takes what the plan says, within the bound.
TEST_F(LogoFiles, LargePhotographOfAnyKindImportsReduced)
{
    const QRgb colour = qRgb(30, 90, 160);
    const QRgb grey = qRgb(120, 120, 120);
    struct Case {
        const char *name;
        PngKind kind;
        QRgb colour;
        QRgb expected;  // the colour seen on white where the picture has alpha
    } const cases[] = {
        {"RGB", {8, 2}, colour, colour},
        {"RGB of 16 bits a channel", {16, 2}, colour, colour},
        {"grey", {8, 0}, grey, grey},
        {"grey of 16 bits", {16, 0}, grey, grey},
        {"palette", {8, 3}, colour, colour},
        {"RGB and alpha", {8, 6}, qRgba(30, 90, 160, 255), colour},
        {"grey and alpha", {8, 4}, qRgba(120, 120, 120, 255), grey},
    };
    for (const Case &c : cases) {
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(writeLargePng(path, 3000, 2000, c.colour, c.kind)) << c.name;
        const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());
        EXPECT_EQ(result.status, LogoImportStatus::Imported) << c.name;
        EXPECT_EQ(result.fullSize, QSize(3000, 2000)) << c.name;
        EXPECT_EQ(result.pixels, QSize(2048, 1365)) << c.name;
        const QImage logo(LogoWritePath(), "BMP");
        EXPECT_EQ(logo.size(), QSize(2048, 1365)) << c.name;
        for (const QPoint at : {QPoint(0, 0), QPoint(1024, 700), QPoint(2047, 1364)})
            EXPECT_EQ(logo.pixel(at) & 0xFFFFFF, c.expected & 0xFFFFFF) << c.name << " at " << at.x() << "," << at.y();
    }

    // A camera's size, as JPEG (left half red, right half blue), baseline
    // and progressive (4:2:0, as cameras and photo programs save it), and as
    // PNG.
    const QString progressive = QDir(pictures.path()).filePath(QStringLiteral("web.jpg"));
    ASSERT_TRUE(writeLargeJpeg(progressive, 8000, 6000, qRgb(200, 20, 20), qRgb(20, 20, 200), {true, false}));
    const QString jpeg = QDir(pictures.path()).filePath(QStringLiteral("DSC_0001.JPG"));
    ASSERT_TRUE(writeLargeJpeg(jpeg, 8000, 6000, qRgb(200, 20, 20), qRgb(20, 20, 200)));
    const QString png = QDir(pictures.path()).filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(writeLargePng(png, 8000, 6000, colour));
    for (const QString &path : {png, progressive, jpeg}) {
        const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());
        EXPECT_EQ(result.status, LogoImportStatus::Imported) << path.toStdString();
        EXPECT_EQ(result.fullSize, QSize(8000, 6000)) << path.toStdString();
        EXPECT_EQ(result.pixels, QSize(2048, 1536)) << path.toStdString();
    }
    const QImage fromJpeg(LogoWritePath(), "BMP");
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    EXPECT_TRUE(near(fromJpeg.pixel(200, 700), qRgb(200, 20, 20)));
    EXPECT_TRUE(near(fromJpeg.pixel(1800, 700), qRgb(20, 20, 200)));

    // Interlaced, read pass by pass: each pixel lands where it belongs.
    const QString interlaced = QDir(pictures.path()).filePath(QStringLiteral("web.png"));
    ASSERT_TRUE(writeInterlacedPng(interlaced, 4100, 3001, qRgb(200, 20, 20), qRgb(20, 20, 200), qRgb(20, 200, 20)));
    const LogoImportResult result = ImportLogoPicture(interlaced, LogoWritePath());
    EXPECT_EQ(result.status, LogoImportStatus::Imported);
    EXPECT_EQ(result.fullSize, QSize(4100, 3001));
    ASSERT_EQ(result.pixels, QSize(2048, 1499));
    const QImage fromInterlaced(LogoWritePath(), "BMP");
    for (const auto &[at, expected] : {std::pair{QPoint(0, 0), qRgb(200, 20, 20)}, {QPoint(1000, 1100), qRgb(200, 20, 20)},
                                       {QPoint(1030, 0), qRgb(20, 20, 200)}, {QPoint(2047, 1100), qRgb(20, 20, 200)},
                                       {QPoint(0, 1130), qRgb(20, 200, 20)}, {QPoint(2047, 1498), qRgb(20, 200, 20)}})
        EXPECT_EQ(fromInterlaced.pixel(at) & 0xFFFFFF, expected & 0xFFFFFF) << at.x() << "," << at.y();
}

// A read changes nothing of the program's own process: Qt's allocation
// limit and the environment stay as they are, whatever they are (the
// picture reader has limits of its own).
TEST_F(LogoFiles, ReadingChangesNothingOfTheProgramsOwnProcess)
{
    const QString jpeg = picture(QStringLiteral("wide.jpg"), 1600, 900, "jpg");  // 5.5 MB decoded
    const QString png = picture(QStringLiteral("wide.png"), 1600, 900, "png");
    const int saved = QImageReader::allocationLimit();
    const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    QImageReader::setAllocationLimit(1);
    const LogoImportResult fromJpeg = ImportLogoPicture(jpeg, LogoWritePath());
    const LogoImportResult fromPng = ImportLogoPicture(png, LogoWritePath());
    const int after = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(saved);

    EXPECT_EQ(fromJpeg.status, LogoImportStatus::Imported);
    EXPECT_EQ(fromPng.status, LogoImportStatus::Imported);
    EXPECT_EQ(QImage(LogoWritePath(), "BMP").size(), QSize(1600, 900));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(QProcessEnvironment::systemEnvironment().toStringList(), environment);
}

// Damaged pictures are refused from their header, before anything is
// decoded, and the logo in use stays: a size no read may take is too large
// (never unreadable), a shape that makes no logo cannot be used, and a
// bitmap whose file ends before its rows is not read.
TEST_F(LogoFiles, DamagedPicturesAreRefusedAndKeepTheLogoInUse)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);
    QByteArray line;
    {
        QBuffer buffer(&line);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(filled(2048, 1, qRgb(0, 0, 0)).save(&buffer, "PNG"));
    }

    struct Case {
        const char *name;
        QByteArray bytes;
        LogoImportStatus status;
        QSize size;
    } const cases[] = {
        {"changed.bmp", bitmapOfAChangedByte(), LogoImportStatus::PictureUnusable, QSize(50331655, 5)},
        {"rle.bmp", runLengthBitmapOfOnlyItsEnd(), LogoImportStatus::PictureTooLarge, QSize(16384, 16384)},
        {"max.bmp", bmpHeaderOnly(2147483647, 2147483647), LogoImportStatus::PictureTooLarge,
         QSize(2147483647, 2147483647)},
        {"huge.bmp", bmpHeaderOnly(20000, 20000), LogoImportStatus::PictureTooLarge, QSize(20000, 20000)},
        {"huge.png", pngHeaderOnly(200000, 200000), LogoImportStatus::PictureTooLarge, QSize(200000, 200000)},
        {"interlaced.png", pngHeaderOnly(8000, 6000, true), LogoImportStatus::PictureNotRead, QSize(8000, 6000)},
        {"line.png", line, LogoImportStatus::PictureUnusable, QSize(2048, 1)},
        {"cut.bmp", bitmap(6000, 4000, 24, 0, QByteArray(), QByteArray(100, '\x80')), LogoImportStatus::PictureNotRead,
         QSize(6000, 4000)},
        // Read in the program's own process: the offset of its pixels points
        // into its headers, and its file holds as many bytes after that as
        // its rows take, but not after its colour table, where its decoder
        // reads them (it would have left the rest of the picture as whatever
        // the program's memory held).
        {"offset.bmp", offsetIntoItsHeaders(), LogoImportStatus::PictureNotRead, QSize(300, 200)},
    };
    for (const Case &c : cases) {
        const QString path = QDir(pictures.path()).filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const LogoImportResult result = ImportLogoPicture(path, logo);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.fullSize, c.size) << c.name;
        EXPECT_EQ(fileBytes(logo), before) << c.name;

        // Put in place of the logo by hand, the same read refuses it.
        const QString stored = program.path(QStringLiteral("logo.bmp"));
        QFile::remove(stored);
        ASSERT_TRUE(QFile::copy(path, stored));
        QFile::remove(logo);
        ASSERT_EQ(FindLogoFile(), stored);
        const PictureRead read = ReadLogoPicture(FindLogoFile());
        EXPECT_NE(read.status, PictureReadStatus::Read) << c.name;
        EXPECT_TRUE(read.image.isNull()) << c.name;
        ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    }
}

namespace {

// The pictures that once took the import seconds and gigabytes, or made a
// grey logo of damaged data, each built as it was found.
struct BoundCase {
    const char *name;
    QByteArray (*make)();
    LogoImportStatus status;
    QSize size;  // the picture's own size, as told to the user
};

QByteArray textChunkOf2GiB(quint32 width, quint32 height)
{
    return pngHeaderOnly(width, height) + QByteArray("\x7F\xFF\xFF\xFF" "tEXt", 8);
}

// The start of a progressive JPEG of 16384 x 16384 at full colour
// resolution (1.6 GB of coefficients), cut; `before` lies before its frame.
QByteArray cutProgressiveJpeg(const QByteArray &before)
{
    QByteArray jpeg = jpegStart(0xC2, 16384, 16384, 1, 14, 0x11) + QByteArray(200, '\x5A');
    jpeg.insert(jpeg.indexOf("\xFF\xC2"), before);
    return jpeg;
}

QByteArray comments(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += jpegSegment(0xFE, QByteArray());
    return bytes;
}

const BoundCase boundCases[] = {
    {"a 41-byte PNG whose text chunk claims 2 GiB", [] { return textChunkOf2GiB(8, 8); },
     LogoImportStatus::PictureNotRead, QSize(8, 8)},
    {"the same, 4096 pixels wide (read row by row)", [] { return textChunkOf2GiB(4096, 100); },
     LogoImportStatus::PictureNotRead, QSize(4096, 100)},
    {"a cut progressive JPEG of 16384 x 16384, a stray byte before its frame",
     [] { return cutProgressiveJpeg(QByteArray(1, '\x01')); }, LogoImportStatus::PictureTooLarge,
     QSize(16384, 16384)},
    {"the same after 10001 comments", [] { return cutProgressiveJpeg(comments(10001)); },
     LogoImportStatus::PictureTooLarge, QSize(16384, 16384)},
    {"a GIF of a 7000 x 7000 screen and an 8 x 8 frame",
     [] { return gif(7000, 7000, 8, 8, QByteArray("\x02\x02\x44\x01\x00", 5)); }, LogoImportStatus::PictureTooLarge,
     QSize(7000, 7000)},
    {"a GIF of a 1 x 1 screen and a 65535 x 65535 frame",
     [] {
         // Clear codes: the decoder takes them all before it finds the end.
         QByteArray data(1, '\x08');
         for (int i = 0; i < 6000; ++i)
             data += char(255) + QByteArray(255, '\x00');
         return gif(1, 1, 65535, 65535, data + '\0');
     },
     LogoImportStatus::PictureTooLarge, QSize(65535, 65535)},
    {"an icon holding a 5000 x 5000 PNG", [] { return iconHolding(largePng(5000, 5000, qRgb(9, 99, 199))); },
     LogoImportStatus::PictureTooLarge, QSize(5000, 5000)},
    {"an icon holding a 6900 x 6900 PNG", [] { return iconHolding(largePng(6900, 6900, qRgb(9, 99, 199))); },
     LogoImportStatus::PictureTooLarge, QSize(6900, 6900)},
    {"a run-length bitmap of jumps declaring 16384 x 2400",
     [] {
         QByteArray jumps;
         for (int y = 0; y < 2399; y += 255)
             jumps += bytes({0, 2, 255, std::min(255, 2399 - y)});
         return bitmap(16384, 2400, 8, 1, greyPalette(), jumps + bytes({0, 1}));
     },
     LogoImportStatus::Imported, QSize(16384, 2400)},
    {"an 8-bit bitmap of 6000 x 6000 (36 MB)",
     [] { return bitmap(6000, 6000, 8, 0, greyPalette(), QByteArray(6000 * 6000, '\x40')); },
     LogoImportStatus::Imported, QSize(6000, 6000)},
    {"a 3000 x 2000 JPEG cut at 40 %",
     [] {
         const QByteArray jpeg = largeJpeg(3000, 2000, qRgb(200, 20, 20), qRgb(20, 20, 200));
         return jpeg.left(jpeg.size() * 4 / 10);
     },
     LogoImportStatus::PictureNotRead, QSize(3000, 2000)},
    {"a 16 x 16 JPEG whose frame says 16000 x 12000",
     [] { return withJpegFrameSize(largeJpeg(16, 16, qRgb(200, 20, 20), qRgb(20, 20, 200)), 16000, 12000); },
     LogoImportStatus::PictureNotRead, QSize(16000, 12000)},
    {"an 8-bit run-length bitmap of 1080 bytes declaring 5000 x 5000, only its end code",
     [] { return bitmap(5000, 5000, 8, 1, greyPalette(), QByteArray("\x00\x01", 2)); },
     LogoImportStatus::PictureNotRead, QSize(5000, 5000)},
    {"a 4-bit run-length bitmap of 120 bytes declaring 3000 x 3000",
     [] { return bitmap(3000, 3000, 4, 2, QByteArray(), QByteArray(56, '\x11') + bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 1})); },
     LogoImportStatus::PictureNotRead, QSize(3000, 3000)},
    // Damaged data the decoders made a picture of, and files whose structure
    // took seconds of processor time.
    {"a 3000 x 2000 JPEG, 4 KB of its data written twice in the middle",
     [] {
         QByteArray jpeg = largeJpeg(3000, 2000, qRgb(200, 20, 20), qRgb(20, 20, 200), {.textured = true});
         const qsizetype middle = jpegMarkerAt(jpeg, 0xDA) + (jpeg.size() - jpegMarkerAt(jpeg, 0xDA)) / 2;
         return jpeg.insert(middle, jpeg.mid(middle, 4096));
     },
     LogoImportStatus::PictureNotRead, QSize(3000, 2000)},
    {"the same, coded arithmetically",
     [] {
         const QByteArray jpeg =
             largeJpeg(3000, 2000, qRgb(200, 20, 20), qRgb(20, 20, 200), {.arithmetic = true, .textured = true});
         const qsizetype data = jpegMarkerAt(jpeg, 0xDA);
         return withJpegDataChanged(jpeg, data + (jpeg.size() - data) / 2, 8);
     },
     LogoImportStatus::PictureNotRead, QSize(3000, 2000)},
    {"a GIF whose codes end before its last row", [] { return gif(640, 480, 640, 480, gifCodes(640 * 300)); },
     LogoImportStatus::PictureNotRead, QSize(640, 480)},
    {"an X bitmap whose bits end before its last row",
     [] {
         QByteArray xbm("#define logo_width 64\n#define logo_height 64\nstatic char logo_bits[] = {\n");
         for (int i = 0; i < 8 * 40; ++i)
             xbm += "0xff,";
         return xbm + "};\n";
     },
     LogoImportStatus::PictureNotRead, QSize(64, 64)},
    {"an 8000 x 6000 progressive JPEG of 1000 scans repeated out of their order",
     [] { return withJpegScanRepeated(largeJpeg(8000, 6000, qRgb(90, 90, 90), qRgb(90, 90, 90), {true}), 1, 1000); },
     LogoImportStatus::PictureNotRead, QSize(8000, 6000)},
    {"the same of 1000 scans each whole, as many more as any encoder writes",
     [] {
         return withJpegScanRepeated(
             largeJpeg(8000, 6000, qRgb(90, 90, 90), qRgb(90, 90, 90), {.progressive = true, .wholeCoefficients = true}),
             1, 1000);
     },
     LogoImportStatus::PictureNotRead, QSize(8000, 6000)},
    {"a 7.8 MB GIF of 600,000 comments before its frame",
     [] { return withGifComments(gif(64, 32, 64, 32, gifCodes(64 * 32)), 600000); }, LogoImportStatus::Imported,
     QSize(64, 32)},
};

// A 6500 x 6500 bitmap of 32 bits with an alpha mask: 169 MB, written as a
// sparse file.
bool writeAlphaBitmap(const QString &path)
{
    QByteArray masks;
    for (const quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        masks += bytes({int(mask & 0xFF), int(mask >> 8 & 0xFF), int(mask >> 16 & 0xFF), int(mask >> 24)});
    QByteArray head = bitmap(6500, 6500, 32, 3, masks);
    qToLittleEndian<quint32>(56, head.data() + 14);  // the header that holds the four masks
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() &&
           file.resize(head.size() + qint64(6500) * 6500 * 4);
}

// What the program holds for a read: the reduced picture handed over, and
// the logo written from it.
constexpr qint64 ProgramReadBytes = qint64(64) << 20;

} // namespace

// Run in a fresh process, its peak memory its own: each picture imported as
// the logo command does, then read back as the stored logo.
PARVANE_CHILD_HALF(PicturesThatOncePassedTheBound)
{
    const QDir made(qEnvironmentVariable("PARVANE_TEST_PICTURES"));
    QTemporaryDir appData;
    platform::setAppDataFolder(appData.path());
    const QString logo = LogoWritePath();
    QImage inUse(30, 20, QImage::Format_RGB32);
    inUse.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(WriteLogoFile(inUse, logo));
    const QByteArray before = fileBytes(logo);
    const qint64 programAtStart = PeakOfThisProcess();

    std::vector<std::pair<QString, BoundCase>> cases;
    for (int i = 0; i < int(std::size(boundCases)); ++i)
        cases.emplace_back(made.filePath(QString::number(i)), boundCases[i]);
    cases.emplace_back(made.filePath(QStringLiteral("alpha.bmp")),
                       BoundCase{"a 6500 x 6500 32-bit bitmap with an alpha mask (169 MB)", nullptr,
                                 LogoImportStatus::PictureTooLarge, QSize(6500, 6500)});
    qint64 largestReader = 0;
    for (const auto &[path, c] : cases) {
        const LogoImportResult result = ImportLogoPicture(path, logo);
        largestReader = std::max(largestReader, result.readerPeakBytes);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.fullSize, c.size) << c.name;
        EXPECT_LE(result.readerPeakBytes, PictureReaderPeakBytes) << c.name;
        if (c.status == LogoImportStatus::Imported) {
            EXPECT_LE(std::max(result.pixels.width(), result.pixels.height()), LogoMaxPixelSide) << c.name;
            ASSERT_TRUE(WriteLogoFile(inUse, logo));
        } else {
            EXPECT_EQ(fileBytes(logo), before) << c.name;
            // Put in place of the logo by hand, the stored logo's read refuses it too.
            const PictureRead stored = ReadLogoPicture(path);
            EXPECT_TRUE(stored.image.isNull()) << c.name;
            EXPECT_LE(stored.readerPeakBytes, PictureReaderPeakBytes) << c.name;
        }
        EXPECT_LE(PeakOfThisProcess(), programAtStart + ProgramReadBytes) << c.name;
    }
    // The readers told their peaks (the largest: the 6000 x 6000 bitmap).
    EXPECT_GT(largestReader, qint64(36) << 20);
    platform::setAppDataFolder(QString());
}

TEST_F(LogoFiles, PicturesThatOncePassedTheBoundAreReadWithinIt)
{
    for (int i = 0; i < int(std::size(boundCases)); ++i)
        ASSERT_TRUE(writeBytes(QDir(pictures.path()).filePath(QString::number(i)), boundCases[i].make()))
            << boundCases[i].name;
    ASSERT_TRUE(writeAlphaBitmap(QDir(pictures.path()).filePath(QStringLiteral("alpha.bmp"))));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PARVANE_TEST_PICTURES"), pictures.path());
    // Built with AddressSanitizer, the process would keep what it frees in
    // quarantine: its peak would be the sanitizer's, not the program's.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (sanitizer.isEmpty() ? QString() : sanitizer + QLatin1Char(':')) +
                           QStringLiteral("quarantine_size_mb=0"));
    testenv::expectChildHalfPasses("PicturesThatOncePassedTheBound", environment);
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
