// The line log and the on-screen console; language texts and whole text files.
#include "main.h"

#include <cstdio>

// Until the per-user folder exists the log has nowhere to go: lines go to
// standard error so that nothing is lost.
int AddToLog(const char* logtext) { return fprintf(stderr, "%s\n", logtext) >= 0; }
int AddToLog(const char* logtext, int ile) { return fprintf(stderr, "%s %d\n", logtext, ile) >= 0; }
int AddToLog(const char* logtext, float ile) { return fprintf(stderr, "%s %.3f\n", logtext, ile) >= 0; }
