// The walkers of map 01: people strolling on the harbour quay and round the
// town square, cars driving the town's loop road and a van and a truck on
// the road out to the hospital. Their paths hang off three anchor points of
// the map, so the town and harbour of the map and these paths move together.
#include "walkers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datagen.h"

namespace datagen {

namespace {

// Anchor points of map 01 in world units (x, z; the map is 12500 across).
struct Spot {
    float x, z;
};
// The middle of the harbour quay's edge; the quay runs east to west, the water lies south (+z).
constexpr Spot kHarbour{6250, 8250};
// The centre of the town square.
constexpr Spot kTown{6250, 7700};
// The hospital's entrance.
constexpr Spot kHospital{6750, 7300};
// Walkers start this high and take the ground's height from their first ray
// down, so the paths need not know the terrain.
constexpr float kStartHeight = 150;

// Animation ids used at the points.
enum { kStay = 0, kWork = 7, kStay2 = 12, kPhoneTalk = 14, kStroll = 16 };

Spot Offset(Spot s, float dx, float dz) {
    return {s.x + dx, s.z + dz};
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

// A road driven out along the spots on one lane and back on the other: a ring
// of two lanes `lane` apart (keeping to the right).
std::vector<Spot> OutAndBack(const std::vector<Spot>& road, float lane) {
    auto side = [&](size_t i, float offset) {
        const Spot a = road[i > 0 ? i - 1 : i], b = road[i + 1 < road.size() ? i + 1 : i];
        const float dx = b.x - a.x, dz = b.z - a.z, length = std::sqrt(dx * dx + dz * dz);
        // Right of the direction of travel (x grows to the east, z to the south).
        return Offset(road[i], -dz / length * offset, dx / length * offset);
    };
    std::vector<Spot> ring;
    for (size_t i = 0; i < road.size(); ++i)
        ring.push_back(side(i, lane * 0.5f));
    for (size_t i = road.size(); i-- > 0;)
        ring.push_back(side(i, -lane * 0.5f));
    return ring;
}

// Spots every `step` units along the polyline, its corners included.
std::vector<Spot> Along(const std::vector<Spot>& corners, float step, bool closed) {
    std::vector<Spot> spots;
    const size_t legs = closed ? corners.size() : corners.size() - 1;
    for (size_t i = 0; i < legs; ++i) {
        const Spot a = corners[i], b = corners[(i + 1) % corners.size()];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        const int parts = std::max(1, static_cast<int>(length / step));
        for (int k = 0; k < parts; ++k)
            spots.push_back({a.x + (b.x - a.x) * k / parts, a.z + (b.z - a.z) * k / parts});
    }
    if (!closed)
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

// A stroll along the quay's edge and back a little inland; they stop to look
// at the water, talk on the phone, or (at the ends) busy themselves.
WalkerProgram QuayWalker(int actor, int walk, float inland) {
    std::vector<Spot> spots;
    for (int i = -2; i <= 2; ++i)
        spots.push_back(Offset(kHarbour, 75.0f * i, -6 - inland));
    for (int i = 1; i >= -1; --i)
        spots.push_back(Offset(kHarbour, 75.0f * i, -14 - inland));
    std::vector<WalkerPoint> points = Ring(spots, 3, 30, 20);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].animations = {{true, kStay, 8000}, {true, kStay2, 6000}, {false, kPhoneTalk, 0}};
        if (i == 0 || i == 4)
            points[i].animations.push_back({true, kWork, 10000});
    }
    return Pedestrian(actor, walk, std::move(points));
}

// Round the town square, in its own direction and pace.
WalkerProgram SquareWalker(int actor, int walk, float radius, bool clockwise) {
    std::vector<Spot> spots;
    for (int i = 0; i < 8; ++i) {
        const float a = (clockwise ? -1.0f : 1.0f) * 6.2831853f * i / 8;
        spots.push_back(Offset(kTown, std::cos(a) * radius, std::sin(a) * radius));
    }
    std::vector<WalkerPoint> points = Ring(spots, 2.5f, 20, 15);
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

}  // namespace

std::vector<WalkerProgram> Map01Walkers() {
    // The town's loop road: along the harbour front, up the east street, across
    // the top of the town and down the west street.
    const std::vector<Spot> loop = Along(
        {Offset(kHarbour, -140, -45), Offset(kHarbour, 140, -45), Offset(kTown, 140, -30), Offset(kTown, -140, -30)},
        60, true);
    std::vector<Spot> loopInner, loopOuter;
    // Two lanes round the loop, driven in opposite directions.
    for (const Spot& s : loop) {
        const float dx = s.x - kTown.x, dz = s.z - (kTown.z + kHarbour.z) * 0.5f;
        const float length = std::hypot(dx, dz);
        loopOuter.push_back(Offset(s, dx / length * 2, dz / length * 2));
        loopInner.push_back(Offset(s, -dx / length * 2, -dz / length * 2));
    }
    std::vector<Spot> loopBack(loopInner.rbegin(), loopInner.rend());
    const std::vector<Spot> hospitalRoad = OutAndBack(
        Along({Offset(kTown, 140, -30), Offset(kTown, 300, -180), Offset(kHospital, -40, 25), Offset(kHospital, 0, 15)},
              60, false),
        4);

    // The truck shares the outer lane, half a loop ahead of the car there.
    const size_t half = loopOuter.size() / 2;
    std::vector<Spot> truckLane(loopOuter.begin() + static_cast<long>(half), loopOuter.end());
    truckLane.insert(truckLane.end(), loopOuter.begin(), loopOuter.begin() + static_cast<long>(half));

    std::vector<WalkerProgram> walkers = {
        QuayWalker(11, 2, 0),  // the beach lifeguard
        QuayWalker(7, kStroll, 3),
        QuayWalker(5, 2, 5),
        QuayWalker(9, kStroll, 8),
        SquareWalker(4, 2, 22, false),
        SquareWalker(8, kStroll, 26, true),
        SquareWalker(6, 2, 18, true),
        Vehicle(23, loopOuter),
        Vehicle(24, loopBack),
        Vehicle(25, hospitalRoad),
        Vehicle(26, truckLane),
    };
    StopAt(walkers[9], hospitalRoad.size() / 2 - 1, 60, 8000);    // the van waits at the hospital
    StopAt(walkers[10], loopOuter.size() - half + 2, 50, 15000);  // the truck unloads on the harbour front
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
