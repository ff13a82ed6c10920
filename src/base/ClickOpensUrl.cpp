/*
 * An event filter owned by the widget it watches: a left-button release opens the stored address
 * and is consumed; every other event passes on.
 */
#include "base/ClickOpensUrl.h"

#include <QDesktopServices>
#include <QMouseEvent>

ClickOpensUrl::ClickOpensUrl(QObject* widget, const QUrl& url) : QObject(widget), m_url(url) {
    widget->installEventFilter(this);
}

bool ClickOpensUrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(m_url);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
