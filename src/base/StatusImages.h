#pragma once

#include <QIcon>

#include "base/StatusKinds.h"

const QIcon& StatusIcon(int index);

// Shown instead of the status image while a command or a refresh of that server
// waits for the provider: an amber clock face.
const QIcon& BusyIcon();
