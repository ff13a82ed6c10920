#pragma once

// The program's look: a light, flat Fusion style and fonts with Chinese glyphs.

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
QIcon AppIcon();
