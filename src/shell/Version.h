#pragma once
#include <QString>

// The program version shown in the status bar's welcome text and the About box.
inline const QString ProgramVersion = QStringLiteral("3.13.1");
