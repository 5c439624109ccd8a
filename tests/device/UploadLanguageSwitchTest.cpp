// The language switch and the upload window: translating gives the texts of
// the language file and never loads the window nor starts a run; a loaded
// window is unloaded, which stops its run and closes the port.

#include "TestEnvironment.h"
#include "UploadFakes.h"

#include "device/ui/frmUploadDevice.h"
#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace uploadfakes;

TEST(UploadLanguageSwitch, SetLanguageTranslatesWithoutStartingARun)
{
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
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);
    EXPECT_EQ(dev.connects, 0);

    // A window left loaded (hidden after a run) takes the texts and is unloaded.
    frmUploadDevice &w = platform::SingleWindow<frmUploadDevice>::get();
    w.SetTimerEnabled(false);
    EXPECT_EQ(w.machine().run().UploadMessageText, "Trying to connect");
    EXPECT_EQ(w.machine().run().UploadStatusText, "No device");
    EXPECT_EQ(w.cmdGetFiles->text(), "Get Files");
    const int connectsBefore = dev.connects;
    QObject::connect(&w, &QObject::destroyed, [&] { EXPECT_EQ(dev.connects, connectsBefore); });
    SetLanguage(QStringLiteral("ENGLISH"));
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);
    EXPECT_EQ(dev.connects, connectsBefore);
    EXPECT_GE(dev.disconnects, 1);

    UnregisterTranslator(QStringLiteral("frmUploadDevice"));
    SetUploadWindowUnloader(nullptr);
    SetUploadBackends(nullptr, nullptr);
    platform::setProgramFolder(QString());
}
