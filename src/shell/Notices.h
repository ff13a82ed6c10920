#pragma once

#include <QString>

// Posts a notice (status bar and tray balloon, title "提示") from any thread and
// returns once it is shown, so notices keep the order in which they were posted.
void PostNotice(const QString& text);
