// Koravel: the whole game lives in the game library; this is its way in.
#include "shell/shell.h"
#include "sys_memory.h"

int main(int argc, char** argv) {
    Sys_RestartAskingForHugePages(argv);
    GameMain(argc, argv);
}
