// Content of the shipped language files (en.lng, fr.lng, polish.lng beside the
// executable): same keys in all three, no duplicates, no empty texts, every key
// the program looks up present, the bytes in the expected encoding with CR LF.
//
// The files are read here with a small parser of the language-file format: a
// line ends at CR LF or a lone CR; blanks are removed from both ends of the
// line; the first comma separates key and value; key and value lose blanks and
// tabs at both ends; "\n" in a value stands for a line break.

#include "TestEnvironment.h"

#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

namespace {

struct LangEntry {
    QString key;
    QString value;
    int line = 0;
};

struct LangFile {
    QString name;
    QByteArray bytes;
    QString text;
    bool decodedCleanly = false;
    QList<LangEntry> entries;
    QStringList linesWithoutComma;
    QMap<QString, QString> values; // first occurrence wins, as in the program
};

QString trimBlanksAndTabs(QString s)
{
    while (!s.isEmpty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove(0, 1);
    while (!s.isEmpty() && (s.back() == u' ' || s.back() == u'\t'))
        s.chop(1);
    return s;
}

QString trimBlanks(QString s)
{
    while (!s.isEmpty() && s.front() == u' ')
        s.remove(0, 1);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

// Splits at CR LF or a lone CR; a lone LF stays part of the line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            lines.append(current);
            current.clear();
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

LangFile readLangFile(const QString &fileName, const char *encoding)
{
    LangFile f;
    f.name = fileName;
    QFile file(QDir(testenv::binFolder()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return f;
    f.bytes = file.readAll();
    QStringDecoder decoder(encoding);
    f.text = decoder(f.bytes);
    f.decodedCleanly = decoder.isValid() && !decoder.hasError();

    const QStringList lines = splitLines(f.text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = trimBlanks(lines.at(i));
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0) {
            if (!line.isEmpty())
                f.linesWithoutComma.append(line);
            continue;
        }
        LangEntry e;
        e.key = trimBlanksAndTabs(line.left(comma));
        e.value = trimBlanksAndTabs(line.mid(comma + 1)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        e.line = i + 1;
        f.entries.append(e);
        if (!f.values.contains(e.key))
            f.values.insert(e.key, e.value);
    }
    return f;
}

const LangFile &english()
{
    static const LangFile f = readLangFile(QStringLiteral("en.lng"), "windows-1252");
    return f;
}
const LangFile &french()
{
    static const LangFile f = readLangFile(QStringLiteral("fr.lng"), "windows-1252");
    return f;
}
const LangFile &polish()
{
    static const LangFile f = readLangFile(QStringLiteral("polish.lng"), "UTF-8");
    return f;
}
QList<const LangFile *> allFiles()
{
    return {&english(), &french(), &polish()};
}

// Every key the program looks up, with the window or message that shows it.
const char *const kRequiredKeys[] = {
    // Main window: title, menu entries, status bar texts, repair warning.
    "frmMain.Caption",
    "frmMain.mnfiles.Caption",
    "frmMain.mnView.Caption",
    "frmMain.mnTemplate.Caption",
    "frmMain.mnPCC.Caption",
    "frmMain.mnLangue.Caption",
    "frmMain.mnOpen.Caption",
    "frmMain.mnKOBFiles.Caption",
    "frmMain.mnZEVFiles.Caption",
    "frmMain.mnZEVRefFile.Caption",
    "frmMain.mnSave.Caption",
    "frmMain.mnOverriteFile.Caption",
    "frmMain.mnSaveFile.Caption",
    "frmMain.mnSaveCombFile.Caption",
    "frmMain.mnSavetestplan.Caption",
    "frmMain.mnSTPKOB.Caption",
    "frmMain.mnSTPZEV.Caption",
    "frmMain.mnSRF.Caption",
    "frmMain.mnSRFKOB.Caption",
    "frmMain.mnSRFZEV.Caption",
    "frmMain.mnDataFilesPath.Caption",
    "frmMain.mnClose.Caption",
    "frmMain.mnUplad.Caption",
    "frmMain.mnUploadPcDevice.Caption", // also the upload window's title
    "frmMain.mnGenSetting.Caption",
    "frmMain.mnKOBFP.Caption",
    "frmMain.mnZEVFP.Caption",
    "frmMain.mnZEVRTCV.Caption",
    "frmMain.mnDT.Caption",
    "frmMain.mnCom.Caption",
    "frmMain.mnRS232.Caption",
    "frmMain.mnUSB.Caption",
    "frmMain.mnExportReport.Caption",
    "frmMain.mnExcel.Caption",
    "frmMain.mnWord.Caption",
    "frmMain.mnPrint.Caption",
    "frmMain.mnPrinter.Caption",
    "frmMain.mnNCopy.Caption",
    "frmMain.mnPDF.Caption",
    "frmMain.mnPrintoutSetting.Caption",
    "frmMain.mnCLogo.Caption",
    "frmMain.mnWindingDiag.Caption",
    "frmMain.mnNotes.Caption",
    "frmMain.mnKOBCR.Caption",
    "frmMain.mnKOBCRIEEE30.Caption",
    "frmMain.mnKOBIEEE45.Caption",
    "frmMain.mnKOBANSIIEC1050.Caption",
    "frmMain.mnKOBER.Caption",
    "frmMain.mnKOBERIEEE30.Caption",
    "frmMain.mnKOBERIEEE45.Caption",
    "frmMain.mnKOBERANSIIEC1050.Caption",
    "frmMain.mnZEVBR.Caption",
    "frmMain.mnZEVAR.Caption",
    "frmMain.mnZEVARLTC.Caption",
    "frmMain.mnSPWOC.Caption",
    "frmMain.mnSPWCMD.Caption",
    "frmMain.mnZEVAC3PR.Caption",
    "frmMain.mnZEVHRR.Caption",
    "frmMain.mnKOBOVERLAYTF.Caption",
    "frmMain.mnOZEVTF.Caption",
    "frmMain.mnTemplateKOB.Caption",
    "frmMain.mnTemplateZEV.Caption",
    "frmMain.mnuIP.Caption",
    "frmMain.mnuAnglais.Caption",
    "frmMain.mnuFrancais.Caption",
    "frmMain.mnuTool.Caption",
    "frmMain.mnuRepair.Caption",
    "frmMain.mnuAbout.Caption",
    "frmMain.stBar1.Panels.Text.Welcome",
    "frmMain.stBar1.Panels.Text.ProcessProgress",
    "frmMain.stBar1.Panels.Text.Ready",
    "frmMain.stBar1.Panels.Text.ConversionProgress",
    "frmMain.stBar1.Panels.Text.CreatingExcelReport",
    "frmMain.stBar1.Panels.Text.ConversionComplet",
    "frmMain.mnTools.Avertissement.Caption",
    // Data-folder settings window (the two message keys are looked up with a
    // trailing blank, which the lookup removes).
    "frmGeneralSetting.Caption",
    "frmGeneralSetting.lbKOBFilesPath.Caption",
    "frmGeneralSetting.lbZEVFilesPath.Caption",
    "frmGeneralSetting.btChangeKOBFilePath.Caption",
    "frmGeneralSetting.btChangeZEVFilePath.Caption",
    "frmGeneralSetting.btOk.Caption",
    "frmGeneralSetting.lbInfomationOldPath.Caption",
    "frmGeneralSetting.lbOldPath.Caption",
    "frmGeneralSetting.MessageBox_NoDirData.Caption",
    "frmGeneralSetting.MessageBox_AreYouSureToChange.Caption",
    "frmGeneralSetting.MessageBox_CannotCreateFolder.Caption", // data folder that cannot be created
    "frmMain.MessageBox_NoFolderSelected.Caption", // first start, folder browser cancelled
    // Temperature-compensation dialog.
    "frmCompensedResistanceSetting.Caption",
    "frmCompensedResistanceSetting.lbTexteTS.Caption",
    "frmCompensedResistanceSetting.lbTexteTK.Caption",
    "frmCompensedResistanceSetting.lbTexteTM.Caption",
    "frmCompensedResistanceSetting.cmdOK.Caption",
    "frmCompensedResistanceSetting.cmdCancel.Caption",
    "frmCompensedResistanceSetting.MessageBox_TkTmZero",
    // Busy window.
    "frmProcessProgress.lbTexteStatus.Caption",
    // Upload window and upload run messages.
    "frmUploadDevice.lbPrintMessage.TryToConnect",
    "frmUploadDevice.lbPrintMessage.NoPortPermission",
    "frmUploadDevice.lbDeviceStatus.Caption",
    "frmUploadDevice.cmdGetData.GetFiles",
    "frmUploadDevice.mnScan.Caption",
    "frmUploadDevice.frDevice.Caption",
    "frmUploadDevice.lbDeviceStatus.Connect",
    "frmUploadDevice.lbDeviceStatus.Ready",
    "frmUploadDevice.lbPrintMessage.DeviceFound",
    "frmUploadDevice.lbPrintMessage.DeviceSerialNumber",
    "frmUploadDevice.lbPrintMessage.Connect",
    "frmUploadDevice.lbPrintMessage.GetNumberOfFiles",
    "frmUploadDevice.lbPrintMessage.FileOnDevice",
    "frmUploadDevice.lbPrintMessage.UploadInProgress",
    "frmUploadDevice.lbPrintMessage.FilesUploadSucces",
    "frmUploadDevice.lbPrintMessage.Ready",
    "frmUploadDevice.lbPrintMessage.StopByUser",
    "frmUploadDevice.msgBox.EndMessage1",
    "frmUploadDevice.msgBox.EndMessage2",
    "frmUploadDevice.msgBox.ErrorCorruption",
    "frmUploadDevice.msgBox.", // last line of the end-of-run box after a corruption
    // Upload messages of an incomplete run and of each file given up.
    "frmUploadDevice.lbPrintMessage.FilesUploadIncomplete",
    "frmUploadDevice.lbPrintMessage.NoReply",
    "frmUploadDevice.msgBox.ConnectionLost",
    "frmUploadDevice.msgBox.NoDataFolder",
    "frmUploadDevice.msgBox.NotFetched",
    "frmUploadDevice.msgBox.File",
    "frmUploadDevice.msgBox.SkipNoHeader",
    "frmUploadDevice.msgBox.SkipBadHeader",
    "frmUploadDevice.msgBox.SkipNoData",
    "frmUploadDevice.msgBox.SkipIncompleteData",
    "frmUploadDevice.msgBox.SkipBadData",
    "frmUploadDevice.msgBox.SkipWriteFailed",
    // Files received but not saved, and why.
    "frmUploadDevice.msgBox.SavedCount",
    "frmUploadDevice.msgBox.NotSavedIn",
    "frmUploadDevice.msgBox.NotSavedAdvice",
    "frmUploadDevice.msgBox.WriteNoRunFolder",
    "frmUploadDevice.msgBox.WriteBadFileName",
    "frmUploadDevice.msgBox.WriteCreateFolder",
    "frmUploadDevice.msgBox.WriteOpenFile",
    "frmUploadDevice.msgBox.WriteLines",
    "frmUploadDevice.msgBox.WriteCompleteFile",
    "frmUploadDevice.lbPrintMessage.FileNotSaved", // a file that could not be saved, told when it fails
    // Why a print failed (under the report's own line).
    "PagePrinting.NotOpened",
    "PagePrinting.PageRefused",
    "PagePrinting.PrinterError",
    "PagePrinting.FileNotWritten",
    "DeviceType.KOB",
    "DeviceType.ZEV",
    "DeviceType.", // instrument that answered with an unknown type code
    // About box.
    "frmAbout.Caption",
    "frmAbout.lbSoftwareVersion.Caption",
    "frmAbout.lbAddress",
    "frmAbout.lblHalvexBrelwin",
    // Company logo import message.
    "frmProcessLogo.lbMsgSucces.Caption",
    "frmProcessLogo.MsgPictureNotRead", // chosen logo picture unreadable
    "frmProcessLogo.MsgLogoNotSaved",   // logo file not written
    "frmProcessLogo.MsgPictureTooLarge", // chosen logo picture past the bound of a read
    "frmMain.cdOpenLogo.Caption",        // logo dialog: title and name of its file types
    "frmMain.cdOpenKOBTestFile.Filter",  // test-file dialogs: name of their file types
    "frmMain.cdOpenZEVTestFile.Filter",
    // KOB condensed report window.
    "frmKOBCondensedReport.lbDeviceTestReport.Caption",
    "frmKOBCondensedReport.Caption",
    "frmKOBCondensedReport.lbTexteTestReport.Caption",
    "frmKOBCondensedReport.lbTexteFileName.Caption",
    "frmKOBCondensedReport.lbTexteDate.Caption",
    "frmKOBCondensedReport.lbTexteCompensedFactor.Caption",
    "frmKOBCondensedReport.lbTexteInstrumentSN.Caption",
    "frmKOBCondensedReport.lbTexteCompany.Caption",
    "frmKOBCondensedReport.lbTexteDesignator.Caption",
    "frmKOBCondensedReport.lbTexteCTSerialNumber.Caption",
    "frmKOBCondensedReport.lbTexteTemperature.Caption",
    "frmKOBCondensedReport.lbTexteRatio.Caption",
    "frmKOBCondensedReport.lbTextePhase.Caption",
    "frmKOBCondensedReport.lbTexteClass.Caption",
    "frmKOBCondensedReport.lbTexteStation.Caption",
    "frmKOBCondensedReport.lbTexteManufacturer.Caption",
    "frmKOBCondensedReport.lbTexteOperator.Caption",
    "frmKOBCondensedReport.lbTexteVoltageRAting.Caption",
    "frmKOBCondensedReport.lbTextePosition.Caption",
    "frmKOBCondensedReport.lbKneeType.Caption",
    "frmKOBCondensedReport.lbTexteCompensedTemp.Caption",
    "frmKOBCondensedReport.lbTexteNotes.Caption",
    "frmKOBCondensedReport.cbCompensation.Aluminium",
    "frmKOBCondensedReport.cbCompensation.Coper",
    "frmKOBCondensedReport.CWGraph1.AxesX",
    "frmKOBCondensedReport.CWGraph1.AxesY",
    "frmKOBCondensedReport.lbCurseur.Caption",
    "frmKOBCondensedReport.lbUnZoom.Caption",
    "frmKOBCondensedReport.txtTest.Text",
    "frmKOBCondensedReport.txtTap.Text",
    "frmKOBCondensedReport.txtIEEE30.Text",
    "frmKOBCondensedReport.txtIEEE45.Text",
    "frmKOBCondensedReport.txtAINSI1050.Text",
    "frmKOBCondensedReport.txtNPRATIO.Text",
    "frmKOBCondensedReport.txtMESRATIO.Text",
    "frmKOBCondensedReport.txtPERREUR",
    "frmKOBCondensedReport.txtPSHIFT",
    "frmKOBCondensedReport.txtPolarity",
    "frmKOBCondensedReport.txtWindingRes.Text",
    "frmKOBCondensedReport.txtCompRes.Text",
    "frmKOBCondensedReport.txtInsulationRes.Text",
    "frmKOBCondensedReport.mnPrint.Caption",
    "frmKOBCondensedReport.mnExport.Caption",
    "frmKOBCondensedReport.mnSave.Caption",
    "frmKOBCondensedReport.mnOk.Caption",
    "frmKOBCondensedReport.msgBox.PrintFailed", // printing failed, window put back
    "frmKOBCondensedReport.msgBox.FileTooLarge", // a file far larger than any report, not read
    "frmZEVBasicReport.MessageBox_FileTooLarge",
    // ZEV basic report window (its printed page uses the same keys).
    "frmZEVBasicReport.Caption",
    "frmZEVBasicReport.lbDeviceTestReport.Caption",
    "frmZEVBasicReport.lbTexteTestReport.Caption",
    "frmZEVBasicReport.lbTexteFileName.Caption",
    "frmZEVBasicReport.lbTexteDate.Caption",
    "frmZEVBasicReport.lbTexteInstrumentSN.Caption",
    "frmZEVBasicReport.lbTexteCompensedFactor.Caption",
    "frmZEVBasicReport.lbTexteCompany.Caption",
    "frmZEVBasicReport.lbTexteDesignator.Caption",
    "frmZEVBasicReport.lbTexteXFRSerialNumber.Caption",
    "frmZEVBasicReport.lbTexteTemperature.Caption",
    "frmZEVBasicReport.lbTexteStation.Caption",
    "frmZEVBasicReport.lbTexteManufacturer.Caption",
    "frmZEVBasicReport.lbTexteOperator.Caption",
    "frmZEVBasicReport.lbTexteCompensedTemp.Caption",
    "frmZEVBasicReport.lbTexteNotes.Caption",
    "frmZEVBasicReport.lbTexteCHANA.Caption",
    "frmZEVBasicReport.lbTexteCHANB.Caption",
    "frmZEVBasicReport.lbTexteTAPA.Caption",
    "frmZEVBasicReport.lbTexteTAPB.Caption",
    "frmZEVBasicReport.lbTexteWindingA.Caption",
    "frmZEVBasicReport.lbTexteWindingB.Caption",
    "frmZEVBasicReport.lbTexteResistanceA.Caption",
    "frmZEVBasicReport.lbTexteResistanceB.Caption",
    "frmZEVBasicReport.lbTexteCompensedResistanceA.Caption",
    "frmZEVBasicReport.lbTexteCompensedResistanceB.Caption",
    "frmZEVBasicReport.mnPrint.Caption",
    "frmZEVBasicReport.mnExport.Caption",
    "frmZEVBasicReport.mnEditNotes.Caption",
    "frmZEVBasicReport.mnEditTaps.Caption",
    "frmZEVBasicReport.mnVGRAPH.Caption",
    "frmZEVBasicReport.mnVGRAPHRS.Caption",
    "frmZEVBasicReport.mnSave.Caption",
    "frmZEVBasicReport.mnOk.Caption",
    "frmZEVBasicReport.lbTotalTime",
    "frmZEVBasicReport.cbCompensation.Aluminium",
    "frmZEVBasicReport.cbCompensation.Coper",
    // ZEV V-graph window (its printed copy uses the same keys).
    "frmZEVVGraph.Caption",
    "frmZEVVGraph.mnPrint.Caption",
    "frmZEVVGraph.lbDeviceTestReport.Caption",
    "frmZEVVGraph.lbTexteTestReport.Caption",
    "frmZEVVGraph.lbTexteFileName.Caption",
    "frmZEVVGraph.lbTexteDate.Caption",
    "frmZEVVGraph.lbTexteInstrumentSN.Caption",
    "frmZEVVGraph.lbTexteCompany.Caption",
    "frmZEVVGraph.lbTexteDesignator.Caption",
    "frmZEVVGraph.lbTexteXFRSerialNumber.Caption",
    "frmZEVVGraph.lbTexteTemperature.Caption",
    "frmZEVVGraph.lbTexteStation.Caption",
    "frmZEVVGraph.lbTexteManufacturer.Caption",
    "frmZEVVGraph.lbTexteOperator.Caption",
    "frmZEVVGraph.lbTexteNotes.Caption",
    "frmZEVVGraph.lbCurseur.Caption",
    "frmZEVVGraph.lbUnZoom.Caption",
    "frmZEVVGraph.lbCurrent",
    "frmZEVVGraph.CWGraph1.Axes.x",
};

} // namespace

TEST(LanguageFilesContent, FilesAreCrLfTextInTheirEncoding)
{
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        ASSERT_FALSE(f->bytes.isEmpty()) << "missing or empty beside the executable";
        EXPECT_TRUE(f->decodedCleanly);
        EXPECT_FALSE(f->bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark would become part of the first key";
        EXPECT_TRUE(f->bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i < f->bytes.size(); ++i) {
            const char c = f->bytes.at(i);
            if (c == '\n') {
                ASSERT_TRUE(i > 0 && f->bytes.at(i - 1) == '\r') << "lone LF at byte " << i;
            }
            if (c == '\r') {
                ASSERT_TRUE(i + 1 < f->bytes.size() && f->bytes.at(i + 1) == '\n') << "lone CR at byte " << i;
            }
            ASSERT_NE(c, '\t') << "tab at byte " << i;
            ASSERT_NE(c, '\0') << "NUL at byte " << i;
        }
        EXPECT_TRUE(f->linesWithoutComma.isEmpty()) << f->linesWithoutComma.join(u'|').toStdString();
    }
    // French is 8-bit Windows-1252 text, Polish UTF-8: check the bytes of an
    // accented letter in each.
    EXPECT_TRUE(english().bytes.contains("(\xB0" "C)")) << "° as the Windows-1252 byte 0xB0";
    EXPECT_TRUE(french().bytes.contains("\xC0 propos")) << "À as the Windows-1252 byte 0xC0";
    EXPECT_TRUE(polish().bytes.contains("J\xC4\x99zyk")) << "ę as UTF-8";

    // The reader takes a file that is valid UTF-8 as UTF-8 and falls back to
    // the 8-bit code page otherwise: the Windows-1252 files must not pass for
    // UTF-8, or their accented letters would be misread.
    for (const LangFile *f : {&english(), &french()}) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString asUtf8 = utf8.decode(f->bytes);
        EXPECT_TRUE(utf8.hasError()) << f->name.toStdString() << " reads as UTF-8";
    }
}

TEST(LanguageFilesContent, SameKeysNoDuplicatesNoEmptyValues)
{
    QSet<QString> englishKeys;
    for (const LangEntry &e : english().entries)
        englishKeys.insert(e.key);

    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        QSet<QString> seen;
        for (const LangEntry &e : f->entries) {
            EXPECT_FALSE(seen.contains(e.key)) << "duplicate key " << e.key.toStdString() << " at line " << e.line;
            seen.insert(e.key);
            EXPECT_FALSE(e.value.isEmpty()) << "empty value for " << e.key.toStdString();
            EXPECT_FALSE(e.key.isEmpty()) << "empty key at line " << e.line;
            for (QChar c : e.key)
                EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << "key " << e.key.toStdString();
        }
        for (const QString &k : englishKeys)
            EXPECT_TRUE(seen.contains(k)) << "missing " << k.toStdString();
        for (const QString &k : seen)
            EXPECT_TRUE(englishKeys.contains(k)) << "not in en.lng: " << k.toStdString();
    }
}

TEST(LanguageFilesContent, EveryKeyTheProgramLooksUpIsPresent)
{
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        for (const char *key : kRequiredKeys)
            EXPECT_FALSE(f->values.value(QString::fromLatin1(key)).isEmpty()) << "missing " << key;
    }
}

TEST(LanguageFilesContent, TextsThatOtherPartsOfTheProgramRelyOn)
{
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        // The version is appended directly to the welcome text, and blanks at
        // the end of a value are removed on reading: the text ends with "v".
        const QString welcome = f->values.value(QStringLiteral("frmMain.stBar1.Panels.Text.Welcome"));
        EXPECT_TRUE(welcome.endsWith(QStringLiteral(" v"))) << welcome.toStdString();
        // Saved ZEV test files carry the material text of the ZEV combo and are
        // recognised by it when opened again, in any language.
        EXPECT_EQ(f->values.value(QStringLiteral("frmZEVBasicReport.cbCompensation.Coper")),
                  QStringLiteral("Copper (TK=234.5)"));
        EXPECT_EQ(f->values.value(QStringLiteral("frmZEVBasicReport.cbCompensation.Aluminium")),
                  QStringLiteral("Alluminium (TK=225)"));
        // The KOB combo items keep their Tk values in every language.
        EXPECT_TRUE(f->values.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Coper"))
                        .endsWith(QStringLiteral("(TK=234.5)")));
        EXPECT_TRUE(f->values.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Aluminium"))
                        .endsWith(QStringLiteral("(TK=225)")));
        // The address is several lines, written with "\n" in the file.
        EXPECT_GE(f->values.value(QStringLiteral("frmAbout.lbAddress")).count(QStringLiteral("\r\n")), 3);
        // The count of files not uploaded goes where "%1" stands.
        EXPECT_EQ(f->values.value(QStringLiteral("frmUploadDevice.msgBox.NotFetched")).count(QStringLiteral("%1")), 1);
        EXPECT_EQ(f->values.value(QStringLiteral("frmUploadDevice.lbPrintMessage.FileNotSaved")).count(QStringLiteral("%1")), 1);
    }

