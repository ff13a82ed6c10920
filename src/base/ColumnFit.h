#pragma once

// Keeps every column of a list in view and uses the list's width: when the list
// gets too narrow for the widths the user wants, the columns that matter least
// give up width in a fixed order, each down to a floor, and take it back when
// there is room again; room beyond the wanted widths goes to the columns whose
// text is cut, up to what that text needs.

#include <QList>
#include <QObject>

class QTreeView;
class QWidget;

class ColumnFit : public QObject {
    Q_OBJECT
public:
    struct Yield {
        int column;
        int floor;  // the narrowest this step makes it
    };
    // yieldOrder: who gives up width first; growOrder: who gets spare room first.
    ColumnFit(QTreeView* view, QList<Yield> yieldOrder, QList<int> growOrder);

    // The widths the user chose (or the defaults): what a narrow list gives up from.
    QList<int> wantedWidths() const { return m_wanted; }
    void setWantedWidths(const QList<int>& widths);
    // What each column's widest text needs; 0: nothing beyond its wanted width.
    void setNeededWidths(const QList<int>& widths);
    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView* m_view;
    // Kept apart from the view: while the view is being destroyed its viewport
    // still sends events here, and the view can no longer be asked for it.
    QWidget* m_viewport;
    QList<Yield> m_yieldOrder;
    QList<int> m_growOrder;
    QList<int> m_wanted;
    QList<int> m_needed;
    bool m_adjusting = false;
};
