/*
 * Resizes and places the company logo. A tool window loads the logo, shows its size in twips and
 * its aspect ratio, and previews it fitted into a square. It draws the logo beside the title of
 * each registered report window and can resample it bilinearly to a typed size, writing the
 * result. cmdLoad_Click reads the picture into m_sourcePicture, and ProcessImage measures it into
 * ImageWidth and ImageHeight. cmdProcess_Click then fits those measures into ProcessedWidth and
 * ProcessedHeight, which placeOn uses for every target added through addTarget, so a process
 * relies on the measures of the last load. Layout is kept in twips and turned into pixels at the
 * widget's logical dpi.
 */
#include "shell/ui/frmProcessLogo.h"

#include "platform/ui/WidgetTwips.h"
#include "shell/LogoImage.h"
#include "shell/ui/BusyScope.h"
#include "text/StringUtils.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLogo, "parvane.logo")

namespace {

QString numberText(double value, int digits)
{
    // The default locale's decimal mark is kept but group separators are dropped, and digits
    // counts significant digits: 1440 with 7 digits gives "1440", not "1,440".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', digits);
}

double toTwips(int pixels, int dpi)
{
    // Uses 1440 twips per inch: 96 pixels at 96 dpi give 1440 twips.
    return pixels * 1440.0 / dpi;
}

// Where the report logo and the report window's title sit as the same
// window's offsets would put them in the logo's parent (pixels).
QRect titleGeometryFor(const QLabel *imgLogo, const QWidget *title)
{
    // Only the position is mapped; the size stays the title's own. When both widgets share a
    // parent, sit in different windows or lack a parent, the title's geometry is used unchanged.
    QRect geometry = title->geometry();
    QWidget *logoParent = imgLogo->parentWidget();
    QWidget *titleParent = title->parentWidget();
    if (logoParent && titleParent && logoParent != titleParent && logoParent->window() == titleParent->window()) {
        QWidget *window = logoParent->window();
        const QPoint inWindow = titleParent->mapTo(window, title->pos());
        geometry.moveTopLeft(logoParent->mapFrom(window, inWindow));
    }
    return geometry;
}

} // namespace

frmProcessLogo::frmProcessLogo()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmProcessLogo"));
    // Closing this tool window must not end the application, which Qt would otherwise do if it
    // were the last window with quit-on-close set.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("LOGO RESIZER"));

    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    Image1 = label("Image1");
    Image2 = label("Image2");
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    srcPicture = label("srcPicture");
    dstPicture = label("dstPicture");
    // The source preview stretches the logo to fill its fixed box.
    srcPicture->setScaledContents(true);
    cmdLoad = button("cmdLoad", QStringLiteral("LOAD"));
    cmdProcess = button("cmdProcess", QStringLiteral("Process"));
    cmdProcess2 = button("cmdProcess2", QStringLiteral("Bi lineaire"));
    txtWidth = new QLineEdit(this);
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    txtHeight = new QLineEdit(this);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));

    // Left, top, width and height in twips.
    const struct {
        QWidget *widget;
        double left, top, width, height;
    } places[] = {
        {Image1, 120, 120, 1080, 1080},      {Image2, 500, 120, 1080, 1080},
        {Label1, 1700, 120, 2500, 255},      {Label2, 1700, 420, 2500, 255},
        {Label3, 1700, 720, 2500, 255},      {cmdLoad, 500, 1320, 1095, 375},
        {cmdProcess, 500, 1740, 1095, 375},  {cmdProcess2, 120, 2160, 1095, 375},
        {txtWidth, 1300, 2160, 900, 285},    {txtHeight, 2300, 2160, 900, 285},
        {srcPicture, 120, 2640, 1080, 1080}, {dstPicture, 1300, 2640, 1962, 1962},
    };
    // All placing goes through place, so the twips table gives the same layout at any dpi.
    for (const auto &p : places)
        place(p.widget, p.left, p.top, p.width, p.height);

    connect(cmdLoad, &QPushButton::clicked, this, &frmProcessLogo::cmdLoad_Click);
    connect(cmdProcess, &QPushButton::clicked, this, &frmProcessLogo::cmdProcess_Click);
    connect(cmdProcess2, &QPushButton::clicked, this, &frmProcessLogo::cmdProcess2_Click);
}

void frmProcessLogo::place(QWidget *w, double left, double top, double width, double height)
{
    const int dpi = LogicalDpiOf(this);
    // Negative sizes are clamped to 0 twips.
    w->setGeometry(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(std::max(width, 0.0), dpi),
                   TwipsToPixels(std::max(height, 0.0), dpi));
}

