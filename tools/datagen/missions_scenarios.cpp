// Short missions round map 01's base for the game's scenario tests, one for
// each way a mission part can finish (reach, land, hook, carry, set down,
// fill, put out, sink, hoist), all within a few hundred units of the
// helipad (the bucket's water, the woods it puts out and the sink's deep
// water by the nearest sea, about two thousand units west), so a scripted
// flight ends one in a minute or two where the map's own missions lie
// farther off.
//
// They go to "scenarios/map01/<name>.txt" in the mission format, outside the
// folders the game reads: a scenario lays its runtime folder out with one of
// them in place of a map 01 mission whose helicopters suit it, so the
// player's map, its missions, their numbers and their unlock order stay as
// they are.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "datagen.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "mission_script.h"
#include "models_buildings.h"
#include "people_rig.h"

namespace datagen {
namespace map01 {

namespace {

constexpr float kCell = 25;  // a terrain cell of the game

struct Spot {
    float x, z;
};

// The first point, in rings outwards from `from`, that `good` accepts. The
// island's sea lies some two thousand units west of the base.
template <typename Good>
Spot NearestTo(Spot from, Good good) {
    if (!NearestInRings(from.x, from.z, kCell / 2, 6000, good))
        throw std::runtime_error("no such spot near map 01's base");
    return from;
}

constexpr Spot kPad = {kBasePadX, kBasePadZ};

// Water deeper than `depth` a cell all round: a bucket dips and a load sinks there.
Spot NearestWater(const HeightField& field, float depth) {
    return NearestTo(kPad, [&](float x, float z) {
        for (float dz = -kCell; dz <= kCell; dz += kCell)
            for (float dx = -kCell; dx <= kCell; dx += kCell)
                if (field.At(x + dx, z + dz) > -depth)
                    return false;
        return true;
    });
}

// The middle of a terrain cell the woods cover, with its four neighbours
// wooded too, nearest to `from`.
Spot NearestWoods(const HeightField& field, Spot from) {
    const Spot s = NearestTo(from, [&](float x, float z) {
        const float cx = (std::floor(x / kCell) + 0.5f) * kCell, cz = (std::floor(z / kCell) + 0.5f) * kCell;
        return Wooded(field, cx, cz) && Wooded(field, cx + kCell, cz) && Wooded(field, cx - kCell, cz) &&
               Wooded(field, cx, cz + kCell) && Wooded(field, cx, cz - kCell);
    });
    return {(std::floor(s.x / kCell) + 0.5f) * kCell, (std::floor(s.z / kCell) + 0.5f) * kCell};
}

// Beside the pad, clear of the helicopter standing on it, where a load waits.
constexpr Spot kLoadSpot = {kBasePadX + 30, kBasePadZ - 20};
// Open ground north of the pad, away from the hangar and the tower.
constexpr Spot kField = {kBasePadX, kBasePadZ - 150};

Script Begin(int parts, const char* monitor, int seconds = 600) {
    Script s;
    s.Line("#mission_time", {float(seconds)}).Line("#reputation", {10}).Weather(179.6f, 0, 0, 0);
    s.Line("#part_max", {float(parts)});
    s.Text("#text_monitor", monitor);
    return s;
}

void PlaceLoad(Script& s, int model, const HeightField& field) {
    s.Line("#object_max", {1});
    s.Load(0, model, kLoadSpot.x, field.At(kLoadSpot.x, kLoadSpot.z), kLoadSpot.z);
}

// Types 1 and 2: over the field north of the pad, then back onto the pad, engine off.
std::string ReachAndLand() {
    Script s = Begin(2, "Scenario. Fly over the field north of the pad, then land on the pad and stop the engine.");
    s.Part(0, kReach, kField.x, -1, kField.z, 30);
    s.Text("#text", "Fly over the field");
    s.Part(1, kLand, kBasePadX, -1, kBasePadZ, 20).Line("#target_point_type", {1});
    s.Text("#text", "Land on the pad|and stop the engine");
    s.Text("#mission_text_end", "Scenario complete");
    return s.Str();
}

// Types 3, 9 and 4: the crate beside the pad hooked, carried over the field and set down there.
std::string SlingLoad(const HeightField& field) {
    Script s = Begin(3, "Scenario. Hook the crate beside the pad, carry it over the field and set it down there.");
    PlaceLoad(s, kSlotCrate, field);
    s.Part(0, kHook, kLoadSpot.x, -1, kLoadSpot.z, 15).Line("#target_object_index", {0}).Line("#rope_len", {10});
    s.Text("#text", "Hook the crate");
    s.Part(1, kBringHooked, kField.x, -1, kField.z, 40).Line("#target_object_index", {0});
    s.Text("#text", "Carry it over the field");
    s.Part(2, kDeliver, kField.x, -1, kField.z, 20).Line("#target_object_index", {0}).Line("#remove_rope", {1});
    s.Text("#text", "Set it down");
    s.Text("#mission_text_end", "Scenario complete");
    return s.Str();
}

// Types 3, 5 and 6: the bucket hooked, filled in the nearest water, emptied
// on a fire in the woods nearest that water (the flight back to the woods by
// the base would only add another two thousand units).
std::string Bucket(const HeightField& field) {
    const Spot water = NearestWater(field, 6), woods = NearestWoods(field, water);
    Script s = Begin(3, "Scenario. Hook the bucket beside the pad, fill it in the sea and put out the fire.");
    s.Line("#fire_time_step", {600});
    PlaceLoad(s, kSlotFireBucket, field);
    s.Part(0, kHook, kLoadSpot.x, -1, kLoadSpot.z, 15).Line("#target_object_index", {0}).Line("#rope_len", {12});
    // The level start lights the fires of the first part only: the woods burn
    // from the start, and the fire part finds them burning.
    s.Line("#pole_fire_max", {1}).Line("#pole_fire_add", {0, std::floor(woods.x / kCell), std::floor(woods.z / kCell)});
    s.Text("#text", "Hook the bucket");
    s.Part(1, kFill, water.x, 0, water.z, 60).Line("#target_object_index", {0});
    s.Text("#text", "Dip the bucket");
    s.Part(2, kExtinguish, woods.x, -1, woods.z, 60).Line("#target_object_index", {0});
    s.Text("#text", "Drop the water|on the fire");
    s.Text("#mission_text_end", "Scenario complete");
    return s.Str();
}

// Types 3 and 10: the water tank hooked and dropped into the nearest deep water.
std::string Sink(const HeightField& field) {
    const Spot deep = NearestWater(field, 10);
    Script s = Begin(2, "Scenario. Hook the old tank beside the pad and drop it into the sea.");
    PlaceLoad(s, kSlotWaterTank, field);
    s.Part(0, kHook, kLoadSpot.x, -1, kLoadSpot.z, 15).Line("#target_object_index", {0}).Line("#rope_len", {12});
    s.Text("#text", "Hook the old tank");
    s.Part(1, kSink, deep.x, 0, deep.z, 60).Line("#target_object_index", {0}).Line("#remove_rope", {1});
    s.Text("#text", "Drop it into the sea");
    s.Text("#mission_text_end", "Scenario complete");
    return s.Str();
}

// Type 0: a hiker on the field north of the pad, hoisted aboard.
std::string Hoist() {
    Script s = Begin(1, "Scenario. Hoist the hiker on the field north of the pad.");
    s.Part(0, kHoist, kField.x, -1, kField.z, 12).Line("#rope_len", {15});
    s.Line("#actor_hero_index", {float(ActorSlot("lifeguard"))}).Line("#target_actor_action", {1});
    s.Line("#target_actor_max", {1})
        .Person(0, 0, ActorSlot("man1"), AnimationId("help"), kField.x, -1, kField.z, 1);
    s.Text("#text", "Hoist the hiker");
    s.Text("#mission_text_end", "Scenario complete");
    return s.Str();
}

// A failure: the field north of the pad to reach within a second, which no
// helicopter standing on the pad does.
std::string TimeOut() {
    Script s = Begin(1, "Scenario. Reach the field north of the pad within a second.", 1);
    s.Part(0, kReach, kField.x, -1, kField.z, 30);
    s.Text("#text", "Reach the field");
    s.Text("#mission_text_end", "Scenario complete");
    return s.Str();
}

void WriteScenarioMissions(const Context& context) {
    const HeightField& field = IslandHeights(context.small);
    const std::pair<const char*, std::string> missions[] = {
        {"reach_and_land", ReachAndLand()}, {"sling_load", SlingLoad(field)}, {"bucket", Bucket(field)},
        {"sink", Sink(field)},              {"hoist", Hoist()},                {"time_out", TimeOut()},
    };
    for (const auto& [name, text] : missions)
        WriteFile(OutputPath(context, std::string("scenarios/map01/") + name + ".txt"), text);
}

}  // namespace

}  // namespace map01
}  // namespace datagen

DATAGEN_STAGE(scenario_missions, datagen::map01::WriteScenarioMissions);
