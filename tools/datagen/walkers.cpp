// The walkers of map 01: people strolling on the harbour quay and along the
// pavements of the town's main street, cars on the main street and the road
// out to the base, a van to the hospital and a truck to the harbour. Their
// paths are laid along the places and roads of the map's layout, so they
// walk on the quay and drive on the roads the map's pictures show.
#include "walkers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "datagen.h"
#include "map01_layout.h"
#include "people_rig.h"

namespace datagen {

namespace {

using namespace map01;

struct Spot {
    float x, z;
};
// Walkers start this high and take the ground's height from their first ray
// down, so the paths need not know the terrain.
constexpr float kStartHeight = 150;
// The road is 18 wide: vehicles keep to lanes 6 apart, and people walk on
// pavements about 21 apart, between the road's edge and the lamp posts.
constexpr float kLanes = 6;
constexpr float kPavements = 21;

int Animation(const char* name) {
    for (int id = 0; id < kAnimations; ++id)
        if (std::string(kAnimationNames[id]) == name)
            return id;
    return 0;
}
const int kStay = Animation("idle"), kWork = Animation("work"), kStay2 = Animation("idle2"),
          kPhoneTalk = Animation("phone_talk"), kStroll = Animation("walk2"), kWalk = Animation("walk");

Spot Offset(Spot s, float dx, float dz) {
    return {s.x + dx, s.z + dz};
}
Spot Between(RoadPoint a, RoadPoint b, float t) {
    return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
}
template <size_t N>
std::vector<Spot> Road(const RoadPoint (&points)[N]) {
    std::vector<Spot> spots;
    for (const RoadPoint& p : points)
        spots.push_back({p.x, p.z});
    return spots;
}

// A closed ring through the spots: each point's next is the following spot.
std::vector<WalkerPoint> Ring(const std::vector<Spot>& spots, float radius, int idle, int reverse) {
    std::vector<WalkerPoint> points;
    const int n = static_cast<int>(spots.size());
    for (int i = 0; i < n; ++i)
        points.push_back(
            {spots[i].x, kStartHeight, spots[i].z, radius, idle, idle > 0, reverse, (i + 1) % n, (i + n - 1) % n, {}});
    return points;
}

// A road driven out along the spots on one side and back on the other: a ring
// of two sides `width` apart (keeping to the right).
std::vector<Spot> OutAndBack(const std::vector<Spot>& road, float width) {
    auto side = [&](size_t i, float offset) {
        const Spot a = road[i > 0 ? i - 1 : i], b = road[i + 1 < road.size() ? i + 1 : i];
        const float dx = b.x - a.x, dz = b.z - a.z, length = std::sqrt(dx * dx + dz * dz);
        // Right of the direction of travel, y being up: (-dz, dx).
        return Offset(road[i], -dz / length * offset, dx / length * offset);
    };
    std::vector<Spot> ring;
    for (size_t i = 0; i < road.size(); ++i)
        ring.push_back(side(i, width * 0.5f));
    for (size_t i = road.size(); i-- > 0;)
        ring.push_back(side(i, -width * 0.5f));
    return ring;
}

// Spots every `step` units along the polyline, its corners included.
std::vector<Spot> Along(const std::vector<Spot>& corners, float step) {
    std::vector<Spot> spots;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Spot a = corners[i], b = corners[i + 1];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        const int parts = std::max(1, static_cast<int>(length / step));
        for (int k = 0; k < parts; ++k)
            spots.push_back({a.x + (b.x - a.x) * k / parts, a.z + (b.z - a.z) * k / parts});
    }
    spots.push_back(corners.back());
    return spots;
}

WalkerProgram Pedestrian(int actor, int walk, std::vector<WalkerPoint> points) {
    WalkerProgram program;
    program.actor = actor;
    program.walk = walk;
    program.y = kStartHeight;
    program.points = std::move(points);
    return program;
}

// A stroll along the quay: out near the sea edge (clear of the cranes' feet),
// back along the landward side of the deck; they stop to look at the water,
// talk on the phone, or (at the ends) busy themselves.
WalkerProgram QuayWalker(int actor, int walk, float inland) {
    std::vector<Spot> spots;
    const float margin = 40, step = (kQuayZ1 - kQuayZ0 - 2 * margin) / 4;
    for (int i = 0; i <= 4; ++i)
        spots.push_back({kQuayX - 13 - inland, kQuayZ0 + margin + step * i});
    for (int i = 3; i >= 1; --i)
        spots.push_back({kQuayX - 20 - inland, kQuayZ0 + margin + step * i});
    std::vector<WalkerPoint> points = Ring(spots, 3, 30, 20);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].animations = {{true, kStay, 8000}, {true, kStay2, 6000}, {false, kPhoneTalk, 0}};
        if (i == 0 || i == 4)
            points[i].animations.push_back({true, kWork, 10000});
    }
    return Pedestrian(actor, walk, std::move(points));
}