void frmProcessLogo::Form_Load()
{
    // Start-up layout: a small window showing the resample previews, with both size fields set to
    // 1960. The window ends hidden until it is opened.
    Image1->hide();
    Image2->hide();
    srcPicture->show();
    dstPicture->show();
    LayoutMargin = 500;
    const int dpi = LogicalDpiOf(this);
    resize(TwipsToPixels(2300, dpi), TwipsToPixels(2500, dpi));
    Label1->hide();
    Label2->hide();
    Label3->hide();
    txtWidth->setText(QStringLiteral("1960"));
    txtHeight->setText(QStringLiteral("1960"));
    SetDstPictureSize();
    cmdLoad->move(TwipsToPixels(LayoutMargin + ImageWidth, dpi), cmdLoad->y());
    cmdProcess->move(TwipsToPixels(LayoutMargin + ImageWidth, dpi), cmdProcess->y());
    hide();
}

void frmProcessLogo::SetDstPictureSize()
{
    const QRect g = dstPicture->geometry();
    const int dpi = LogicalDpiOf(this);
    // Keeps the box's position, turning its pixels back into twips, and sizes it to the typed
    // width and height plus 2 twips, so 1960 gives 1962, the box's size from the constructor.
    place(dstPicture, toTwips(g.x(), dpi), toTwips(g.y(), dpi), TextToNumber(txtWidth->text()) + 2,
          TextToNumber(txtHeight->text()) + 2);
    // processEvents lets the resized box be drawn before any resample that follows.
    QCoreApplication::processEvents();
}

void frmProcessLogo::cmdLoad_Click()
{
    Label1->show();
    Label2->show();
    Label3->show();
    Image1->setScaledContents(false);
    m_logoPath = FindLogoFile();
    // Read once for every window served. A logo the program did not write
    // (put there by hand) goes to the picture reader as an import does: the
    // busy window shows, and the windows are drawn meanwhile.
    std::optional<BusyScope> busy;
    // The callback runs only when the reader calls it, so the busy window exists only for those
    // reads. The reset ends it as soon as the read returns.
    const PictureRead read = ReadLogoPicture(m_logoPath, [&busy] { busy.emplace(); });
    busy.reset();
    const QImage &logo = read.image;
    if (read.status == PictureReadStatus::TooLarge)
        qCWarning(lcLogo) << "The company logo is too large to read:" << m_logoPath << read.fullSize;
    else if (read.status == PictureReadStatus::TookTooLong)
        qCWarning(lcLogo) << "The company logo took too long to read:" << m_logoPath << read.fullSize;
    else if (read.status == PictureReadStatus::Unusable)
        qCWarning(lcLogo) << "The company logo has a shape that makes no logo:" << m_logoPath << read.fullSize;
    else if (logo.isNull() && !m_logoPath.isEmpty())
        qCWarning(lcLogo) << "The company logo cannot be read:" << m_logoPath;
    // A failed read still replaces the source with the null image and goes on to measure it, so
    // the labels then show a size of 0.
    m_sourcePicture = logo;
    const QPixmap pixmap = QPixmap::fromImage(logo);
    Image1->setPixmap(pixmap);
    Image1->resize(pixmap.size());
    srcPicture->setPixmap(pixmap);
    ProcessImage();
}

void frmProcessLogo::ProcessImage()
{
    const int dpi = LogicalDpiOf(this);
    LayoutMargin = 2500;
    const QPixmap picture = Image1->pixmap();
    // Image1 holds the logo unscaled at its own pixel size, so these are the logo's true size in
    // twips. Example: 200 x 100 pixels at 96 dpi give 3000 x 1500 twips. The window then becomes
    // 2400 twips high, the buttons move to 5500 twips and the labels to 6700.
    ImageHeight = static_cast<float>(toTwips(picture.height(), dpi));
    ImageWidth = static_cast<float>(toTwips(picture.width(), dpi));
    resize(TwipsToPixels(18440, dpi), TwipsToPixels(ImageHeight + 900.0, dpi));
    for (QLabel *l : {Label1, Label2, Label3})
        l->move(TwipsToPixels(ImageWidth + LayoutMargin + 1200.0, dpi), l->y());
    for (QPushButton *b : {cmdLoad, cmdProcess})
        b->move(TwipsToPixels(ImageWidth + LayoutMargin, dpi), b->y());
    ImageRatio = LogoAspectRatio(ImageWidth, ImageHeight);
    Label1->setText(QStringLiteral("Width: ") + numberText(ImageWidth, 7));
    Label2->setText(QStringLiteral("Height: ") + numberText(ImageHeight, 7));
    Label3->setText(QStringLiteral("Ratio: ") + numberText(ImageRatio, 15));
    Image2->move(TwipsToPixels(ImageWidth + LayoutMargin, dpi), Image2->y());
}

