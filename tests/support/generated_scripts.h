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

}  // namespace koravel_test
