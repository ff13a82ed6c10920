#include "app/Startup.h"
#include "base/CoreDumps.h"

int main(int argc, char* argv[]) {
    DisableCoreDumps();  // the window holds the account's password in memory
    return RunQuorvane(argc, argv);
}
