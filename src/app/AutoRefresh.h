#pragma once

#include <QString>

class QAction;
class QSpinBox;
class QTimer;

// The main window's controls that the switch works: its menu entry (N5), the
// spin edit of minutes and the timer.
struct AutoRefreshControls {
    QAction* entry = nullptr;
    QSpinBox* minutes = nullptr;
    QTimer* timer = nullptr;
};

// Whether the auto-refresh timer is switched on.
extern bool AutoRefreshOn;

// Switches between on (timer armed with the spin edit's minutes) and off.
void ToggleAutoRefresh(const AutoRefreshControls& controls);
// A tick of the timer: refreshes everything, unless a credential is missing or
// the refresh the previous tick started is still running.
void AutoRefreshTick();
// Whether the refresh a tick started has yet to end. Its end comes as a queued
// call, a moment after its worker stops.
bool AutoRefreshTickRunning();
// The interval for a spin-edit text: whole minutes, 10 when it is no integer.
int AutoRefreshMinutes(const QString& spinText);
