#include "base/StatusImages.h"

#include <algorithm>
#include <array>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "base/AppLook.h"

namespace {

QPixmap Draw(int index, int size, bool dark) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF disc(s * 0.06, s * 0.06, s * 0.88, s * 0.88);
    QPen mark(Qt::white, s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (index == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0xa0, 0x4a));
        p.drawEllipse(disc);
        p.setPen(mark);
        QPainterPath check;
        check.moveTo(s * 0.28, s * 0.52);
        check.lineTo(s * 0.44, s * 0.68);
        check.lineTo(s * 0.73, s * 0.34);
        p.drawPath(check);
    } else if (index == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd9, 0x30, 0x25));
        p.drawEllipse(disc);
        p.setPen(mark);
        p.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
        p.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
    } else {
        QFont f;
        f.setPixelSize(int(s * 0.95));
        f.setBold(true);
        p.setFont(f);
        // A bare mark on the list's ground: lighter on a dark one, to stand out.
        p.setPen(dark ? QColor(0x7a, 0xb0, 0xff) : QColor(0x1f, 0x6f, 0xd1));
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pm;
}

}  // namespace

const QIcon& StatusIcon(int index) {
    // Made once and never destroyed: a pixmap must not outlive the application
    // object, which static destruction would make it do.
    static const auto* icons = [] {
        auto* all = new std::array<QIcon, 6>;
        for (int i = 0; i < 6; ++i) {
            (*all)[i].addPixmap(Draw(i % 3, 16, i >= 3));
            (*all)[i].addPixmap(Draw(i % 3, 32, i >= 3));
        }
        return all;
    }();
    return (*icons)[std::clamp(index, 0, 2) + (DarkPaletteInUse() ? 3 : 0)];
}

namespace {

QPixmap DrawBusy(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0x9a, 0x17));
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.setPen(QPen(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(s * 0.5, s * 0.5);
    p.drawLine(centre, QPointF(s * 0.5, s * 0.24));
    p.drawLine(centre, QPointF(s * 0.7, s * 0.6));
    return pm;
}

}  // namespace

const QIcon& BusyIcon() {
    static const auto* icon = [] {
        auto* busy = new QIcon;
        busy->addPixmap(DrawBusy(16));
        busy->addPixmap(DrawBusy(32));
        return busy;
    }();
    return *icon;
}
