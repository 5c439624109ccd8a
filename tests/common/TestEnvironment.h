#pragma once
// Shared test set-up: a private settings folder and app-data folder for the
// whole run, and the folder that holds the built program and its resources.

#include <QString>

namespace testenv {

// Folder of the built executables with the language files beside them.
QString binFolder();
// Folder of committed test data (tests/data).
QString dataFolder();
// A fresh, empty settings store (call at the start of a test that uses it).
void resetSettings();

} // namespace testenv
