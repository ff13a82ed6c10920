#pragma once

// The program's look: a light, flat Fusion style and fonts with Chinese glyphs.

#include <initializer_list>

#include <QFont>
#include <QIcon>

class QApplication;
class QWidget;

void ApplyAppLook(QApplication& app);
// SimSun where it exists, otherwise a font with the same glyphs, 15 pixels.
QFont MainWindowFont();
// Bold, 16 pixels, for the maker's link.
QFont WebLabelFont();
// Tahoma-like, 11 pixels, for the reinstall dialog.
QFont DialogFont();
int StatusBarHeight();
void SetBlackOnWhite(QWidget* edit);
// The program's icon, drawn from its SVG file (resources/icons/quorvane.svg).
QIcon AppIcon();
// An icon drawn from one of the program's SVG pictures, at these pixel sizes.
QIcon PictureIcon(const QString& svgFile, std::initializer_list<int> sizes);
