// Koravel: the whole game lives in the game library; this is its way in.
#include "shell/shell.h"

int main(int argc, char** argv) { GameMain(argc, argv); }
