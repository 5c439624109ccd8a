// The print command the report windows share: a failure, thrown or
// returned, is told over the window and leaves nothing to the event loop.

#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "shell/ui/PrintFailureText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <new>

TEST(PrintThroughDialog, AFailureThrownWhilePrintingIsToldAsThePrintersFailure)
{
    platform::ScriptedPrompts prompts;
    QTemporaryDir dir;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Report"));
    prompts.queuePdfPrinter(QDir(dir.path()).filePath(QStringLiteral("out.pdf")));

    PrintThroughDialog(&window, QStringLiteral("frmZEVBasicReport.MessageBox_PrintFailed"),
                       [](QPagedPaintDevice &, int) -> platform::PrintResult { throw std::bad_alloc(); });

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QString::fromLatin1(std::bad_alloc().what())))
        << prompts.messages()[0].toStdString();
}
