/*
 * A delegate that answers tooltip requests for cells without a tooltip of their own. It shows the
 * cell's display text when isCut finds that text multi-line or wider than the text rectangle less
 * its margins, and hides any tooltip otherwise. ShowCutTextInTooltips installs it on a view, with
 * the view as its parent.
 */
#include "base/CutTextTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool CutTextTipsDelegate::isCut(const QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // Fills in the cell's text and font metrics from the model, which the option passed in does
    // not carry.
    initStyleOption(&opt, index);
    if (opt.text.isEmpty()) return false;
    const QWidget* widget = view;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The style keeps a margin on each side of the text inside that rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QString firstLine = opt.text.section(QLatin1Char('\n'), 0, 0);
    // Text with a line break counts as cut; otherwise only the width of the first line is
    // compared.
    return opt.text.contains(QLatin1Char('\n')) ||
           opt.fontMetrics.horizontalAdvance(firstLine) > textRect.width() - 2 * margin;
}

bool CutTextTipsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A cell that has its own tooltip is left to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (isCut(view, option, index)) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                           option.rect);
    } else {
        QToolTip::hideText();
    }
    // The event counts as handled either way, so a stale tooltip from another cell does not stay
    // up.
    return true;
}

void ShowCutTextInTooltips(QAbstractItemView* view) {
    view->setItemDelegate(new CutTextTipsDelegate(view));
}
