#include "base/Notices.h"

#include <utility>

#include "base/UiThread.h"
#include "base/Workers.h"

namespace {
// Read and written on the user-interface thread only.
NoticeSink& Sink() {
    static NoticeSink sink;
    return sink;
}
}  // namespace

void SetNoticeSink(NoticeSink sink) { Sink() = std::move(sink); }

void PostNotice(const QString& text) {
    RunOnUiThread([&text] {
        // Once the window is closing, nothing more is shown on it.
        if (Sink() && !ShuttingDown()) Sink()(text);
    });
}
