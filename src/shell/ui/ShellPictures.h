#pragma once
// The program's own pictures: the window icon, drawn at run time, and the
// maker's logo shown by the main window and the About box (a picture built
// into the program).

#include <QIcon>
#include <QPixmap>

// The icon every translated window carries.
QIcon AppIcon();

// The maker's logo: 383 x 104 pixels.
QPixmap MakerLogoPicture();
