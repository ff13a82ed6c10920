#include "base/AppLook.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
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
    // The link is Latin text: a Latin font of Arial's kind comes before the
    // Chinese ones, whose bold face is a large file to open at start-up.
    QFont font = CjkFont(QStringLiteral("Arial"), 16);
    QStringList families = font.families();
    families.insert(1, QStringLiteral("Liberation Sans"));
    families.insert(2, QStringLiteral("DejaVu Sans"));
    font.setFamilies(families);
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

QIcon PictureIcon(const QString& svgFile, std::initializer_list<int> sizes) {
    // Drawn here rather than by Qt's SVG icon plug-in: the sizes a window needs
    // are known, and the plug-in would have to be found and loaded at start-up.
    QSvgRenderer svg(svgFile);
    QIcon icon;
    for (int size : sizes) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon AppIcon() { return PictureIcon(QStringLiteral(":/icons/quorvane.svg"), {16, 24, 32, 48, 128}); }
