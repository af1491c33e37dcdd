// The mission scripts the build generates, "data/eng/mapNN/missionM.txt",
// sorted; empty when the generated data is missing.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace koravel_test {

inline std::vector<std::string> GeneratedScripts() {
    std::vector<std::string> scripts;
    const std::string root = std::string(KORAVEL_RUNTIME_DIR) + "/data/eng";
    DIR* maps = opendir(root.c_str());
    if (!maps)
        return scripts;
    while (dirent* map = readdir(maps)) {
        if (std::string(map->d_name).rfind("map", 0) != 0)
            continue;
        for (int n = 1;; ++n) {
            const std::string path = root + "/" + map->d_name + "/mission" + std::to_string(n) + ".txt";
            if (!FileExists(path))
                break;
            scripts.push_back(path);
        }
    }
    closedir(maps);
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// The short missions round map 01's base that the scenario tests fly in place
// of the map's own, "scenarios/map01/NAME.txt", sorted.
inline std::vector<std::string> ScenarioScripts() {
    std::vector<std::string> scripts;
    const std::string folder = std::string(KORAVEL_RUNTIME_DIR) + "/scenarios/map01";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return scripts;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
            scripts.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

}  // namespace koravel_test
