// The whole game as a player's first free flight meets it, for the benchmarks
// that time play: start-up as the program makes it (a fresh per-user folder,
// so the default settings and the window size start-up chooses), the hangar's
// free flight on map 1 started the way the hangar starts it, and the pilot
// boarded with the engine on. The profile screen, the menu and the hangar are
// left out: their frames are not what is timed.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "flight/flight.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "shell/daylight.h"
#include "shell/fade.h"
#include "shell/profiles.h"
#include "shell/shell.h"

namespace koravel_bench {

// A fresh per-user folder for this run (XDG_DATA_HOME); empty when none could be made.
inline std::string UseFreshUserFolder() {
    char pattern[] = "/tmp/koravel-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return {};
    setenv("XDG_DATA_HOME", pattern, 1);
    return pattern;
}

// The hangar's free-flight choice on map 1 as the hangar makes it (its clean-up
// gives the world its shadow casters back), then the level start as the menu
// runs it after the hangar (each frame sets its own projections). False when map 1 could not start.
inline bool StartFreeFlightOnMap1() {
    level = 1;
    numheli = 0;
    StartFreeFlight();
    if (!StartLevelFromMenu(kStartFreeFlight, 1))
        return false;
    PrepareFirstPlay();
    return g_helicopter.m_physic != nullptr;
}

// An ini.gam laid into the fresh per-user folder `folder` before start-up
// reads it. False when `settings` cannot be read or the copy not written.
inline bool LaySettingsFile(const std::string& folder, const std::string& settings) {
    std::ifstream in(settings, std::ios::binary);
    if (!in)
        return false;
    const std::string koravel = folder + "/Koravel";
    if (mkdir(koravel.c_str(), 0700) != 0)
        return false;
    std::ofstream out(koravel + "/ini.gam", std::ios::binary);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

// The pilot climbs aboard (what the boarding fade ends with) and starts the engine.
inline void BoardAndStartEngine() {
    GameFadeRunAction(GFA_HELI_IN, 0);
    player.enginestart = true;
}

// "VmRSS" or "VmHWM" of this process in KiB; -1 when not found.
inline long ProcStatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return atol(line.c_str() + prefix.size());
    return -1;
}

}  // namespace koravel_bench
