#pragma once
// The logo window: loads and measures the company logo, fits it into the
// 1080-twip square and places it beside the title of every report window
// that has asked for it. One program-wide window (platform::SingleWindow),
// made hidden when a report window first places the logo and never shown; it
// also holds the bilinear resampler. The arithmetic lives in
// shell/LogoImage.h; report windows use it through shell/ui/CompanyLogo.h.

#include "platform/ui/SingleWindow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class frmProcessLogo : public QWidget {
    Q_OBJECT
public:
    void Form_Load();
    // Loads the logo (FindLogoFile) into Image1 and srcPicture and measures
    // it. A missing or unreadable logo measures 0 x 0.
    void cmdLoad_Click();
    void ProcessImage();
    // Fits the measured logo, centres the own preview Image2 in the square at
    // (X, Y) twips, and places the logo on every remembered report window.
    // Does nothing while no logo has been measured.
    void SetImageProcessed(double X, double Y);
    void cmdProcess_Click();
    void cmdProcess2_Click();
    // Resamples the loaded logo (srcPicture) to the size typed in txtWidth
    // and txtHeight (twips) and saves it as the logo. False, with nothing
    // written, when no logo is loaded or the size has no pixels.
    bool ResizeImageBilinear();

    // Adds a report window's logo and title to the windows served.
    void addTarget(QLabel *imgLogo, QWidget *title);

    qint16 LayoutMargin = 0;
    float ImageWidth = 0;   // twips
    float ImageHeight = 0;  // twips
    double ImageRatio = 0;
    double ScaleFactor = 0;
    double ProcessedWidth = 0;
    double ProcessedHeight = 0;

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *cmdLoad = nullptr;
    QPushButton *cmdProcess = nullptr;
    QPushButton *cmdProcess2 = nullptr;
    QLineEdit *txtWidth = nullptr;
    QLineEdit *txtHeight = nullptr;
    QLabel *srcPicture = nullptr;
    QLabel *dstPicture = nullptr;

private:
    friend class platform::SingleWindow<frmProcessLogo>;
    frmProcessLogo();
    void SetDstPictureSize();
    void place(QWidget *w, double left, double top, double width, double height);
    void placeOn(QLabel *imgLogo, QWidget *title, const QImage &logo);

    struct Target {
        QPointer<QLabel> imgLogo;
        QPointer<QWidget> title;
    };
    std::vector<Target> m_targets;
    QString m_logoPath;       // the file measured by the last cmdLoad_Click
    QImage m_sourcePicture;   // that logo as read: what is placed, and the resampler's source
};
