#pragma once

// Whether a server runs, as the list tells it: by image in the window, by word
// where there are no images.

#include <QString>

// The status images of the server list: 0 running (green check), 1 not running
// (red cross), 2 no state given (blue question mark).
enum StatusImage { StatusRunning = 0, StatusStopped = 1, StatusUnknown = 2 };

// What a status image says, in the interface language ("运行中" ...).
QString StatusText(int image);
