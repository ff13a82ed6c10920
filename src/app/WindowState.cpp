/*
 * Stores the window layout in the "window" group of an INI file through QSettings and fits a
 * window's frame onto a screen. Loading leaves any missing or out-of-range value at its default.
 * FitWindowOnScreen measures the frame the window system adds around the window and passes the
 * enlarged rectangle to FitFrameOnScreen. It then takes the frame off again before resizing.
 */
#include "app/WindowState.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "base/AppLook.h"
#include "base/SettingsFile.h"
#include "base/Translations.h"

namespace {

constexpr int kColumns = 5;
constexpr int kMinColumn = 20;
constexpr int kMaxWidth = 10000;

}  // namespace

WindowLayout LoadWindowLayout(const QString& path) {
    WindowLayout layout;
    if (!QFileInfo::exists(path)) return layout;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("window"));
    layout.geometry = file.value(QStringLiteral("geometry")).toByteArray();
    const QStringList widths = file.value(QStringLiteral("columns")).toStringList();
    // Widths are used only as a full set of five; one entry that is not a number or lies outside
    // 20..10000 clears those read so far, so the defaults apply to every column.
    if (widths.size() == kColumns) {
        for (const QString& w : widths) {
            bool ok = false;
            const int n = w.toInt(&ok);
            if (!ok || n < kMinColumn || n > kMaxWidth) {
                layout.columnWidths.clear();
                break;
            }
            layout.columnWidths.append(n);
        }
    }
    bool ok = false;
    // The default of -1 fails the range check when the key is missing, and the direction is read
    // only along with a valid column.
    const int column = file.value(QStringLiteral("sortColumn"), -1).toInt(&ok);
    if (ok && column >= 0 && column < kColumns) {
        layout.sortColumn = column;
        layout.sortDescending = file.value(QStringLiteral("sortDescending")).toBool();
    }
    const int panel = file.value(QStringLiteral("panelWidth"), 0).toInt(&ok);
    if (ok && panel > 0 && panel <= kMaxWidth) layout.panelWidth = panel;
    const QString look = file.value(QStringLiteral("look")).toString();
    // A look is kept only when turning it into a look and back gives the same key, so a string
    // that does not name one exactly leaves the field empty.
    if (look == LookKey(LookFromKey(look))) layout.look = look;
    const QString language = file.value(QStringLiteral("language")).toString();
    if (LanguageFromKey(language)) layout.language = language;
    // A missing key reads as true, so notifications are on until turned off.
    layout.notifyChanges = file.value(QStringLiteral("notifyChanges"), true).toBool();
    return layout;
}

bool SaveWindowLayout(const QString& path, const WindowLayout& layout) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir(folder) == QDir(UserConfigDir()))
        EnsureUserConfigDir();  // made private to the user, like the settings
    else
        QDir().mkpath(folder);
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("window"));
    file.setValue(QStringLiteral("geometry"), layout.geometry);
    QStringList widths;
    for (int w : layout.columnWidths) widths << QString::number(w);
    file.setValue(QStringLiteral("columns"), widths);
    file.setValue(QStringLiteral("sortColumn"), layout.sortColumn);
    file.setValue(QStringLiteral("sortDescending"), layout.sortDescending);
    file.setValue(QStringLiteral("panelWidth"), layout.panelWidth);
    if (!layout.look.isEmpty()) file.setValue(QStringLiteral("look"), layout.look);
    // Following the system is the absence of a choice, not a choice to keep.
    if (layout.language.isEmpty())
        file.remove(QStringLiteral("language"));
    else
        file.setValue(QStringLiteral("language"), layout.language);
    file.setValue(QStringLiteral("notifyChanges"), layout.notifyChanges);
    file.endGroup();
    // sync writes at once, so status() reports a failed write and the function returns false.
    file.sync();
    return file.status() == QSettings::NoError;
}

QRect FitFrameOnScreen(const QRect& frame, const QRect& available, bool centre) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (centre) {
        fitted.moveCenter(available.center());
    } else {
        // The top-left is clamped so the whole rectangle stays inside: with an available area of
        // 1920×1040 at the origin, an 800×600 frame at (1800, 900) moves to (1120, 440).
        fitted.moveLeft(qBound(available.left(), fitted.left(), available.right() - fitted.width() + 1));
        fitted.moveTop(qBound(available.top(), fitted.top(), available.bottom() - fitted.height() + 1));
    }
    return fitted;
}

void FitWindowOnScreen(QWidget* window, bool centre) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame is known only once the window system has one; before, it is
    // taken as nothing, and the first show corrects the place.
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const QRect fitted =
        FitFrameOnScreen(QRect(window->frameGeometry().topLeft(), window->size() + frameExtra),
                         screen->availableGeometry(), centre);
    // resize takes the size without the frame, so the extra measured above is subtracted again.
    window->resize(fitted.size() - frameExtra);
    window->move(fitted.topLeft());
}
