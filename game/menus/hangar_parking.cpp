// The hangar's parking rules: see hangar_parking.h.
#include "menus/hangar_parking.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The hall inside its walls (x -21..19, z -15..15), kept a hand's width off them.
const FloorBox kHall{-20.7f, 18.7f, -14.7f, 14.7f};
// The office corner behind its partition, the lockers, the shelves and the workbench.
const FloorBox kObstacles[] = {
    {-21, -12.3f, 3, 15},
    {-20.8f, -20.2f, -6, 2},
    {18.2f, 18.9f, -10, 10},
    {5, 15, -14.6f, -13.6f},
};
const WalkerStop kWalkerRound[kWalkerStops] = {
    {12, -8, 6}, {12, 0, 6}, {17.5f, 12.5f, 0.5f}, {-11.5f, 12.5f, 0.5f}, {-11.5f, -13.5f, 0.5f},
};

// The spot the hangar shows first: in front of the office, turned 40 degrees.
constexpr HangarParking kFavourite{-3, 7.5f, 40};
// The search: turns every 10 degrees, spots every half unit.
constexpr int kTurnStep = 10;
constexpr float kSpotStep = 0.5f;

struct Point {
    float x, z;
};

// A box's corners in order round it, moved from the helicopter's axes onto the floor.
void PlacedCorners(const FloorBox& box, const HangarParking& p, Point out[4]) {
    const float a = p.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const Point local[4] = {{box.x0, box.z0}, {box.x1, box.z0}, {box.x1, box.z1}, {box.x0, box.z1}};
    for (int i = 0; i < 4; ++i)
        out[i] = {p.x + local[i].x * c + local[i].z * s, p.z - local[i].x * s + local[i].z * c};
}

bool InsideHall(const Point corners[4]) {
    for (int i = 0; i < 4; ++i)
        if (corners[i].x < kHall.x0 || corners[i].x > kHall.x1 || corners[i].z < kHall.z0 || corners[i].z > kHall.z1)
            return false;
    return true;
}

// Separating axes: the obstacle's two and the turned box's two edge normals.
bool Overlaps(const Point corners[4], const FloorBox& o) {
    const Point box[4] = {{o.x0, o.z0}, {o.x1, o.z0}, {o.x1, o.z1}, {o.x0, o.z1}};
    const Point axes[4] = {{1, 0},
                           {0, 1},
                           {corners[1].z - corners[0].z, corners[0].x - corners[1].x},
                           {corners[2].z - corners[1].z, corners[1].x - corners[2].x}};
    for (const Point& axis : axes) {
        float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const float pa = corners[i].x * axis.x + corners[i].z * axis.z;
            const float pb = box[i].x * axis.x + box[i].z * axis.z;
            a0 = std::min(a0, pa), a1 = std::max(a1, pa), b0 = std::min(b0, pb), b1 = std::max(b1, pb);
        }
        if (a1 <= b0 || b1 <= a0)
            return false;
    }
    return true;
}

// How far a floor point lies from the parked box (0 inside it).
float DistanceFromBox(const FloorBox& box, const HangarParking& p, float x, float z) {
    const float a = p.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const float dx = x - p.x, dz = z - p.z;
    const float lx = dx * c - dz * s, lz = dx * s + dz * c;
    const float ex = std::max({box.x0 - lx, 0.0f, lx - box.x1}), ez = std::max({box.z0 - lz, 0.0f, lz - box.z1});
    return std::hypot(ex, ez);
}

float Preference(const HangarParking& p) {
    const float turn = std::fabs(std::remainder(p.yaw - kFavourite.yaw, 360.0f));
    return std::hypot(p.x - kFavourite.x, p.z - kFavourite.z) + 0.05f * turn;
}

}  // namespace

const WalkerStop& HangarWalkerStop(int i) { return kWalkerRound[std::clamp(i, 0, kWalkerStops - 1)]; }
const FloorBox& HangarHall() { return kHall; }
int HangarObstacleCount() { return static_cast<int>(std::size(kObstacles)); }
const FloorBox& HangarObstacle(int i) { return kObstacles[std::clamp(i, 0, HangarObstacleCount() - 1)]; }
int HangarPersonPlaceCount() { return kWalkerStops; }

PersonPlace HangarPersonPlace(int i) {
    const WalkerStop& stop = HangarWalkerStop(i);
    return {stop.x, stop.z, stop.rad + kPersonHalfWidth};
}

void MechanicBesideDoor(const FloorBox& hull, float& doorX, float& doorZ) {
    // Out through the nearer side of the hull.
    const float middle = (hull.x0 + hull.x1) / 2;
    doorX = doorX < middle ? std::min(doorX, hull.x0) - kMechanicClearance
                           : std::max(doorX, hull.x1) + kMechanicClearance;
    doorZ = std::clamp(doorZ, hull.z0, hull.z1);
}

bool ParkedClear(const FloorBox& hull, const FloorBox& whole, const HangarParking& parking) {
    Point corners[4];
    PlacedCorners(whole, parking, corners);
    if (!InsideHall(corners))
        return false;
    for (const FloorBox& obstacle : kObstacles)
        if (Overlaps(corners, obstacle))
            return false;
    for (int i = 0; i < HangarPersonPlaceCount(); ++i) {
        const PersonPlace place = HangarPersonPlace(i);
        if (DistanceFromBox(hull, parking, place.x, place.z) < place.radius)
            return false;
    }
    return true;
}

HangarParking ParkHelicopter(const FloorBox& hull, const FloorBox& whole) {
    if (ParkedClear(hull, whole, kFavourite))
        return kFavourite;
    // Spots on a grid through the favourite one, over the whole hall.
    const int reach = static_cast<int>((kHall.x1 - kHall.x0) / kSpotStep);
    HangarParking best = kFavourite;
    float bestPreference = 1e30f;
    for (int turn = 0; turn < 360; turn += kTurnStep)
        for (int i = -reach; i <= reach; ++i)
            for (int k = -reach; k <= reach; ++k) {
                const HangarParking spot{kFavourite.x + kSpotStep * static_cast<float>(i),
                                         kFavourite.z + kSpotStep * static_cast<float>(k), static_cast<float>(turn)};
                const float preference = Preference(spot);
                if (preference < bestPreference && ParkedClear(hull, whole, spot)) {
                    best = spot;
                    bestPreference = preference;
                }
            }
    return best;
}