void frmProcessLogo::SetImageProcessed(double X, double Y)
{
    const std::optional<LogoSize> fitted = FitLogoToSquare(ImageWidth, ImageHeight);
    if (!fitted) {
        qCDebug(lcLogo) << "No company logo measured: nothing placed";
        return;
    }
    Image2->setScaledContents(true);
    // ScaleFactor is the ratio of the logo's larger side to LogoSquareTwips.
    ScaleFactor = std::max(ImageWidth, ImageHeight) / LogoSquareTwips;
    ProcessedWidth = fitted->width;
    ProcessedHeight = fitted->height;
    // The preview sits in the square at X, Y twips; cmdProcess_Click passes 16440, 120.
    const QRectF preview = CentreLogoInSquare(*fitted, X, Y);
    place(Image2, preview.left(), preview.top(), preview.width(), preview.height());
    Image2->setPixmap(QPixmap::fromImage(m_sourcePicture));

    // Targets whose logo label or title reads null are dropped before placing, so only complete
    // pairs get the logo.
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [](const Target &t) { return !t.imgLogo || !t.title; }),
                    m_targets.end());
    for (const Target &t : m_targets)
        placeOn(t.imgLogo, t.title, m_sourcePicture);
}

void frmProcessLogo::placeOn(QLabel *imgLogo, QWidget *title, const QImage &logo)
{
    if (logo.isNull())
        return;
    // Uses the target label's own dpi, so the conversion matches the window it sits in.
    const int dpi = LogicalDpiOf(imgLogo);
    const QRect t = titleGeometryFor(imgLogo, title);
    // The size is the one fitted by the last SetImageProcessed. The title's position and height in
    // twips decide where the logo goes beside it.
    const QRectF r = PlaceLogoBesideTitle(LogoSize{ProcessedWidth, ProcessedHeight}, toTwips(t.x(), dpi),
                                          toTwips(t.y(), dpi), toTwips(t.height(), dpi));
    imgLogo->setScaledContents(true);
    imgLogo->setGeometry(TwipsToPixels(r.left(), dpi), TwipsToPixels(r.top(), dpi), TwipsToPixels(r.width(), dpi),
                         TwipsToPixels(r.height(), dpi));
    imgLogo->setPixmap(QPixmap::fromImage(logo));
}

void frmProcessLogo::addTarget(QLabel *imgLogo, QWidget *title)
{
    if (!imgLogo || !title)
        return;
    // One entry per logo label: adding the same label again only changes its title, so no label is
    // placed twice.
    for (Target &t : m_targets) {
        if (t.imgLogo == imgLogo) {
            t.title = title;
            return;
        }
    }
    m_targets.push_back(Target{imgLogo, title});
}

void frmProcessLogo::cmdProcess_Click()
{
    Image1->show();
    Image2->show();
    // The preview goes at 16440, 120 twips, near the right edge of the 18440-twip-wide window set
    // by ProcessImage.
    SetImageProcessed(16440, 120);
}

void frmProcessLogo::cmdProcess2_Click()
{
    // Switches from the scale preview to the source and resample boxes.
    Image1->hide();
    Image2->hide();
    srcPicture->show();
    dstPicture->show();
    ResizeImageBilinear();
}

bool frmProcessLogo::ResizeImageBilinear()
{
    SetDstPictureSize();
    const int dpi = LogicalDpiOf(this);
    // The target sizes come from the typed fields, turned into pixels for this window's dpi.
    const int width = ResampleTargetPixels(txtWidth->text(), dpi);
    const int height = ResampleTargetPixels(txtHeight->text(), dpi);
    // The source is the logo in use, never a picture of the program's own.
    if (m_sourcePicture.isNull()) {
        qCWarning(lcLogo) << "No company logo loaded: nothing to resample";
        return false;
    }
    const QImage resampled = ResampleBilinear(m_sourcePicture, width, height);
    if (resampled.isNull()) {
        qCWarning(lcLogo) << "Resampling refused for a target of" << width << "x" << height << "pixels";
        return false;
    }
    // The result is shown before it is written, so the preview shows it even when the write fails
    // and false is returned.
    dstPicture->setPixmap(QPixmap::fromImage(resampled));
    if (!WriteLogoFile(resampled, LogoWritePath())) {
        qCWarning(lcLogo) << "The resampled logo cannot be written:" << LogoWritePath();
        return false;
    }
    return true;
}
