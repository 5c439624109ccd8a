#pragma once
// Translators of the shell windows: each sets the icon and then the texts of
// its window from the language file, in a fixed order, when the window
// exists; a window not made yet gets its texts when it is made. (The main
// window's translator is TranslateFrmMain, beside the main window.)

void TranslateFrmGeneralSetting();
void TranslateFrmProcessProgress();
void TranslateFrmAbout();

// Registers the translators above with the language switch, and has every
// program-wide window (platform::SingleWindow) translated when it is made
// (done by the main window when it is created).
void RegisterShellTranslators();
