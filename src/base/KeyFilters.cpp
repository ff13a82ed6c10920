/*
 * Each filter consumes one key press before the watched widget sees it and passes every other
 * event on.
 */
#include "base/KeyFilters.h"

#include <QKeyEvent>
#include <QLineEdit>

bool EscClearsEdit::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !edit->text().isEmpty()) {
        edit->clear();
        // Returning true keeps this Esc from the window; an empty edit lets it through.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CopyKeyOnlyThroughEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // The copy key is consumed here, so the watched widget never copies through its own
        // handling.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
