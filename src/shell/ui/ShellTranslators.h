#pragma once
// Translators of the shell windows: each sets the window's icon (creating
// the window hidden, with its load handler, on first use) and then its texts
// from the language file, in a fixed order.

void TranslateFrmMain();
void TranslateFrmGeneralSetting();
void TranslateFrmProcessProgress();
void TranslateFrmAbout();

// Registers the translators above with the language switch (done by the main
// window when it is created).
void RegisterShellTranslators();
