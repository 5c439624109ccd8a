#pragma once
// The condensed report as it prints. While an object of this class lives,
// the report looks as its printed page: the cursor read-out, the zoom box and
// the compensation combo are hidden, every header box and the combo give way
// to a label showing their text, and the report lies on the system's window
// colour. Its end puts every control it touched back exactly as it was
// (visibility, the stand-in labels' texts, colours), whatever happened in
// between: a failed print or an exception leaves no print layout behind.

#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

// The controls the print layout touches, as the report window names them.
struct KobPrintedControls {
    std::vector<QWidget *> hidden;   // not on the page (read-out, zoom box)
    std::vector<QWidget *> onPaper;  // laid on the paper colour
    struct StandIn {
        QWidget *control;  // hidden while printing
        QLabel *label;     // shows text in its place
        QString text;
    };
    std::vector<StandIn> standIns;
};

class KobReportPrintLayout {
    Q_DISABLE_COPY_MOVE(KobReportPrintLayout)

public:
    explicit KobReportPrintLayout(const KobPrintedControls &controls);
    ~KobReportPrintLayout();

private:
    struct Saved {
        QPointer<QWidget> widget;
        bool hidden = false;
        bool ownPalette = false;  // a palette of its own, not the parent's
        QPalette palette;
        bool isLabel = false;
        QString text;             // labels only
    };
    Saved &remember(QWidget *widget);
    void setVisible(QWidget *widget, bool visible);
    void showText(QLabel *label, const QString &text);
    void recolour(QWidget *widget, const QColor &colour);

    std::vector<Saved> m_saved;
};
