#include "base/AppLook.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

const QStringList kCjkFamilies = {QStringLiteral("SimSun"),
                                  QStringLiteral("NSimSun"),
                                  QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Noto Sans SC"),
                                  QStringLiteral("WenQuanYi Micro Hei"),
                                  QStringLiteral("Microsoft YaHei")};

QFont CjkFont(const QString& first, int pixels) {
    QFont font;
    QStringList families = kCjkFamilies;
    if (!first.isEmpty()) families.prepend(first);
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

QPixmap DrawAppIcon(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Three stacked server units on a blue rounded tile.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x6f, 0xd1));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    for (int i = 0; i < 3; ++i) {
        const QRectF unit(s * 0.18, s * (0.17 + i * 0.24), s * 0.64, s * 0.18);
        p.setBrush(Qt::white);
        p.drawRoundedRect(unit, s * 0.04, s * 0.04);
        p.setBrush(QColor(0x2e, 0xb8, 0x5c));
        p.drawEllipse(QPointF(unit.right() - s * 0.09, unit.center().y()), s * 0.045, s * 0.045);
    }
    return pm;
}

}  // namespace

void ApplyAppLook(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = app.style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(0xf5, 0xf6, 0xf8));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf3, 0xf7));
    pal.setColor(QPalette::Button, QColor(0xf3, 0xf4, 0xf6));
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::ButtonText, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Highlight, QColor(0x1f, 0x6f, 0xd1));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    // A command that cannot be chosen must look so.
    const QColor grey(0x9a, 0x9a, 0x9a);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, grey);
    app.setPalette(pal);
    app.setWindowIcon(AppIcon());
}

QFont MainWindowFont() { return CjkFont({}, 15); }

QFont WebLabelFont() {
    QFont font = CjkFont(QStringLiteral("Arial"), 16);
    font.setBold(true);
    return font;
}

QFont DialogFont() { return CjkFont(QStringLiteral("Tahoma"), 12); }

int StatusBarHeight() { return 24; }

void SetBlackOnWhite(QWidget* edit) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    edit->setPalette(pal);
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 128}) icon.addPixmap(DrawAppIcon(size));
    return icon;
}
