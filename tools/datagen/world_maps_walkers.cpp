// The walkers of maps 02 to 06: people strolling on the pavements of every
// road through the town and on the first harbour's quay, people about the
// base's terminal, and a car, a van or a truck driving out and back along
// every road. Paths follow the design's roads and places, so the walkers
// keep to the streets and quays the map's pictures show.
#include <algorithm>
#include <cmath>
#include <string>

#include "datagen.h"
#include "people_rig.h"
#include "walkers.h"
#include "world_maps.h"

namespace datagen {

namespace {

using maps::Spot;

constexpr float kStartHeight = 150;  // walkers take the ground's height from their first ray down
constexpr float kLanes = 6, kPavements = 21;

int NamedAnimation(const char* name) {
    for (int id = 0; id < kAnimations; ++id)
        if (std::string(kAnimationNames[id]) == name)
            return id;
    return 0;
}
int NamedActor(const char* name) {
    for (int slot = 0; slot < kActorSources; ++slot)
        if (std::string(kActorNames[slot]) == name)
            return slot;
    return 0;
}

// Spots every `step` units along the polyline, its corners included.
std::vector<Spot> Along(const std::vector<Spot>& corners, float step) {
    std::vector<Spot> spots;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Spot a = corners[i], b = corners[i + 1];
        const int parts = std::max(1, int(std::hypot(b.x - a.x, b.z - a.z) / step));
        for (int k = 0; k < parts; ++k)
            spots.push_back({a.x + (b.x - a.x) * k / parts, a.z + (b.z - a.z) * k / parts});
    }
    spots.push_back(corners.back());
    return spots;
}

// Out along one side of the line and back along the other, `width` apart, keeping right.
std::vector<Spot> OutAndBack(const std::vector<Spot>& line, float width) {
    auto side = [&](size_t i, float offset) {
        const Spot a = line[i > 0 ? i - 1 : i], b = line[i + 1 < line.size() ? i + 1 : i];
        const float dx = b.x - a.x, dz = b.z - a.z, length = std::hypot(dx, dz);
        return Spot{line[i].x - dz / length * offset, line[i].z + dx / length * offset};
    };
    std::vector<Spot> ring;
    for (size_t i = 0; i < line.size(); ++i)
        ring.push_back(side(i, width / 2));
    for (size_t i = line.size(); i-- > 0;)
        ring.push_back(side(i, -width / 2));
    return ring;
}

WalkerProgram Ring(int actor, int walk, const std::vector<Spot>& spots, float radius, int idle, int reverse,
                   const std::vector<WalkerAnimation>& animations) {
    WalkerProgram program;
    program.actor = actor;
    program.walk = walk;
    program.y = kStartHeight;
    const int n = int(spots.size());
    for (int i = 0; i < n; ++i)
        program.points.push_back({spots[i].x, kStartHeight, spots[i].z, radius, idle, idle > 0, reverse, (i + 1) % n,
                                  (i + n - 1) % n, animations});
    return program;
}

// The stretch of a road inside the town (corners clipped to the town's circle).
std::vector<Spot> InTown(const maps::MapDesign& d, const std::vector<Spot>& road) {
    std::vector<Spot> inside;
    for (const Spot& s : Along(road, 40))
        if (std::hypot(s.x - d.town.x, s.z - d.town.z) < d.town.radius * 0.85f)
            inside.push_back(s);
    return inside;
}

std::vector<WalkerProgram> Walkers(const maps::MapDesign& d) {
    const int stay = NamedAnimation("idle"), stay2 = NamedAnimation("idle2"), phone = NamedAnimation("phone_talk"),
              work = NamedAnimation("work"), walk = NamedAnimation("walk"), stroll = NamedAnimation("walk2");
    const std::vector<WalkerAnimation> chat = {{true, stay2, 7000}, {false, phone, 0}, {true, stay, 5000}};
    const char* const kPeople[] = {"woman1", "man3", "woman3", "man1", "woman2", "man2"};
    const char* const kVehicles[] = {"veh1", "veh2", "veh3", "veh4"};
    std::vector<WalkerProgram> walkers;
    int person = 0;
    for (const std::vector<Spot>& road : d.roads) {
        const std::vector<Spot> street = InTown(d, road);
        if (street.size() >= 3) {
            const bool even = person % 2 == 0;
            walkers.push_back(Ring(NamedActor(kPeople[person % 6]), even ? walk : stroll,
                                   OutAndBack(street, kPavements + float(person % 3 - 1)), 2.5f, 20, 15, chat));
            ++person;
        }
    }
    if (!d.ports.empty()) {
        const maps::Port& port = d.ports[0];
        for (int i = 0; i < 2; ++i) {
            std::vector<Spot> spots;
            for (float z = port.z0 + 40; z <= port.z1 - 40; z += (port.z1 - port.z0 - 80) / 4)
                spots.push_back({port.quayX - 13 - 2 * i, z});
            for (size_t k = spots.size() - 2; k >= 1; --k)
                spots.push_back({port.quayX - 20 - 2 * i, spots[k].z});
            std::vector<WalkerAnimation> quay = chat;
            quay.push_back({true, work, 10000});
            walkers.push_back(Ring(NamedActor(i ? "mechanic" : "man2"), i ? stroll : walk, spots, 3, 30, 20, quay));
        }
    }
    // People about the base: between the terminal's door and the pad.
    walkers.push_back(Ring(NamedActor("mechanic"), walk,
                           {{d.base.x - 40, d.base.z + 60}, {d.base.x + 40, d.base.z + 60},
                            {d.base.x + 60, d.base.z - 60}, {d.base.x - 60, d.base.z - 60}},
                           3, 40, 10, {{true, work, 9000}, {true, stay, 4000}}));
    for (size_t r = 0; r < d.roads.size(); ++r) {
        // A point every 70 units, fewer on the long country roads: a program holds at most 100.
        float length = 0;
        for (size_t i = 0; i + 1 < d.roads[r].size(); ++i)
            length += std::hypot(d.roads[r][i + 1].x - d.roads[r][i].x, d.roads[r][i + 1].z - d.roads[r][i].z);
        const std::vector<Spot> lane = OutAndBack(Along(d.roads[r], std::max(70.0f, length / 40)), kLanes);
        WalkerProgram car = Ring(NamedActor(kVehicles[r % 4]), 2, lane, 1.5f, 0, 0, {});
        // A wait at the far end, as a delivery does.
        WalkerPoint& end = car.points[car.points.size() / 2 - 1];
        end.idle = 50;
        end.animations = {{true, stay, 8000}};
        walkers.push_back(car);
    }
    return walkers;
}

}  // namespace

std::vector<WalkerProgram> MapWalkers(int map) {
    return map == 1 ? Map01Walkers() : Walkers(maps::Design(map));
}

std::string MapWalkerPath(int map, int i) {
    return "data/program/map0" + std::to_string(map) + "/program" + std::to_string(i) + ".txt";
}

namespace {

void WriteMapWalkers(const Context& context) {
    for (int map = maps::kFirstMap; map <= maps::kLastMap; ++map) {
        const std::vector<WalkerProgram> walkers = MapWalkers(map);
        for (size_t i = 0; i < walkers.size(); ++i)
            WriteFile(OutputPath(context, MapWalkerPath(map, int(i))), WalkerProgramText(walkers[i]));
    }
}

}  // namespace

DATAGEN_STAGE(map_walkers, WriteMapWalkers);

}  // namespace datagen
