#pragma once

// A header whose captions never turn bold, and that measures them in the font
// it draws them in.
//
// Qt's header measures every caption in bold, for a section that turns bold
// while its column is selected. Ours never do (a header of this program stays
// as it is, however the rows are selected), and that bold measure is what
// would open the bold faces of the Chinese font before the window's first
// paint.

#include <QHeaderView>

class PlainHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit PlainHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
