#pragma once

// Settings that hold for the whole process, made once, first thing in main()
// (and in the benchmarks, which measure the program as it runs).
void ApplyProcessSettings();
