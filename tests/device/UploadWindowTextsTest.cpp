// The upload window's texts fit in English, French and Polish: its captions,
// and each text its message line, status bar, serial number and counters
// show in the course of a run, with and without the transfer shown.

#include "TextFit.h"
#include "UploadFakes.h"
#include "WindowTextFit.h"

#include "device/ui/frmUploadDevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <cerrno>
#include <utility>

using namespace uploadfakes;

namespace {

QString T(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}

void expectFits(QWidget *widget, const QString &text, const QString &language)
{
    const QString misfit = textfit::TextMisfit(widget, text);
    EXPECT_TRUE(misfit.isEmpty()) << language.toStdString() << ": " << misfit.toStdString();
}

TEST(UploadWindowTexts, FitTheirWidgetsInEveryLanguage)
{
    FakeInstrument dev;
    FakeWriter writer;
    textfit::ExpectTextsFitInEveryLanguage({
        {"upload window", [&] {
             auto w = std::make_shared<frmUploadDevice>(dev, writer);
             w->SetTimerEnabled(false);
             w->UpdateDisplay();
             return w;
         }},
    });

    platform::setProgramFolder(QString());
    for (const QString &language : textfit::ProgramLanguages()) {
        SetLanguage(language);
        frmUploadDevice w(dev, writer);
        w.SetTimerEnabled(false);
        textfit::TextsThatDoNotFit(&w);  // settles the status bar
        for (const QString &type : {T("DeviceType.KOB"), T("DeviceType.ZEV")}) {
            // Shown while the transfer is: above the progress bar.
            w.DisplayTransfert(true);
            for (const QString &text :
                 {type + ' ' + T("frmUploadDevice.lbPrintMessage.UploadInProgress"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.FilesUploadSucces"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.FilesUploadIncomplete"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.FilesUploadNoneWritten"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.StopByUser"),
                  "255 " + T("frmUploadDevice.lbPrintMessage.FileOnDevice")})
                expectFits(w.lbPrintMessage, text, language);
            // A file that could not be saved, with its cause, the system's
            // reason or else what failed.
            const QString notSaved = type + ' ' + T("frmUploadDevice.lbPrintMessage.FileNotSaved").replace("%1", "255") + ' ';
            for (const QString &reason : {T("frmUploadDevice.msgBox.WriteReadOnly"),
                                          T("frmUploadDevice.msgBox.WriteNoPermission"),
                                          T("frmUploadDevice.msgBox.WriteDiskFull"),
                                          T("frmUploadDevice.msgBox.WriteFolderMissing"), qt_error_string(EIO),
                                          qt_error_string(EBUSY), T("frmUploadDevice.msgBox.WriteCompleteFile"),
                                          T("frmUploadDevice.msgBox.WriteLines")})
                expectFits(w.lbPrintMessage, notSaved + reason, language);
            // Shown without the transfer: down to the buttons (a run that
            // lost its instrument before the file count ends so).
            w.DisplayTransfert(false);
            for (const QString &text :
                 {T("frmUploadDevice.lbPrintMessage.TryToConnect"), T("frmUploadDevice.lbPrintMessage.NoPortPermission"),
                  T("frmUploadDevice.lbPrintMessage.DeviceFound"),
                  T("frmUploadDevice.lbPrintMessage.DeviceSerialNumber"),
                  T("frmUploadDevice.lbPrintMessage.GetNumberOfFiles"), T("frmUploadDevice.lbPrintMessage.NoReply"),
                  T("frmUploadDevice.msgBox.NoDataFolder"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.Connect"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.Ready"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.FilesUploadSucces"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.FilesUploadNoneWritten"),
                  type + ' ' + T("frmUploadDevice.lbPrintMessage.StopByUser")})
                expectFits(w.lbPrintMessage, text, language);
        }
        // The status bar: each status beside a port name.
        w.sbPanel2->setText(QStringLiteral("Port: /dev/ttyUSB0"));
        for (const QString &text :
             {T("frmUploadDevice.lbDeviceStatus.Caption"), T("frmUploadDevice.lbDeviceStatus.Connect"),
              T("frmUploadDevice.lbDeviceStatus.Ready"), T("frmUploadDevice.lbPrintMessage.UploadInProgress")}) {
            w.sbPanel1->setText(text);
            textfit::ExpectTextsFit(&w, language, "upload window status bar");
        }
        for (const QString &serial : {QStringLiteral("KOB1234"), QStringLiteral("#1234567890")})
            expectFits(w.lbDeviceSerial, serial, language);
        expectFits(w.lbTransfertPurcent, QStringLiteral("100%"), language);
        expectFits(w.lbFilestransfert, QStringLiteral("255/255"), language);
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

TEST(UploadWindowTexts, MessagesSitInsideTheWindowAndCentred)
{
    FakeInstrument dev;
    FakeWriter writer;
    frmUploadDevice w(dev, writer);
    w.SetTimerEnabled(false);
    const QRect message = w.lbPrintMessage->geometry();
    EXPECT_GE(message.left(), 0);
    EXPECT_LE(message.right(), w.width() - 1);
    EXPECT_LE(qAbs(message.left() - (w.width() - 1 - message.right())), 1);
    EXPECT_TRUE(w.lbPrintMessage->alignment() & Qt::AlignHCenter);
    // The serial number lies below the title of its frame.
    EXPECT_GE(w.lbDeviceSerial->y(), QFontMetrics(w.frDevice->font()).height());
    EXPECT_LE(w.lbDeviceSerial->geometry().bottom(), w.frDevice->height() - 1);
    // The menu bar is tall enough for its command.
    w.show();
    const QRect scan = w.menuBar->actionGeometry(w.mnscan);
    EXPECT_FALSE(scan.isEmpty());
    EXPECT_LE(scan.bottom(), w.menuBar->height() - 1);
    EXPECT_GE(w.menuBar->height(), w.menuBar->fontMetrics().height());
    w.hide();
    // The message line never covers the progress bar while it is shown.
    w.DisplayTransfert(true);
    EXPECT_LE(w.lbPrintMessage->geometry().bottom(), w.pbTransfertFiles->y());
}

TEST(UploadWindowTexts, StatusTextsKeepOffTheWindowEdges)
{
    FakeInstrument dev;
    FakeWriter writer;
    frmUploadDevice w(dev, writer);
    w.SetTimerEnabled(false);
    w.sbPanel1->setText(QStringLiteral("Device connected"));
    w.sbPanel2->setText(QStringLiteral("Port: /dev/pts/0"));
    w.show();
    QCoreApplication::processEvents();
    // Where each text is drawn (left-aligned in its label's contents).
    const auto textSpan = [&w](QLabel *label) {
        const QRect room = label->contentsRect();
        const int left = label->mapTo(&w, room.topLeft()).x();
        return std::make_pair(left, left + label->fontMetrics().horizontalAdvance(label->text()));
    };
    const int edge = 4;
    EXPECT_GE(textSpan(w.sbPanel1).first, edge);
    EXPECT_LE(textSpan(w.sbPanel2).second, w.width() - edge);
    EXPECT_LE(textSpan(w.sbPanel1).second, textSpan(w.sbPanel2).first);
    w.hide();
}

TEST(UploadWindowTexts, InstrumentTextsAreShownAsPlainText)
{
    FakeInstrument dev;
    FakeWriter writer;
    frmUploadDevice w(dev, writer);
    w.SetTimerEnabled(false);
    for (QLabel *label : w.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

} // namespace
