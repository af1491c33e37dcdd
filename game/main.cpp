// Koravel start-up. The game shell is not built yet: for now the program checks
// the engine's services on this machine and says what it found.
#include <cstdio>

#include "zav.h"
#include "zav_fps.h"

int main(int argc, char** argv) {
    if (!ZAV_InitFPS()) {
        fprintf(stderr, "Error: no high-resolution timer\n");
        return 0;
    }
    char os[ZAV_OS_NAME_SIZE];
    char cpu[ZAV_PROCESSOR_NAME_SIZE] = "Unknown";
    ZAV_GetOSName(os);
    ZAV_GetProcessorName(cpu);
    char userFolder[ZAV_MAX_PATH] = "";
    ZAV_GetSystemPath(userFolder);
    printf("Koravel\n%s\n%s\nPer-user folder: %s/Koravel\n", os, cpu, userFolder);
    printf("The game itself is not playable yet: this build holds the engine's foundation.\n");
    return 0;
}