// Up one pavement of the main street and back down the other, round the
// crossroads at the town's middle; `from` and `to` are how far along the
// street's two legs the stroll turns.
WalkerProgram StreetWalker(int actor, int walk, float from, float to, float pavement) {
    const std::vector<Spot> street = {Between(kRoadTownMain[0], kRoadTownMain[1], from),
                                      {kRoadTownMain[1].x, kRoadTownMain[1].z},
                                      Between(kRoadTownMain[1], kRoadTownMain[2], to)};
    std::vector<WalkerPoint> points = Ring(OutAndBack(Along(street, 70), pavement), 2.5f, 20, 15);
    for (WalkerPoint& p : points)
        p.animations = {{true, kStay2, 7000}, {false, kPhoneTalk, 0}, {true, kStay, 5000}};
    return Pedestrian(actor, walk, std::move(points));
}

WalkerProgram Vehicle(int actor, const std::vector<Spot>& ring) {
    WalkerProgram program;
    program.actor = actor;
    program.y = kStartHeight;
    program.points = Ring(ring, 1.5f, 0, 0);
    return program;
}

// A stop where the first entry's delay is the longest wait (a vehicle waits 1 s up to it).
void StopAt(WalkerProgram& program, size_t point, int percent, int delay) {
    WalkerPoint& p = program.points[point % program.points.size()];
    p.idle = percent;
    p.animations = {{true, kStay, delay}};
}

int Actor(const char* name) {
    for (int slot = 0; slot < kActorSources; ++slot)
        if (std::string(kActorNames[slot]) == name)
            return slot;
    return 0;
}

}  // namespace

std::vector<WalkerProgram> Map01Walkers() {
    // The main street runs on to the harbour; the van's road leaves it at the crossroads.
    std::vector<Spot> streetToHarbour = Road(kRoadTownMain);
    const std::vector<Spot> harbourRoad = Road(kRoadTownToHarbour);
    streetToHarbour.insert(streetToHarbour.end(), harbourRoad.begin() + 1, harbourRoad.end());
    const std::vector<Spot> carLane = OutAndBack(Along(streetToHarbour, 60), kLanes);
    const std::vector<Spot> baseLane = OutAndBack(Along(Road(kRoadBaseToTown), 80), kLanes);
    const std::vector<Spot> hospitalLane = OutAndBack(Along(Road(kRoadTownToHospital), 60), kLanes);
    const std::vector<Spot> harbourLane = OutAndBack(Along(harbourRoad, 60), kLanes);

    std::vector<WalkerProgram> walkers = {
        QuayWalker(Actor("man1"), kWalk, 0),
        QuayWalker(Actor("man2"), kStroll, 1.5f),
        QuayWalker(Actor("woman2"), kWalk, 3),
        QuayWalker(Actor("mechanic"), kStroll, 2),
        StreetWalker(Actor("woman1"), kWalk, 0.4f, 0.5f, kPavements),
        StreetWalker(Actor("man3"), kStroll, 0.6f, 0.3f, kPavements + 1),
        StreetWalker(Actor("woman3"), kWalk, 0.2f, 0.7f, kPavements - 1),
        Vehicle(Actor("veh1"), carLane),
        Vehicle(Actor("veh2"), baseLane),
        Vehicle(Actor("veh3"), hospitalLane),
        Vehicle(Actor("veh4"), harbourLane),
    };
    StopAt(walkers[9], hospitalLane.size() / 2 - 1, 60, 8000);  // the van waits at the hospital
    StopAt(walkers[10], harbourLane.size() / 2 - 1, 50, 15000);  // the truck unloads at the harbour
    return walkers;
}

