// The hangar parks each of the eight generated helicopters by its size: the
// whole of it, rotor blades included, on the hall's free floor, its hull clear
// of the places the hangar's walker goes to and of the mechanic, who stands a
// step out from its door.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/zav_matrix.h"
#include "menus/hangar_parking.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "test_support.h"

namespace {

struct Helicopter {
    std::string name;
    FloorBox hull, whole;
    float doorX = 0, doorZ = 0;
};

std::string TypeFile(int type, const char* file) {
    char path[256];
    snprintf(path, sizeof path, "%s/models/vehicles/vehicle%02d/%s", KORAVEL_RUNTIME_DIR, type, file);
    return path;
}

FloorBox BoxOf(const ZAV_Ms3d_model& model, float shiftZ) {
    return {model.m_boxMin[0], model.m_boxMax[0], model.m_boxMin[2] + shiftZ, model.m_boxMax[2] + shiftZ};
}

void Grow(FloorBox& box, const FloorBox& part) {
    box = {std::fmin(box.x0, part.x0), std::fmax(box.x1, part.x1), std::fmin(box.z0, part.z0),
           std::fmax(box.z1, part.z1)};
}

// The hull, the rotors shifted as the hangar draws them, and door 1.
Helicopter Load(int type) {
    Helicopter h;
    vehicles record{};
    const std::string ini = koravel_test::ReadBytes(TypeFile(type, "vehicle.ini"));
    ParseVehicleIni(ini.data(), ini.size(), &record);
    h.name = record.name;
    ZAV_Ms3d_model body, rotor1, rotor2;
    EXPECT_TRUE(body.BaseLoad(TypeFile(type, "vehicle.ms3d").c_str()));
    EXPECT_TRUE(rotor1.BaseLoad(TypeFile(type, "vehicle_add1.ms3d").c_str()));
    EXPECT_TRUE(rotor2.BaseLoad(TypeFile(type, "vehicle_add2.ms3d").c_str()));
    h.hull = h.whole = BoxOf(body, 0);
    Grow(h.whole, BoxOf(rotor1, record.rozmz1));
    Grow(h.whole, BoxOf(rotor2, record.rozmz2));
    const int door = body.FindJointByName("#door1");
    EXPECT_GE(door, 0);
    if (door >= 0) {
        dVector p(0, 0, 0, 1);
        ZAV_MatrixGetModelJointStaticPosition(&body, door, GetIdentityMatrix(), p);
        h.doorX = p.m_x;
        h.doorZ = p.m_z;
    }
    return h;
}

// A point of the helicopter's own axes on the floor, through the matrix the hangar builds.
dVector OnFloor(const HangarParking& p, float x, float z) {
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(p.x, 0, p.z, 1);
    m = dYawMatrix(p.yaw * 0.017453292f) * m;
    return m.TransformVector(dVector(x, 0, z, 1));
}

bool InBox(const FloorBox& b, float x, float z) { return x > b.x0 && x < b.x1 && z > b.z0 && z < b.z1; }

// Distance from a floor point to the parked hull, in the hull's own axes.
float FromHull(const Helicopter& h, const HangarParking& p, float x, float z) {
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(p.x, 0, p.z, 1);
    m = dYawMatrix(p.yaw * 0.017453292f) * m;
    const dVector local = m.UntransformVector(dVector(x, 0, z, 1));
    const float ex = std::fmax(std::fmax(h.hull.x0 - local.m_x, 0.0f), local.m_x - h.hull.x1);
    const float ez = std::fmax(std::fmax(h.hull.z0 - local.m_z, 0.0f), local.m_z - h.hull.z1);
    return std::hypot(ex, ez);
}

// The hall's walls, the office corner and the furniture as the hangar model has them.
const FloorBox kWalls{-21, 19, -15, 15};
const FloorBox kFurniture[] = {
    {-21, -12.3f, 3, 15},     // the office behind its partition
    {-20.8f, -20.2f, -6, 2},  // lockers
    {18.2f, 18.9f, -10, 10},  // shelves
    {5, 15, -14.6f, -13.6f},  // workbench
};

TEST(HangarParking, EveryHelicopterStandsWholeOnTheFreeFloorClearOfThePeople) {
    koravel_test::ResetMs3dModule();
    for (int type = 0; type < 8; ++type) {
        const Helicopter h = Load(type);
        SCOPED_TRACE(h.name);
        const HangarParking p = ParkHelicopter(h.hull, h.whole);
        EXPECT_TRUE(ParkedClear(h.hull, h.whole, p));
        // Its outline, sampled along every edge, stays inside the walls and out of the furniture.
        constexpr int kSteps = 40;
        const FloorBox& w = h.whole;
        for (int i = 0; i <= kSteps; ++i)
            for (int side = 0; side < 4; ++side) {
                const float t = float(i) / kSteps;
                const float along = side < 2 ? w.x0 + t * (w.x1 - w.x0) : w.z0 + t * (w.z1 - w.z0);
                const float x = side < 2 ? along : (side == 2 ? w.x0 : w.x1);
                const float z = side < 2 ? (side == 0 ? w.z0 : w.z1) : along;
                const dVector q = OnFloor(p, x, z);
                EXPECT_TRUE(InBox(kWalls, q.m_x, q.m_z)) << "through a wall at " << q.m_x << ", " << q.m_z;
                for (const FloorBox& f : kFurniture)
                    EXPECT_FALSE(InBox(f, q.m_x, q.m_z)) << "into furniture at " << q.m_x << ", " << q.m_z;
            }
        // The walker's stops, with his scatter and his width, keep off the hull.
        for (int i = 0; i < kWalkerStops; ++i) {
            const WalkerStop& stop = HangarWalkerStop(i);
            EXPECT_GE(FromHull(h, p, stop.x, stop.z), stop.rad + 0.5f) << "walker stop " << i;
        }
        // The mechanic stands outside the fuselage by his clearance, on the floor.
        float mx = h.doorX, mz = h.doorZ;
        MechanicBesideDoor(h.hull, mx, mz);
        const dVector mechanic = OnFloor(p, mx, mz);
        EXPECT_GE(FromHull(h, p, mechanic.m_x, mechanic.m_z), kMechanicClearance - 0.01f);
        EXPECT_TRUE(InBox(kWalls, mechanic.m_x, mechanic.m_z));
        for (const FloorBox& f : kFurniture)
            EXPECT_FALSE(InBox(f, mechanic.m_x, mechanic.m_z));
    }
}

TEST(HangarParking, ASmallHelicopterKeepsTheSpotInFrontOfTheOffice) {
    const FloorBox hull{-1, 1, -4, 2};
    const HangarParking p = ParkHelicopter(hull, {-3, 3, -4, 3});
    EXPECT_FLOAT_EQ(p.x, -3);
    EXPECT_FLOAT_EQ(p.z, 7.5f);
    EXPECT_FLOAT_EQ(p.yaw, 40);
}

}  // namespace
