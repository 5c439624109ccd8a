// The language switch and the upload window: translating gives the texts of
// the language file and never loads the window nor starts a run; a loaded
// window is unloaded, which stops its run and closes the port.

#include "UploadFakes.h"
#include "TestEnvironment.h"

#include "device/UploadBackends.h"
#include "device/frmUploadDevice.h"
#include "platform/ProgramFolder.h"
#include "shell/fncLangageFiles.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace uploadfakes;
namespace g = mdVarGlobalUpload;

TEST(UploadLanguageSwitch, SetLanguageTranslatesWithoutStartingARun)
{
    resetUploadState();
    FakeInstrument dev;
    FakeWriter writer;
    SetUploadBackends(&dev, &writer);
    QTemporaryDir program;
    {
        QFile en(program.filePath("en.lng"));
        ASSERT_TRUE(en.open(QIODevice::WriteOnly));
        en.write("frmMain.mnUploadPcDevice.Caption,Device --> PC\r\n"
                 "frmUploadDevice.lbPrintMessage.TryToConnect,Trying to connect\r\n"
                 "frmUploadDevice.lbDeviceStatus.Caption,No device\r\n"
                 "frmUploadDevice.cmdGetData.GetFiles,Get Files\r\n");
    }
    platform::setProgramFolder(program.path());
    RegisterTranslator(QStringLiteral("frmUploadDevice"), &TranslateFrmUploadDevice);
    SetUploadWindowUnloader(&UnloadFrmUploadDevice);

    SetLanguage(QStringLiteral("ENGLISH"));
    EXPECT_EQ(frmUploadDeviceIfLoaded(), nullptr);
    EXPECT_EQ(dev.connects, 0);
    EXPECT_EQ(g::UploadState, 0);
    EXPECT_EQ(g::UploadMessageText, "Trying to connect");
    EXPECT_EQ(g::UploadStatusText, "No device");

    // A window left loaded (hidden after a run) takes the texts and is unloaded.
    frmUploadDevice &w = frmUploadDeviceInstance();
    w.SetTimerEnabled(false);
    const int connectsBefore = dev.connects;
    SetLanguage(QStringLiteral("ENGLISH"));
    EXPECT_EQ(frmUploadDeviceIfLoaded(), nullptr);
    EXPECT_EQ(dev.connects, connectsBefore);
    EXPECT_GE(dev.disconnects, 1);
    EXPECT_EQ(g::UploadState, mdStateMachine::StateConnect);

    UnregisterTranslator(QStringLiteral("frmUploadDevice"));
    SetUploadWindowUnloader(nullptr);
    SetUploadBackends(nullptr, nullptr);
    platform::setProgramFolder(QString());
}
