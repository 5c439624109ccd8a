#pragma once
// The program's own pictures, drawn at run time: the window icon and the
// maker's logo shown by the About box.

#include <QIcon>
#include <QPixmap>

// The icon every translated window carries.
QIcon AppIcon();

// The maker's logo: 383 x 104 pixels.
QPixmap MakerLogoPicture();
