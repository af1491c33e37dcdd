// How the C library's allocator takes memory from the system.
//
// On a software GL driver, start-up is mostly spent touching fresh memory:
// every texture, vertex buffer and render target is zero-filled or copied
// into pages the kernel hands out one 4 KiB page fault at a time. The
// allocator can ask for transparent huge pages instead (2 MiB a fault), but
// only through GLIBC_TUNABLES, which it reads as the program starts.
#pragma once

#include <string>

// The GLIBC_TUNABLES text that also asks for huge pages, given the one in
// force (null when unset); empty when nothing needs to change, because the
// text already says what to do with huge pages, either way.
std::string Sys_TunablesAskingForHugePages(const char* current);

// Starts this program over, the same arguments and the tunable added, unless
// the environment already settles it or the program runs with raised
// privileges (where the C library ignores the tunables). Call it first thing
// in main, before any thread or window exists. Returns only when no restart
// was needed or the restart failed; the program then goes on as it is.
void Sys_RestartAskingForHugePages(char** argv);

// Hands the allocator's free pages back to the system. Loading leaves
// behind the scratch of its decoding and building: freed, but still held
// by the process until the allocator returns it. Takes a few milliseconds.
void Sys_ReturnFreeMemory();
