#include "base/UiThread.h"

#include <QCoreApplication>
#include <QThread>

#include "base/Workers.h"

bool OnUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RunOnUiThread(const std::function<void()>& step) {
    if (OnUiThread()) {
        step();
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app || ShuttingDown()) return;
    QMetaObject::invokeMethod(
        app,
        [&step] {
            if (!ShuttingDown()) step();
        },
        Qt::BlockingQueuedConnection);
}
