// The company logo on the condensed report: placed beside the title when the
// window loads, and again after the logo command imported a new one.

#include "KobReportFixture.h"
#include "LogoOnPaper.h"

#include "shell/LogoImage.h"
#include "shell/ui/CompanyLogo.h"
#include "platform/ui/WidgetTwips.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace kobtest;

namespace {

class KobReportLogo : public KobReportWindow {
protected:
    // The logo's place in pixels from a place in twips.
    static QRect twips(double left, double top, double width, double height)
    {
        const int dpi = LogicalDpiOf(report().imgLogo);
        return QRect(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                     TwipsToPixels(height, dpi));
    }
    static QImage picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(20, 80, 160));
        return image;
    }
};

} // namespace

TEST_F(KobReportLogo, BesideTheTitleOnLoadAndAfterTheLogoCommand)
{
    // No logo: the window keeps its empty logo.
    frmKOBCondensedReport &w = report();
    EXPECT_TRUE(w.imgLogo->isHidden());
    EXPECT_TRUE(w.imgLogo->pixmap().isNull());

    // "Company Logo insert" with a picture twice as wide as high: the window
    // loaded before shows it 1080 x 540 twips, centred on the title's middle
    // line (480 + 510 / 2), ending 250 twips left of the title (2820).
    frmMain::hooks().CompanyLogo = [this] { InsertCompanyLogo(main.get()); };
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("company.png"));
    ASSERT_TRUE(picture(600, 300).save(chosen));
    prompts.queueOpenFile(chosen);
    main->mnCLogo_Click();
    EXPECT_FALSE(w.imgLogo->isHidden());
    EXPECT_EQ(w.imgLogo->geometry(), twips(1490, 465, 1080, 540));
    EXPECT_EQ(w.imgLogo->pixmap().size(), QSize(600, 300));
    EXPECT_EQ(w.imgLogo->geometry().right() + 1, w.lbDeviceTestReport->geometry().left() - twips(0, 0, 250, 0).width());

    // A square logo, in a window loaded afresh: 1080 x 1080 at 1490, 195.
    ASSERT_TRUE(WriteLogoFile(picture(64, 64), LogoWritePath()));
    platform::SingleWindow<frmKOBCondensedReport>::unload();
    frmKOBCondensedReport &again = report();
    EXPECT_FALSE(again.imgLogo->isHidden());
    EXPECT_EQ(again.imgLogo->geometry(), twips(1490, 195, 1080, 1080));
    EXPECT_EQ(again.imgLogo->pixmap().size(), QSize(64, 64));
}

// A logo on a transparent background shows and prints on the report's white
// paper, not on black: a small one, and one larger than the logo keeps.
TEST_F(KobReportLogo, ATransparentLogoShowsAndPrintsOnWhite)
{
    frmMain::hooks().CompanyLogo = [this] { InsertCompanyLogo(main.get()); };
    open(writeFile(QStringLiteral("report.txt"), kobFile({{QStringLiteral("X1-X2"), "", "30.00", "", "1.25000", 10}})));
    frmKOBCondensedReport &w = report();
    w.show();
    for (const QSize size : {QSize(200, 100), QSize(3000, 1500)}) {
        SCOPED_TRACE(size.width());
        const QString chosen = QDir(dir.path()).filePath(QStringLiteral("company-%1.png").arg(size.width()));
        ASSERT_TRUE(pictures::transparentLogo(size.width(), size.height()).save(chosen));
        prompts.queueOpenFile(chosen);
        main->mnCLogo_Click();

        const QImage shown = w.imgLogo->grab().toImage();
        const QRect mark = pictures::logoMarkIn(shown);
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_EQ(pictures::darkAroundLogoMark(shown, mark), 0);

        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("report-%1.pdf").arg(size.width()));
        prompts.queuePdfPrinter(pdf, 1);
        w.mnPrint->trigger();
        const std::optional<int> printedDark = pictures::darkAroundPrintedLogo(pdf);
        if (!printedDark)
            GTEST_SKIP() << "pdftoppm not installed";
        EXPECT_EQ(*printedDark, 0);
    }
}
