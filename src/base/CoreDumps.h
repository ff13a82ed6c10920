#pragma once

// A core file holds the process's memory, and with it the account's password
// in the clear: both programs turn core dumps off first thing in main(). On
// Linux the process also stops being dumpable, which keeps other processes of
// the same user from attaching to it or reading its memory through /proc.
void DisableCoreDumps();
