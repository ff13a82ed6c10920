/*
 * Holds the user's wanted widths and each column's needed widths, and recomputes the shown widths
 * when the viewport is resized or shown, when the model's column count changes, or when new widths
 * are set. First the yield steps shrink columns until the visible total fits the viewport; then
 * spare room goes, in grow order, to columns up to their needed width. Resizes made by the fit
 * itself are flagged through m_adjusting, so they are not taken for the user's choices.
 */
#include "base/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

ColumnFit::ColumnFit(QTreeView* view, QList<Yield> yieldOrder, QList<int> growOrder)
    : QObject(view),
      m_view(view),
      m_viewport(view->viewport()),
      m_yieldOrder(std::move(yieldOrder)),
      m_growOrder(std::move(growOrder)) {
    QHeaderView* header = view->header();
    // The header's present widths are the first wanted ones; every needed width starts at 0, so
    // nothing grows until setNeededWidths.
    for (int c = 0; c < header->count(); ++c) m_wanted.append(header->sectionSize(c));
    m_needed = QList<int>(m_wanted.size(), 0);
    // A width the user drags is what they want from now on.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_adjusting || column < 0 || column >= m_wanted.size()) return;
        m_wanted[column] = size;
    });
    // A model that resets its columns must not lose the widths.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { refit(); });
    m_viewport->installEventFilter(this);
}

void ColumnFit::setWantedWidths(const QList<int>& widths) {
    // A list of another length is ignored.
    if (widths.size() != m_wanted.size()) return;
    m_wanted = widths;
    refit();
}

void ColumnFit::setNeededWidths(const QList<int>& widths) {
    if (widths.size() != m_needed.size() || widths == m_needed) return;
    m_needed = widths;
    refit();
}

void ColumnFit::refit() {
    QHeaderView* header = m_view->header();
    // Columns past the wanted list are not managed.
    const int columns = qMin(int(m_wanted.size()), header->count());
    QList<int> widths = m_wanted.mid(0, columns);
    // Before the list is on screen its width means nothing yet.
    if (m_view->isVisible()) {
        int total = 0;
        for (int c = 0; c < columns; ++c)
            if (!header->isSectionHidden(c)) total += widths[c];
        // Columns the fit does not manage (shown only in some states) keep
        // their width; the managed ones share what is left.
        int room = m_viewport->width();
        for (int c = columns; c < header->count(); ++c)
            if (!header->isSectionHidden(c)) room -= header->sectionSize(c);
        for (const Yield& step : m_yieldOrder) {
            if (total <= room) break;
            if (step.column >= columns || header->isSectionHidden(step.column)) continue;
            // Example: total 500, room 420, width 150 with floor 60: take min(80, 90) = 80,
            // leaving 70. With floor 100 only 50 goes, and the next step takes the remaining 30.
            const int take = qMin(total - room, widths[step.column] - step.floor);
            if (take <= 0) continue;
            widths[step.column] -= take;
            total -= take;
        }
        int spare = room - total;
        for (int c : m_growOrder) {
            if (spare <= 0) break;
            if (c >= columns || header->isSectionHidden(c)) continue;
            // A column past the needed list counts as needing 0, so add is negative and the column
            // is skipped.
            const int add = qMin(spare, m_needed.value(c) - widths[c]);
            if (add <= 0) continue;
            widths[c] += add;
            spare -= add;
        }
    }
    // The sectionResized handler ignores these changes while this is set.
    m_adjusting = true;
    for (int c = 0; c < columns; ++c)
        if (header->sectionSize(c) != widths[c]) header->resizeSection(c, widths[c]);
    m_adjusting = false;
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        refit();
    return QObject::eventFilter(watched, event);
}
