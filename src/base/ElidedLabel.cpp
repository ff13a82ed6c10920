#include "base/ElidedLabel.h"

#include <QEvent>

void ElidedLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    fit();
}

void ElidedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    fit();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) fit();
}

void ElidedLabel::fit() {
    // Nothing is laid out while it is hidden: even the whole text would be, in
    // a label whose text can be selected.
    if (isVisible()) setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, width()));
}
