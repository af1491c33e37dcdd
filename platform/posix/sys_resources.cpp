#include "sys_resources.h"

// Weak, so that a generated table linked into the program takes its place.
__attribute__((weak)) const Sys_BinResource* Sys_BinResourceTable(int& count) {
    count = 0;
    return nullptr;
}

const Sys_BinResource* Sys_FindBinResource(int id) {
    int count = 0;
    const Sys_BinResource* table = Sys_BinResourceTable(count);
    for (int i = 0; i < count; ++i)
        if (table[i].id == id)
            return &table[i];
    return nullptr;
}
