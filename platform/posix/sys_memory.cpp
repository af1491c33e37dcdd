#include "sys_memory.h"

#include <malloc.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

const char kHugePagesTunable[] = "glibc.malloc.hugetlb";

}  // namespace

std::string Sys_TunablesAskingForHugePages(const char* current) {
    const std::string ask = std::string(kHugePagesTunable) + "=1";
    if (!current || !*current)
        return ask;
    if (strstr(current, kHugePagesTunable))
        return std::string();
    return std::string(current) + ":" + ask;
}

void Sys_RestartAskingForHugePages(char** argv) {
    // With raised privileges the C library drops GLIBC_TUNABLES, so the
    // restarted program would find it missing and restart again.
    if (getauxval(AT_SECURE))
        return;
    const char* current = getenv("GLIBC_TUNABLES");
    const std::string before = current ? current : "";
    const std::string tunables = Sys_TunablesAskingForHugePages(current);
    if (tunables.empty())
        return;
    // The program's own path rather than /proc/self/exe, whose name the
    // process would take (ps, pgrep and the window list show it).
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return;
    self[length] = 0;
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    execv(self, argv);
    // No restart: leave the environment as it was for whatever this starts.
    if (current)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

void Sys_ReturnFreeMemory() { malloc_trim(0); }