std::string Map01WalkerPath(int i) {
    return "data/program/map01/program" + std::to_string(i) + ".txt";
}

std::string WalkerProgramText(const WalkerProgram& program) {
    std::string text;
    char line[256];
    auto put = [&](int length) { text.append(line, static_cast<size_t>(std::max(0, length))); };
    put(snprintf(line, sizeof(line), "%s %d\n", "#actor_index    ", program.actor));
    put(snprintf(line, sizeof(line), "%s %d\n", "#actor_run      ", program.run));
    put(snprintf(line, sizeof(line), "%s %d\n", "#actor_walk     ", program.walk));
    put(snprintf(line, sizeof(line), "%s %f\n", "#actor_y        ", program.y));
    put(snprintf(line, sizeof(line), "%s %d\n", "#actor_raycast  ", program.raycast ? 1 : 0));
    put(snprintf(line, sizeof(line), "%s %d\n", "#actor_collision", program.collision ? 1 : 0));
    put(snprintf(line, sizeof(line), "\n%s %d\n", "#point_max", static_cast<int>(program.points.size())));
    for (size_t q = 0; q < program.points.size(); ++q) {
        const WalkerPoint& p = program.points[q];
        const int i = static_cast<int>(q);
        put(snprintf(line, sizeof(line), "\n%s %d %f\n", "#rad    ", i, p.radius));
        put(snprintf(line, sizeof(line), "%s %d %d\n", "#idle   ", i, p.idle));
        put(snprintf(line, sizeof(line), "%s %d %d\n", "#repeat ", i, p.repeat ? 1 : 0));
        put(snprintf(line, sizeof(line), "%s %d %d\n", "#reverse", i, p.reverse));
        put(snprintf(line, sizeof(line), "%s %d %d\n", "#next   ", i, p.next));
        put(snprintf(line, sizeof(line), "%s %d %d\n", "#prev   ", i, p.prev));
        put(snprintf(line, sizeof(line), "%s %d %f %f %f\n\n", "#posit  ", i, p.x, p.y, p.z));
        put(snprintf(line, sizeof(line), "%s %d %d\n", "#point_anim_max", i, static_cast<int>(p.animations.size())));
        for (size_t e = 0; e < p.animations.size(); ++e) {
            const WalkerAnimation& a = p.animations[e];
            const int entry = static_cast<int>(e);
            put(snprintf(line, sizeof(line), "\n%s %d %d %d\n", "#point_anim_data_loop ", i, entry, a.loop ? 1 : 0));
            put(snprintf(line, sizeof(line), "%s %d %d %d\n", "#point_anim_data_delay", i, entry, a.delay));
            put(snprintf(line, sizeof(line), "%s %d %d %d\n", "#point_anim_data_index", i, entry, a.index));
        }
    }
    // The game writes its programs in text mode: every line ends in CR LF.
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

namespace {

void WriteWalkers(const Context& context) {
    const std::vector<WalkerProgram> walkers = Map01Walkers();
    for (size_t i = 0; i < walkers.size(); ++i)
        WriteFile(OutputPath(context, Map01WalkerPath(static_cast<int>(i))), WalkerProgramText(walkers[i]));
}

}  // namespace

DATAGEN_STAGE(walkers, WriteWalkers);

}  // namespace datagen
