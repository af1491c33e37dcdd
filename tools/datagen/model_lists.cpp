// The model lists: "data/model_global.txt" (read once at boot; its slots stay
// loaded) and "gfx/maps/map01/model.txt" (read at every level start of map 01).
//
// Slots by owner: buildings and objects 1..15, sling loads 40..43 and the
// hangar 100..102 are building models; trees are m_model 6..9 (6 + kind);
// people are actor sources 0..21 and the walkers' vehicles 22..26; the 30
// animations keep their ids; ships are ship slots 0..2.
#include <cstdio>
#include <string>

#include "datagen.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "models_buildings.h"

namespace datagen {

namespace {

std::string Line(const char* keyword, int slot, const std::string& path) {
    return std::string(keyword) + " " + std::to_string(slot) + " " + path + "\n";
}

std::string Numbers(const char* keyword, std::initializer_list<float> values) {
    std::string line = keyword;
    char number[32];
    for (float v : values) {
        snprintf(number, sizeof number, " %.2f", double(v));
        line += number;
    }
    return line + "\n";
}

// Models that every map shares: the hangar, the people and their animations,
// the sling loads and the small props.
std::string GlobalList() {
    std::string list;
    list += Line("#b_model", kSlotHangarShell, "models/hangar/hangar.ms3d");
    list += Line("#b_model", kSlotHangarInterior, "models/hangar/interior.ms3d");
    list += Line("#b_model", kSlotHangarShadow, "models/hangar/hangar_shadow.ms3d");
    for (const BuildingModel& load : SlingLoads())
        list += Line("#b_model", load.slot, load.path);
    char path[64];
    for (int slot = 0; slot <= 21; ++slot) {
        snprintf(path, sizeof path, "models/people/person%02d.ms3d", slot);
        list += Line("#s_actor", slot, path);
    }
    for (int slot = 22; slot <= 26; ++slot) {
        snprintf(path, sizeof path, "models/walkers/vehicle%02d.ms3d", slot);
        list += Line("#s_actor", slot, path);
    }
    for (int id = 0; id < 30; ++id) {
        snprintf(path, sizeof path, "models/animations/anim%02d.ms3d", id);
        list += Line("#s_animation", id, path);
    }
    return list;
}

// Map 01: its buildings with their levels of detail, its trees, its ships,
// the base zone and the base pad's lights.
std::string Map01List(const Context& context) {
    using namespace map01;
    std::string list = "#SetLOD 1\n";
    for (const BuildingModel& model : WorldBuildings())
        list += Line("#b_model", model.slot, model.path);
    const char* const trees[] = {"conifer", "broadleaf", "palm", "birch"};
    for (int kind = 0; kind < 4; ++kind)
        list += Line("#m_model", 6 + kind, std::string("models/trees/") + trees[kind] + ".ms3d");
    const char* const ships[] = {"models/ships/motorboat", "models/ships/fishingboat", "models/ships/ferry"};
    for (int slot = 0; slot < 3; ++slot)
        list += Line("#s_model", slot, ships[slot]);
    const float pad = IslandHeights(context.small).At(kBasePadX, kBasePadZ) + 0.5f;
    list += Numbers("#workstation", {kBasePadX, pad, kBasePadZ, 25});
    // Four lights on the pad's corners, as the edge lights of the pad model stand.
    const float corners[4][2] = {{-10.3f, 0}, {0, 10.3f}, {10.3f, 0}, {0, -10.3f}};
    for (int n = 0; n < 4; ++n)
        list += "#helipad_light " + std::to_string(n) +
                Numbers("", {kBasePadX + corners[n][0], pad, kBasePadZ + corners[n][1], 1});
    return list;
}

void WriteModelLists(const Context& context) {
    WriteFile(OutputPath(context, "data/model_global.txt"), GlobalList());
    WriteFile(OutputPath(context, "gfx/maps/map01/model.txt"), Map01List(context));
}

}  // namespace

}  // namespace datagen

DATAGEN_STAGE(model_lists, datagen::WriteModelLists);
