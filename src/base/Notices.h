#pragma once

#include <functional>

#include <QString>

// Posts a notice (status bar and tray balloon, title "提示") from any thread and
// returns once it is shown, so notices keep the order in which they were posted.
void PostNotice(const QString& text);

// Where notices go: the window installs its notice routine here at creation and
// removes it (an empty function) when it goes away. Without a sink a notice is
// dropped. User-interface thread only.
using NoticeSink = std::function<void(const QString& text)>;
void SetNoticeSink(NoticeSink sink);
