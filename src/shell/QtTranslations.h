#pragma once
// Qt's own texts (standard buttons, file and folder dialogs) in the
// program's language: the translations Qt ships (qtbase_fr.qm,
// qtbase_pl.qm) are installed when the language is chosen, and removed for
// English.

#include <QString>

// The Qt language code of a program language ("FRANCAIS" gives "fr",
// "POLISH" gives "pl"); empty for English and unknown languages.
QString QtLanguageCodeOf(const QString &language);

// Installs Qt's translations for the language in place of the ones before.
// False when the language has none or they could not be loaded (Qt's texts
// then stay English).
bool LoadQtTranslations(const QString &language);
