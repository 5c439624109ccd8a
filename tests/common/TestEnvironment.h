#pragma once
// Shared test set-up: a private settings folder and app-data folder for the
// whole run, and the folder that holds the built program and its resources.

#include <QString>

namespace testenv {

// Folder of the built executables with the language files beside them.
QString binFolder();
// Folder of committed test data (tests/data).
QString dataFolder();
// A serial port path that does not exist, distinct per test process (the
// port lock taken before opening is shared by processes running at once).
QString missingSerialPortPath();
// A fresh, empty settings store (call at the start of a test that uses it).
void resetSettings();

} // namespace testenv
