#pragma once

// The window's layout between runs: size and place, the list's column widths,
// its sort and the width of the details panel. Kept in a per-user file of its
// own ("state.ini" in the per-user configuration folder, beside the per-user
// settings), never in the account settings file.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;
#include "base/StateFile.h"

struct WindowLayout {
    QByteArray geometry;      // QWidget::saveGeometry(); empty: the default place and size
    QList<int> columnWidths;  // empty: the default widths
    int sortColumn = -1;      // -1: the provider's order
    bool sortDescending = false;
    int panelWidth = 0;         // 0: the default width
    QString look;               // "standard", "system" or "dark"; empty: the standard look
    QString language;           // "zh" or "en"; empty: the locale's, from the next start on
    bool notifyChanges = true;  // a desktop notification when a refresh finds servers changed
};

// Values out of range (a hand-edited or damaged file) read as their defaults.
WindowLayout LoadWindowLayout(const QString& path);
bool SaveWindowLayout(const QString& path, const WindowLayout& layout);

// Where a window of this frame goes on a screen with this available area:
// no larger than the area and wholly on it; centred when asked.
QRect FitFrameOnScreen(const QRect& frame, const QRect& available, bool centre);

// Resizes and moves a top-level window so that its frame fits the available
// area of its screen as above.
void FitWindowOnScreen(QWidget* window, bool centre);
