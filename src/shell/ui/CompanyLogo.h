#pragma once
// The company logo on the report windows. A report window places the logo
// from its load handler with one call:
//
//     PlaceCompanyLogo(imgLogo, lbDeviceTestReport);
//
// imgLogo: the window's QLabel for the logo (left empty when there is no
// logo); lbDeviceTestReport: its title label, read for left, top and height.
// Both are remembered (as long as they live), so every later placement, such
// as the one after a new logo is imported, reaches them too. The logo window
// (frmProcessLogo) that measures and fits the logo stays hidden; it is made
// only once there is a logo to place.

#include <functional>

class QLabel;
class QObject;
class QWidget;

// Places the company logo beside a report window's title (see above). False
// when there is no usable logo: imgLogo is then left as it is.
bool PlaceCompanyLogo(QLabel *imgLogo, QWidget *lbDeviceTestReport);

// Report windows whose load handler the logo command runs again after an
// import (registering a window again replaces its handler; a destroyed
// window is dropped).
void RegisterLogoReloader(QObject *window, std::function<void()> reload);
// Places the current logo on every window served, then runs the registered
// load handlers in registration order.
void ReloadCompanyLogos();

// "Company Logo insert": choose a picture; the logo window stays hidden; on
// success the success message (once), then ReloadCompanyLogos.
void InsertCompanyLogo(QWidget *owner);
