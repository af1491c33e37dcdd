// Every shader program the game loads, as (handle, fragment file): the
// registry's rows and the deferred lights' three.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "world/postprocess.h"
#include "world/shader_registry.h"

namespace koravel_test {

inline std::vector<std::pair<unsigned int*, std::string>> AllPrograms() {
    size_t count = 0;
    const ShaderProgramRow* rows = ShaderPrograms(&count);
    std::vector<std::pair<unsigned int*, std::string>> all;
    for (size_t i = 0; i < count; ++i)
        all.emplace_back(rows[i].program, rows[i].frag);
    all.emplace_back(&fx_normal, "shader/normal.frag");
    all.emplace_back(&fx_terrain_normal, "shader/terrainnormal.frag");
    all.emplace_back(&fx_deferred_light_point, "shader/deferred_light_point.frag");
    return all;
}

}  // namespace koravel_test
