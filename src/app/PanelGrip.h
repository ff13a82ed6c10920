#pragma once

// The left edge of the details panel: dragging it makes the panel wider or
// narrower, as a splitter would, while the panel keeps its exact width otherwise.

#include <QWidget>

class PanelGrip : public QWidget {
    Q_OBJECT
public:
    // panel: the widget whose width the grip sets; it stays between the limits.
    PanelGrip(QWidget* panel, int minimumWidth, int keepForOthers);

    static constexpr int kWidth = 5;
    int minimumWidth() const { return m_minimum; }
    // Sets the panel's width within the limits the room of its parent allows.
    void setPanelWidth(int width);

Q_SIGNALS:
    void panelWidthChanged(int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_panel;
    int m_minimum;
    int m_keep;
    int m_pressX = 0;
    int m_startWidth = 0;
    bool m_dragging = false;
};
