#include "base/CoreDumps.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

void DisableCoreDumps() {
#ifndef _WIN32
    // Hard limit too, so nothing later in the process raises it again.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef __linux__
    // A core_pattern that pipes to a crash collector ignores RLIMIT_CORE;
    // a process that is not dumpable is never dumped. Sanitizers that stop the
    // world (LeakSanitizer) make the process dumpable for that moment themselves.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}
