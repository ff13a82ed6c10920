#pragma once

#include <QString>

class TMain;

// Whether the auto-refresh timer is switched on.
extern bool AutoRefreshOn;

// Switches between on (timer armed with the spin edit's minutes) and off.
void ToggleAutoRefresh(TMain& window);
// A tick of the timer: refreshes everything, unless a credential is missing or
// the refresh the previous tick started is still running.
void AutoRefreshTick(TMain& window);
// The interval for a spin-edit text: whole minutes, 10 when it is no integer.
int AutoRefreshMinutes(const QString& spinText);
