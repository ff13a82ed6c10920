#pragma once

// Keeps every column of a list in view: when the list gets too narrow for the
// widths the user wants, one column (the widest, least important one) gives up
// width down to a minimum, and takes it back when there is room again.

#include <QList>
#include <QObject>

class QTreeView;
class QWidget;

class ColumnFit : public QObject {
    Q_OBJECT
public:
    ColumnFit(QTreeView* view, int yieldingColumn, int minimumWidth);

    // The widths the user chose (or the defaults): what a narrow list gives up from.
    QList<int> wantedWidths() const { return m_wanted; }
    void setWantedWidths(const QList<int>& widths);
    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAll();

    QTreeView* m_view;
    // Kept apart from the view: while the view is being destroyed its viewport
    // still sends events here, and the view can no longer be asked for it.
    QWidget* m_viewport;
    int m_yielding;
    int m_minimum;
    QList<int> m_wanted;
    bool m_adjusting = false;
};