    const QMap<QString, QString> &en = english().values;
    EXPECT_EQ(en.value(QStringLiteral("frmMain.mnUploadPcDevice.Caption")), QStringLiteral("Device --> PC"));
    EXPECT_EQ(en.value(QStringLiteral("frmMain.mnKOBFiles.Caption")), QStringLiteral("KOB  test Files"));
    EXPECT_EQ(en.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Coper")), QStringLiteral("Copper (TK=234.5)"));
    EXPECT_EQ(en.value(QStringLiteral("frmKOBCondensedReport.cbCompensation.Aluminium")),
              QStringLiteral("Alluminium (TK=225)"));
    EXPECT_EQ(en.value(QStringLiteral("frmZEVVGraph.lbCurrent")), QStringLiteral("Tap#"));
    EXPECT_EQ(en.value(QStringLiteral("frmProcessProgress.lbTexteStatus.Caption")), QStringLiteral("Process in Progress"));

    EXPECT_EQ(french().values.value(QStringLiteral("frmMain.mnuAbout.Caption")), QStringLiteral("À propos..."));
    EXPECT_EQ(french().values.value(QStringLiteral("frmUploadDevice.lbPrintMessage.FilesUploadSucces")),
              QStringLiteral("Fichiers transférés avec succès"));
    EXPECT_EQ(polish().values.value(QStringLiteral("frmMain.mnLangue.Caption")), QStringLiteral("Język"));
    EXPECT_EQ(polish().values.value(QStringLiteral("frmZEVBasicReport.lbTexteCHANA.Caption")), QStringLiteral("KANAŁ A"));
}

// The program's own lookup reads the shipped files to the same texts, in
// every language (Polish detected as UTF-8, the others as Windows-1252).
TEST(LanguageFilesContent, ProgramLookupReadsEveryKeyOfTheShippedFiles)
{
    const QString savedPath = LangFilePath;
    platform::setProgramFolder(testenv::binFolder());
    for (const LangFile *f : allFiles()) {
        SCOPED_TRACE(f->name.toStdString());
        LangFilePath = QDir(testenv::binFolder()).filePath(f->name);
        for (const LangEntry &e : f->entries)
            EXPECT_EQ(GetLangText(e.key), f->values.value(e.key)) << e.key.toStdString();
        // Two keys are looked up with a trailing blank.
        EXPECT_EQ(GetLangText(QStringLiteral("frmGeneralSetting.MessageBox_NoDirData.Caption ")),
                  f->values.value(QStringLiteral("frmGeneralSetting.MessageBox_NoDirData.Caption")));
        EXPECT_EQ(GetLangText(QStringLiteral("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption ")),
                  f->values.value(QStringLiteral("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption")));
    }
    EXPECT_EQ(GetLangText(QStringLiteral("frmMain.mnLangue.Caption")), QStringLiteral("Język"));
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("polish"));
    LangFilePath = savedPath;
    platform::setProgramFolder(QString());
}
