// Company logo without windows: fit into the 1080-twip square, place beside
// each report title, the bilinear resampler, the import and the look-up.

#include "LangFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "shell/LogoImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
