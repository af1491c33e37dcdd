// Binary resources compiled into the program, found by number.
#pragma once

struct Sys_BinResource {
    int id;
    const unsigned char* data;
    int size;
};

// The program's table of resources. A program that embeds resources links a
// table generated at build time (cmake/BinResources.cmake); others have none.
const Sys_BinResource* Sys_BinResourceTable(int& count);

const Sys_BinResource* Sys_FindBinResource(int id);
