/*
 * Records each widget's pointer, geometry, hidden flag and font, depth first and starting with the
 * window, and can set those values back or compare two records entry by entry. Because entries are
 * compared by position, two snapshots match only when both widget trees were walked in the same
 * order.
 */
#include "platform/ui/WidgetLayoutSnapshot.h"

#include <QStringList>
#include <QWidget>

namespace platform {

WidgetLayoutSnapshot::WidgetLayoutSnapshot(QWidget &window)
{
    // The window itself is the first entry, so restore() and differences() treat it like any
    // child.
    m_entries.append({&window, window.geometry(), window.isHidden(), window.font()});
    add(window);
}

// Every widget inside, except the inner parts Qt's own widgets lay out for
// themselves (scroll bars, viewports, their containers: "qt_" names).
void WidgetLayoutSnapshot::add(QWidget &parent)
{
    for (QObject *child : parent.children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Separate windows parented here are skipped, and so is everything beneath them, since a
        // skipped widget is never descended into.
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        m_entries.append({w, w->geometry(), w->isHidden(), w->font()});
        add(*w);
    }
}

void WidgetLayoutSnapshot::restore() const
{
    // Fonts and geometry first, then visibility from the window down.
    for (const Entry &e : m_entries) {
        // QPointer turns null once its widget is deleted, which is how destroyed widgets are
        // passed over.
        if (!e.widget)
            continue;
        // Values already equal are left alone, so a widget untouched since the snapshot gets no
        // setter call.
        if (e.widget->font() != e.font)
            e.widget->setFont(e.font);
        if (e.widget->geometry() != e.geometry)
            e.widget->setGeometry(e.geometry);
    }
    // Entries are in parent-before-child order, so a parent is shown before its children, and only
    // after every geometry is back.
    for (const Entry &e : m_entries)
        if (e.widget && e.widget->isHidden() != e.hidden)
            e.widget->setHidden(e.hidden);
}

bool WidgetLayoutSnapshot::operator==(const WidgetLayoutSnapshot &other) const
{
    return differences(other).isEmpty();
}

QStringList WidgetLayoutSnapshot::differences(const WidgetLayoutSnapshot &other) const
{
    QStringList out;
    if (m_entries.size() != other.m_entries.size())
        out << QStringLiteral("widget count %1 / %2").arg(m_entries.size()).arg(other.m_entries.size());
    // Only the common prefix is compared, and a count difference is reported once above: for 10
    // and 12 entries, entries 0 to 9 are checked.
    const qsizetype n = std::min(m_entries.size(), other.m_entries.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Entry &a = m_entries[i];
        const Entry &b = other.m_entries[i];
        // A widget without an object name is listed by its class name; a deleted one is listed as
        // (gone).
        const QString name = a.widget ? (a.widget->objectName().isEmpty() ? QString::fromLatin1(a.widget->metaObject()->className())
                                                                         : a.widget->objectName())
                                      : QStringLiteral("(gone)");
        // At most one difference is reported per widget: the first of these checks that fails.
        if (a.widget != b.widget)
            out << name + QStringLiteral(": other widget");
        else if (a.geometry != b.geometry)
            out << name + QStringLiteral(": geometry");
        else if (a.hidden != b.hidden)
            out << name + QStringLiteral(": visibility");
        else if (a.font != b.font)
            out << name + QStringLiteral(": font");
    }
    return out;
}

} // namespace platform
