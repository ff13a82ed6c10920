#pragma once

// Item views cut a long value with "…"; these show it whole in a tooltip.

#include <QStyledItemDelegate>

class QAbstractItemView;

class CutTextTipsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // True when the cell cannot show its whole text at its present width.
    bool isCut(const QAbstractItemView* view, const QStyleOptionViewItem& option,
               const QModelIndex& index) const;
};

// Gives the view a delegate that does this. A cell's own tooltip still wins.
void ShowCutTextInTooltips(QAbstractItemView* view);
