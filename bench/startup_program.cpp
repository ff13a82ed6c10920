// The program as it starts (the same code as its main()), reporting its first
// painted window for the start-up benchmark and then the longest step of the
// user-interface thread in the two seconds after it.

#include "FirstPaint.h"
#include "app/Startup.h"

int main(int argc, char* argv[]) {
    return RunQuorvane(argc, argv,
                       [](QWidget& window) { FirstPaint::watch(window, FirstPaint::WatchSteps); });
}
