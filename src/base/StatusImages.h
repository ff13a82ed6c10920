#pragma once

#include <QIcon>

// The status images of the server list: 0 running (green check), 1 not running
// (red cross), 2 no state given (blue question mark).
enum StatusImage { StatusRunning = 0, StatusStopped = 1, StatusUnknown = 2 };

const QIcon& StatusIcon(int index);

// Shown instead of the status image while a command or a refresh of that server
// waits for the provider: an amber clock face.
const QIcon& BusyIcon();
