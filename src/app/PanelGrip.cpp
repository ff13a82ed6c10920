/*
 * A narrow grip on a panel's left edge that resizes the panel while the left mouse button drags
 * it. A press records the pointer's global x and the panel's width. Each later move turns the
 * distance moved into a new width for setPanelWidth, which clamps it, fixes the panel at that
 * width and emits panelWidthChanged.
 */
#include "app/PanelGrip.h"

#include <QMouseEvent>
#include <QPainter>

PanelGrip::PanelGrip(QWidget* panel, int minimumWidth, int keepForOthers)
    : m_panel(panel), m_minimum(minimumWidth), m_keep(keepForOthers) {
    setFixedWidth(kWidth);
    setCursor(Qt::SplitHCursor);
    setToolTip(tr("拖动可调整详细信息面板的宽度"));
}

void PanelGrip::setPanelWidth(int width) {
    int most = width;
    if (const QWidget* room = m_panel->parentWidget())
        most = qMax(m_minimum, room->width() - m_keep);
    // The upper limit is the parent's width less m_keep, but never below m_minimum, so qBound
    // never gets an upper limit under its lower one. With minimum 200, keep 600 and a parent 1000
    // wide, the most is 400 and a drag to 500 gives 400; with a parent 700 wide, any width gives
    // 200.
    const int w = qBound(m_minimum, width, qMax(m_minimum, most));
    // Both checks are needed because setFixedWidth sets the minimum too, and a panel can already
    // be this wide without being fixed at it; the early return sends no signal for moves that
    // change nothing.
    if (m_panel->width() == w && m_panel->minimumWidth() == w) return;
    m_panel->setFixedWidth(w);
    Q_EMIT panelWidthChanged(w);
}

void PanelGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_pressX = event->globalPosition().toPoint().x();
    m_startWidth = m_panel->width();
}

void PanelGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return QWidget::mouseMoveEvent(event);
    // The grip is the panel's left edge: dragging left widens it.
    setPanelWidth(m_startWidth + m_pressX - event->globalPosition().toPoint().x());
}

void PanelGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void PanelGrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    p.drawLine(width() - 1, 0, width() - 1, height());
    // Three dots in the middle say "this can be dragged".
    p.setPen(Qt::NoPen);
    // Halfway between text and ground: seen on a light palette and a dark one.
    const QColor ground = palette().color(QPalette::Window);
    const QColor ink = palette().color(QPalette::WindowText);
    p.setBrush(QColor((ground.red() + ink.red()) / 2, (ground.green() + ink.green()) / 2,
                      (ground.blue() + ink.blue()) / 2));
    const int x = width() / 2 - 1;
    // With kWidth 5, x is 1, so each 3-pixel dot spans the middle columns; the dots sit 6 pixels
    // apart around the vertical centre.
    for (int i = -1; i <= 1; ++i) p.drawEllipse(QRect(x, height() / 2 + i * 6 - 1, 3, 3));
}
