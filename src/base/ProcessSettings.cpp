#include "base/ProcessSettings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ApplyProcessSettings() {
#ifdef __GLIBC__
    // Every large buffer (4 MiB and more: a download as it grows) gets pages of
    // its own, handed back as soon as it is freed. Left to itself, glibc raises
    // that size after the first large buffer is freed and then puts such buffers
    // among the server rows; the holes they leave there stay resident after a
    // trim, so a large account kept up to a table's worth of memory more after a
    // refresh. Setting it at all also stops glibc from raising it later. Not
    // lower: the smaller buffers of a refresh come and go by the thousand, and
    // fresh pages for each made reading a large answer three times slower.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}
