// Feeds arbitrary bytes to the "stats.txt" reader and checks that the values
// which pick a helicopter, a map and a mission name ones that exist.
#include <cstdint>
#include <cstdlib>

#include "missions/missions.h"
#include "shell/profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stats = statistics{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
    numheli = 0;
    level = 1;
    g_mission.m_num = 1;
    LoadStatsFromBytes(data, size);
    const bool valid = stats.maxheli >= 0 && stats.maxheli <= MAX_HELI_TYPE && numheli >= 0 &&
                       numheli <= stats.maxheli && level >= 1 && level <= MAX_LEVEL && stats.maxlevel >= 1 &&
                       stats.maxlevel <= MAX_LEVEL && stats.maxmission >= 1 && g_mission.m_num >= 1;
    if (!valid)
        abort();
    return 0;
}
