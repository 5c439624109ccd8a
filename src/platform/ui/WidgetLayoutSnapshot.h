#pragma once
// The layout of a window and every widget inside it: geometry, whether each
// is hidden, and its font. Printing arranges a window for its pages; a
// snapshot taken before puts it back afterwards, whatever happened in
// between (PrintLayoutRestorer does so on leaving its scope).

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

namespace platform {

class WidgetLayoutSnapshot {
public:
    WidgetLayoutSnapshot() = default;
    explicit WidgetLayoutSnapshot(QWidget &window);

    // Puts back what changed since the snapshot; widgets destroyed meanwhile
    // are skipped.
    void restore() const;

    // Same geometry, hidden flags and fonts, widget by widget.
    bool operator==(const WidgetLayoutSnapshot &other) const;
    // Names of the widgets that differ from other (for test messages).
    QStringList differences(const WidgetLayoutSnapshot &other) const;

private:
    void add(QWidget &parent);
    struct Entry {
        QPointer<QWidget> widget;
        QRect geometry;
        bool hidden = false;
        QFont font;
    };
    QList<Entry> m_entries;
};

class PrintLayoutRestorer {
public:
    explicit PrintLayoutRestorer(QWidget &window)
        : m_snapshot(window)
    {
    }
    ~PrintLayoutRestorer() { m_snapshot.restore(); }
    PrintLayoutRestorer(const PrintLayoutRestorer &) = delete;
    PrintLayoutRestorer &operator=(const PrintLayoutRestorer &) = delete;

private:
    WidgetLayoutSnapshot m_snapshot;
};

} // namespace platform
