// The benchmarks that run on the generated data start in the folder the build
// lays it out in: beside the program.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

inline void EnterProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return;
    path[n] = 0;
    std::string folder(path);
    folder.erase(folder.find_last_of('/'));
    if (chdir(folder.c_str()) != 0)
        fprintf(stderr, "cannot enter %s\n", folder.c_str());
}
