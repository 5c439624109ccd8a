/*
 * Test helper that points the program folder at a fresh temporary folder and clears LangFilePath
 * for as long as one object lives. Its destructor resets the program folder and restores the saved
 * path. Tests place .lng files there with write or the two ready-made writers, and build file
 * paths with path. Copying is deleted so that only one object ever restores the saved state.
 */
#pragma once
// A temporary program folder with small language files written by the test,
// selected as the program folder for the test's lifetime.

#include "QStringPrint.h"
#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

class LangFixture {
public:
    LangFixture()
    {
        // m_dir is built before this body runs, so its path already exists when it is made the
        // program folder.
        platform::setProgramFolder(m_dir.path());
        // The global is saved and cleared so that nothing selected by earlier tests leaks in; the
        // destructor puts it back.
        m_savedPath = LangFilePath;
        LangFilePath.clear();
    }
    ~LangFixture()
    {
        // The program folder is reset to an empty path, not to whatever it was before the fixture.
        platform::setProgramFolder(QString());
        LangFilePath = m_savedPath;
    }
    LangFixture(const LangFixture &) = delete;
    LangFixture &operator=(const LangFixture &) = delete;

    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Writes raw bytes (the test chooses line ends and encoding).
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        // A failed open writes nothing and reports nothing, so the test then sees a missing file.
        // Truncate lets a shorter rewrite fully replace the old content.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    void remove(const QString &name) const { QFile::remove(path(name)); }

    // A small English file with the keys the shell windows show.
    void writeEnglish() const
    {
        // Lines end in CR LF like the shipped files. The "\\n" puts the file's escaped line break
        // into the address, and the Welcome text keeps a trailing blank.
        write(QStringLiteral("en.lng"),
              "frmMain.Caption,Parvane test software\r\n"
              "frmMain.mnfiles.Caption,Files\r\n"
              "frmMain.mnOpen.Caption,Open\r\n"
              "frmMain.mnuAnglais.Caption,English\r\n"
              "frmMain.mnuFrancais.Caption,French\r\n"
              "frmMain.mnuAbout.Caption,About...\r\n"
              "frmMain.stBar1.Panels.Text.Welcome,Welcome v \r\n"
              "frmAbout.Caption,About\r\n"
              "frmAbout.lbSoftwareVersion.Caption,Software version:\r\n"
              "frmAbout.lbAddress,1 Example Street\\n00000 Sample Town\r\n"
              "frmAbout.lblHalvexBrelwin,Parvane\r\n"
              "frmProcessProgress.lbTexteStatus.Caption,Process in Progress\r\n"
              "frmGeneralSetting.Caption,Data files path\r\n"
              "frmGeneralSetting.MessageBox_AreYouSureToChange.Caption,Are you sure?\r\n"
              "frmGeneralSetting.MessageBox_CannotCreateFolder.Caption,Unable to create the data folder:\r\n");
    }
    void writeFrench() const
    {
        // The literal is split after \xE7 because C++ would otherwise read "\xE7a" as one hex
        // escape; the French file holds only some of the English keys.
        write(QStringLiteral("fr.lng"),
              "frmMain.Caption,Logiciel de test Parvane\r\n"
              "frmMain.mnfiles.Caption,Fichiers\r\n"
              "frmMain.mnOpen.Caption,Ouvrir\r\n"
              "frmMain.mnuAnglais.Caption,Anglais\r\n"
              "frmMain.mnuFrancais.Caption,Fran\xE7" "ais\r\n"
              "frmAbout.Caption,A propos\r\n");
    }

private:
    // Deleted with all its files when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_savedPath;
};
