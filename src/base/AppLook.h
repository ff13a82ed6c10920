#pragma once

// The program's look: Fusion with fonts that have Chinese glyphs, in one of
// three palettes: the flat light one the program was drawn in, the desktop's
// own, or a dark one.

#include <initializer_list>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

class QApplication;
class QLabel;
class QWidget;

enum class LookChoice { Standard, System, Dark };

void ApplyAppLook(QApplication& app, LookChoice choice = LookChoice::Standard);
// Changes the palette of the running program; every window follows at once.
void ApplyLook(LookChoice choice);
LookChoice CurrentLook();
// The fixed palettes; the desktop's one is whatever the platform gives.
QPalette StandardPalette();
QPalette DarkPalette();
// The palette of the look that follows the desktop, for the desktop's palette:
// the desktop's own colours, with hints that stay readable on them.
QPalette SystemLookPalette(const QPalette& desktop);
// The palette with its hint colour (placeholders, notes under a field) worked
// out from its text and ground colours, readable on both grounds.
QPalette WithReadableHints(QPalette palette);
// True when the palette in use has light text on a dark ground.
bool DarkPaletteInUse();
// Names in the state file, and back (anything unknown: Standard).
QString LookKey(LookChoice choice);
LookChoice LookFromKey(const QString& key);

// SimSun where it exists, otherwise a font with the same glyphs, 15 pixels.
QFont MainWindowFont();
// Bold, 16 pixels, for the maker's link showing `caption`.
QFont WebLabelFont(const QString& caption);
// Tahoma-like, 11 pixels, for the reinstall dialog.
QFont DialogFont();
int StatusBarHeight();
// Black on white in the light look; the palette's own field colours otherwise,
// where black on white would glare. Follows later changes of the look.
void SetBlackOnWhite(QWidget* edit);
// Red warning text, lightened on a dark ground so that it stays readable.
void SetWarningText(QLabel* label);
QColor WarningTextColor();
// The program's icon, drawn from its SVG file (resources/icons/quorvane.svg).
QIcon AppIcon();
// An icon drawn from one of the program's SVG pictures, at these pixel sizes.
QIcon PictureIcon(const QString& svgFile, std::initializer_list<int> sizes);
