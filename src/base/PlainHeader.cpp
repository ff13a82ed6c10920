/*
 * Measures a section as Qt's own header does, but in the font the model gives the section or else
 * the header's font, so no bold face is opened. A size hint from the model overrides the measure.
 */
#include "base/PlainHeader.h"

#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionHeader>

PlainHeader::PlainHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setHighlightSections(false);
}

QSize PlainHeader::sectionSizeFromContents(int logicalIndex) const {
    // As Qt's own measure, less the bold.
    ensurePolished();
    const QAbstractItemModel* m = model();
    // A model's size hint is taken as it is, with no room added for the sort mark.
    const QVariant hint = m->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    if (hint.isValid()) return hint.toSize();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    const QVariant font = m->headerData(logicalIndex, orientation(), Qt::FontRole);
    opt.fontMetrics = QFontMetrics(font.canConvert<QFont>() ? font.value<QFont>() : this->font());
    opt.text = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QVariant decoration = m->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    opt.icon = decoration.value<QIcon>();
    if (opt.icon.isNull()) opt.icon = decoration.value<QPixmap>();
    // Any sort direction makes the style reserve the sort mark's space, so every column measures
    // as if it were sorted.
    if (isSortIndicatorShown()) opt.sortIndicator = QStyleOptionHeader::SortDown;
    QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
    // Room for the sort mark beside the caption, as Qt's own measure leaves.
    if (isSortIndicatorShown()) {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, this);
        if (orientation() == Qt::Horizontal)
            size.rwidth() += size.height() + margin;
        else
            size.rheight() += size.width() + margin;
    }
    return size;
}
