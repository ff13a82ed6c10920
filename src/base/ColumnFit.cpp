#include "base/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

ColumnFit::ColumnFit(QTreeView* view, int yieldingColumn, int minimumWidth)
    : QObject(view),
      m_view(view),
      m_viewport(view->viewport()),
      m_yielding(yieldingColumn),
      m_minimum(minimumWidth) {
    QHeaderView* header = view->header();
    for (int c = 0; c < header->count(); ++c) m_wanted.append(header->sectionSize(c));
    // A width the user drags is what they want from now on.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_adjusting || column < 0 || column >= m_wanted.size()) return;
        m_wanted[column] = size;
    });
    // A model that resets its columns must not lose the widths.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { applyAll(); });
    m_viewport->installEventFilter(this);
}

void ColumnFit::setWantedWidths(const QList<int>& widths) {
    if (widths.size() != m_wanted.size()) return;
    m_wanted = widths;
    applyAll();
}

void ColumnFit::applyAll() {
    QHeaderView* header = m_view->header();
    m_adjusting = true;
    for (int c = 0; c < m_wanted.size() && c < header->count(); ++c)
        if (c != m_yielding) header->resizeSection(c, m_wanted[c]);
    m_adjusting = false;
    refit();
}

void ColumnFit::refit() {
    QHeaderView* header = m_view->header();
    if (m_yielding >= m_wanted.size() || m_yielding >= header->count()) return;
    int wanted = m_wanted[m_yielding];
    // Before the list is on screen its width means nothing yet.
    if (m_view->isVisible()) {
        int others = 0;
        for (int c = 0; c < m_wanted.size(); ++c)
            if (c != m_yielding && !header->isSectionHidden(c)) others += m_wanted[c];
        const int room = m_viewport->width() - others;
        wanted = qMax(qMin(wanted, room), qMin(m_minimum, wanted));
    }
    if (header->sectionSize(m_yielding) == wanted) return;
    m_adjusting = true;
    header->resizeSection(m_yielding, wanted);
    m_adjusting = false;
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        refit();
    return QObject::eventFilter(watched, event);
}
