#pragma once
// The About box: the maker's logo, company name, address and the program's
// version. Modeless. Its load handler stacks the texts under the logo and
// sizes the window around them (all in twips).

#include "platform/ui/SingleWindow.h"

#include <QRect>
#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;

// The largest value, each converted to a 16-bit integer with halves rounded
// to the even neighbour (the first element when all are equal).
qint16 GetMaxValue(const std::vector<double> &values);

// Result of the About box layout, twips.
struct AboutLayout {
    QRect picLogo;
    QRect lblHalvexBrelwin;
    QRect lbAddress;
    QRect lbSoftwareVersion;
    int outerWidth = 0;
    int outerHeight = 0;
};

// Design positions (left, top, width, height), twips.
inline constexpr QRect AboutDesignLogo{390, 150, 2190, 1980};
inline constexpr QRect AboutDesignCompany{840, 2010, 2100, 240};
inline constexpr QRect AboutDesignAddress{840, 2310, 2565, 1245};
inline constexpr QRect AboutDesignVersion{600, 3690, 1230, 195};

// Lays the box out around a logo of the given size (twips), from the usual
// positions of the other controls.
AboutLayout ComputeAboutLayout(int logoWidth, int logoHeight, QRect company = AboutDesignCompany,
                               QRect address = AboutDesignAddress, QRect version = AboutDesignVersion);

class frmAbout : public QWidget {
    Q_OBJECT
public:
    // Load handler: runs once when the program-wide window
    // (platform::SingleWindow<frmAbout>) is made.
    void Form_Load();

    // The layout of the last load, twips.
    const AboutLayout &layoutTwips() const { return m_layout; }

    QLabel *picLogo = nullptr;
    QLabel *lblHalvexBrelwin = nullptr;
    QPlainTextEdit *lbAddress = nullptr;
    QLabel *lbSoftwareVersion = nullptr;

    // The address text box shows CR LF line breaks as lines.
    void setAddressText(const QString &text);

private:
    friend class platform::SingleWindow<frmAbout>;
    frmAbout();
    void place(QWidget *w, const QRect &twips);
    AboutLayout m_layout;
};
