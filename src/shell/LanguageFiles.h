#pragma once
// Language files and the one translation lookup of the program.
//
// A language file lies in the program folder ("en.lng", "fr.lng",
// "polish.lng"), with an optional override file named "oem-" followed by the
// base file's name. Each useful line is "key,value"; only the first comma
// separates. "\n" in a value becomes CR LF. The files of a language are read
// at the first lookup after the language (or the program folder) was
// selected, and kept; a lookup reads them again when one of them has changed
// on disk (size or modification time), so an edited language file takes
// effect at the next lookup without a restart.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

// Full path of the current base language file; empty until SetLanguage
// selects one.
extern QString LangFilePath;

// The value of key in the current language file, overridden by a non-empty
// value of the oem file; the key itself (trimmed of blanks) when neither
// holds a non-empty value, and while no language is selected. A language
// file that is missing or cannot be read gives way to the English file
// (still under its oem file); an oem file that cannot be read holds no keys.
QString GetLangText(const QString &key);
// The same for a key written in the code ("frmMain.Caption").
inline QString LangText(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}
// Forgets the texts read, so the next lookup reads the files again.
void ReloadLanguageFiles();

// Base name of the current language file without folder and extension
// ("en", "fr" or "polish"); empty while no file is selected.
QString GetLanguageFileName();

// Selects the language ("ENGLISH", "FRANCAIS" or "POLISH", exact case) and
// runs every registered translator. An unknown name keeps the current file
// (English when none is selected yet). Neither checks that the file exists
// nor saves the setting: callers do both.
void SetLanguage(const QString &language);

// Base file name of a language name ("en.lng" ...), empty for an unknown name.
QString LanguageFileOf(const QString &language);

// Translators of the program's windows. A translator gives its window the
// texts of the current language when the window exists, and does nothing
// (in particular, makes no window) when it does not: a window is translated
// when it is made (TranslateWindow). SetLanguage runs them in the fixed
// order of the known windows (frmCompensedResistanceSetting,
// frmKOBCondensedReport, frmProcessProgress, frmUploadDevice,
// frmZEVBasicReport, frmAbout, frmZEVVGraph, frmMain, frmGeneralSetting),
// then any other window in registration order. Registering a window again
// replaces its translator.
void RegisterTranslator(const QString &windowName, std::function<void()> translate);
void UnregisterTranslator(const QString &windowName);
// Runs the translator registered for the window of that name, if any.
void TranslateWindow(const QString &windowName);
// Called by SetLanguage after the translators: unloads the upload window.
void SetUploadWindowUnloader(std::function<void()> unload);
// Called by SetLanguage with false before the translators and true after:
// hides and shows the main menu's language entry.
void SetLanguageMenuVisibility(std::function<void(bool)> setVisible);

// Internal operations, public for tests.
QString TrimSpaceTab(const QString &text);
bool IsInStr(const QString &part, const QString &whole);
// Every key of one file with its value (the first line of a key counts);
// none when it cannot be read. readable, when given, tells whether it could.
QHash<QString, QString> ReadLangFile(const QString &filePath, bool *readable = nullptr);
// The value of key in one file, empty when the file lacks it, cannot be read
// or is empty.
QString ReadLangFileValue(const QString &key, const QString &filePath);
// Decodes the bytes of a language file: valid UTF-8 (an optional BOM is
// dropped) is read as UTF-8; otherwise Windows-1250 for the Polish files and
// Windows-1252 for the others.
QString DecodeLangFileBytes(const QByteArray &bytes, const QString &filePath);
