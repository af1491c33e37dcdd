// The model lists: "data/model_global.txt" (read once at boot; its slots stay
// loaded) and "gfx/maps/map01/model.txt" (read at every level start of map 01).
//
// Slots by owner: buildings and objects 1..15, sling loads 40..43 and the
// hangar 100..102 are building models; trees are m_model 6..9 (6 + kind, the
// map's forest);
// people are actor sources 0..21 and the walkers' vehicles 22..26; the 30
// animations keep their ids; ships are ship slots 0..2. Every file name comes
// from the header of the stage that writes the file, so the two cannot drift.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "datagen.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "models_buildings.h"
#include "models_vehicles.h"
#include "people_rig.h"
#include "trees.h"
#include "world_maps.h"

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
    for (int slot = 0; slot < kActorSources; ++slot)
        list += Line("#s_actor", slot, ActorModelPath(slot));
    for (int id = 0; id < kAnimations; ++id)
        list += Line("#s_animation", id, AnimationPath(id));
    return list;
}

}  // namespace

// A map's own list: its buildings with their levels of detail, its forest's
// trees, its ships, the base zone and the base pad's lights.
std::string MapModelList(const Forest& forest, GroundPoint pad, GroundPoint baseZone) {
    std::string list = "#SetLOD 1\n";
    for (const BuildingModel& model : WorldBuildings())
        list += Line("#b_model", model.slot, model.path);
    for (int kind = 0; kind < kTreeKinds; ++kind)
        list += Line("#m_model", kFirstTreeSlot + kind, TreeModelPath(forest[kind]));
    for (int slot = 0; slot < kShipTypes; ++slot)
        list += Line("#s_model", slot, ShipFolder(slot));
    // The base zone, where the action key takes the pilot back to the hangar,
    // lies by the hangar door, well clear of the pad and of the pilot's start
    // beside the helicopter: there the same press that boards the helicopter
    // would open the menu.
    list += Numbers("#workstation", {baseZone.x, baseZone.y, baseZone.z, kBaseZoneRadius});
    // Four lights on the pad's corners, as the edge lights of the pad model stand.
    const float corners[4][2] = {{-10.3f, 0}, {0, 10.3f}, {10.3f, 0}, {0, -10.3f}};
    for (int n = 0; n < 4; ++n)
        list += "#helipad_light " + std::to_string(n) + Numbers("", {pad.x + corners[n][0], pad.y, pad.z + corners[n][1], 1});
    return list;
}

namespace {

// Map 01's list, its base pad on the island's ground.
std::string Map01List(const Context& context) {
    using namespace map01;
    const HeightField& heights = IslandHeights(context.small);
    return MapModelList(MapForest(1), {kBasePadX, heights.At(kBasePadX, kBasePadZ) + 0.5f, kBasePadZ},
                        {kBaseZoneX, heights.At(kBaseZoneX, kBaseZoneZ), kBaseZoneZ});
}

void WriteModelLists(const Context& context) {
    WriteFile(OutputPath(context, "data/model_global.txt"), GlobalList());
    WriteFile(OutputPath(context, "gfx/maps/map01/model.txt"), Map01List(context));
}

}  // namespace

}  // namespace datagen

DATAGEN_STAGE(model_lists, datagen::WriteModelLists);
