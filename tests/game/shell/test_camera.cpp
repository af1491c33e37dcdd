// The orbit camera's eye on a headless Bullet world over a flat terrain grid,
// and its zoom keys; the cockpit camera in each generated helicopter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "angles.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "in_folder.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

const dVector kTarget(1000, 40, 1000, 1);
const float kDistance = 12;

float Distance(const dVector& a, const dVector& b) {
    const float dx = a.m_x - b.m_x, dy = a.m_y - b.m_y, dz = a.m_z - b.m_z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void SetTerrainHeight(float height) {
    for (auto& row : pole)
        for (poletko& cell : row)
            cell.y = height;
}

class OrbitCamera : public testing::Test {
protected:
    void SetUp() override { SetTerrainHeight(0); }
    void TearDown() override {
        for (auto& body : bodies_)
            physics_.world.removeRigidBody(body.get());
        SetTerrainHeight(0);
    }

    // A static box of half-size `half` at `centre`, with the given collision flags added.
    btRigidBody* AddBox(const btVector3& centre, float half, int flags = 0) {
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(half, half, half)));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
        info.m_startWorldTransform.setOrigin(centre);
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies_.back().get();
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        physics_.world.addRigidBody(body);
        return body;
    }

    koravel_test::PhysicWorld physics_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

TEST_F(OrbitCamera, InTheOpenTheEyeIsTheDistanceAwayAtEveryAngle) {
    const float angles[][2] = {{-90, 10}, {0, 0}, {45, 30}, {180, -20}, {270, 60}};
    for (const auto& a : angles) {
        const OrbitView view = OrbitCameraView(kTarget, kDistance, a[0], a[1], &physics_.world, nullptr);
        EXPECT_NEAR(Distance(view.eye, kTarget), kDistance, 1e-3) << a[0] << ", " << a[1];
        EXPECT_NEAR(view.eye.m_y, kTarget.m_y - kDistance * std::sin(a[1] * 0.017453292f), 1e-3);
    }
}

// The view turns the direction from the eye to the target into GL's "ahead",
// -z: first by the heading about y, then by the pitch about x.
void ExpectLooksAt(const OrbitView& view, const dVector& target, const char* where) {
    const float k = 0.017453292f;
    float x = target.m_x - view.eye.m_x, y = target.m_y - view.eye.m_y, z = target.m_z - view.eye.m_z;
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length, y /= length, z /= length;
    const float h = view.rotx * k, p = view.roty * k;
    const float x1 = x * std::cos(h) + z * std::sin(h), z1 = -x * std::sin(h) + z * std::cos(h);
    const float y2 = y * std::cos(p) - z1 * std::sin(p), z2 = y * std::sin(p) + z1 * std::cos(p);
    EXPECT_NEAR(x1, 0, 1e-2) << where;
    EXPECT_NEAR(y2, 0, 1e-2) << where;
    EXPECT_NEAR(z2, -1, 1e-2) << where;
}

TEST_F(OrbitCamera, LooksAtTheTarget) {
    const float angles[][2] = {{0, -30}, {90, 0}, {180, 20}, {-90, 45}, {30, -60}};
    for (const auto& a : angles) {
        const OrbitView view = OrbitCameraView(kTarget, kDistance, a[0], a[1], nullptr, nullptr);
        ExpectLooksAt(view, kTarget, (std::to_string(a[0]) + ", " + std::to_string(a[1])).c_str());
    }
}

// Pitched under a helicopter that stands or hovers low, the eye meets the
// ground: it stays as far off, on its heading, and looks at the helicopter,
// never ending under its belly.
TEST_F(OrbitCamera, AnEyePitchedUnderTheGroundClimbsTheOrbit) {
    struct Case {
        float targetY, heading, pitch, terrain;
    };
    const Case cases[] = {
        {2.1f, 0, 89, 0},      // standing on the ground, pitched all the way under
        {8, 90, 60, 0},        // hovering low: the eye would be under 5
        {34, 200, 75, 30},     // over high ground
        {41, -45, 89, 30},     // eleven over the ground, pitched under
    };
    for (const Case& c : cases) {
        SetTerrainHeight(c.terrain);
        const dVector target(kTarget.m_x, c.targetY, kTarget.m_z, 1);
        const OrbitView view = OrbitCameraView(target, kDistance, c.heading, c.pitch, nullptr, nullptr);
        const std::string where = "target " + std::to_string(c.targetY) + ", pitch " + std::to_string(c.pitch);
        EXPECT_NEAR(Distance(view.eye, target), kDistance, 1e-2) << where;
        EXPECT_GE(view.eye.m_y, std::max(5.0f, c.terrain + 1) - 1e-3f) << where;
        // Out on the heading's side, clear of a hull round the target.
        const float k = 0.017453292f;
        const float out = (view.eye.m_x - target.m_x) * std::sin(c.heading * k) +
                          (view.eye.m_z - target.m_z) * std::cos(c.heading * k);
        EXPECT_GT(out, kDistance / 2) << where;
        ExpectLooksAt(view, target, where.c_str());
    }
}

TEST_F(OrbitCamera, ABodyBetweenStopsTheEyeOneUnitShortOnTheTargetsSide) {
    // Heading 0, pitch 0: the eye lies on +z; the box's near face is at z + 5.
    AddBox(btVector3(kTarget.m_x, kTarget.m_y, kTarget.m_z + 7), 2);
    const OrbitView view = OrbitCameraView(kTarget, kDistance, 0, 0, &physics_.world, nullptr);
    EXPECT_NEAR(view.eye.m_z, kTarget.m_z + 4, 1e-3);
    EXPECT_NEAR(view.eye.m_x, kTarget.m_x, 1e-3);
    EXPECT_NEAR(view.eye.m_y, kTarget.m_y, 1e-3);
}

TEST_F(OrbitCamera, TheFlownBodyAndPassThroughBodiesDoNotStopTheEye) {
    btRigidBody* flown = AddBox(btVector3(kTarget.m_x, kTarget.m_y, kTarget.m_z + 3), 1);
    AddBox(btVector3(kTarget.m_x, kTarget.m_y, kTarget.m_z + 7), 1, 0x400);
    const OrbitView view = OrbitCameraView(kTarget, kDistance, 0, 0, &physics_.world, flown);
    EXPECT_NEAR(view.eye.m_z, kTarget.m_z + kDistance, 1e-3);
}

TEST_F(OrbitCamera, HeightRules) {
    struct Case {
        float targetY, pitch, terrain, eyeY;
    };
    const Case cases[] = {
        {8, 30, 0, 5},     // eye at 2 goes to 5
        {8, 30, 20, 5},    // ... even with the terrain higher there
        {26, 30, 30, 31},  // eye at 20 over terrain at 30: one above it
        {40, 0, 30, 40},   // high enough: stays
    };
    for (const Case& c : cases) {
        SetTerrainHeight(c.terrain);
        const dVector target(kTarget.m_x, c.targetY, kTarget.m_z, 1);
        const OrbitView view = OrbitCameraView(target, kDistance, 0, c.pitch, nullptr, nullptr);
        EXPECT_NEAR(view.eye.m_y, c.eyeY, 1e-3) << "target " << c.targetY << ", terrain " << c.terrain;
    }
}

TEST(OrbitCameraZoom, HeldKeysStopAtHalfTheStartDistanceAndAt50) {
    struct Case {
        float distance;
        bool closer, farther;
        float rt, result;
    };
    const Case cases[] = {
        {10, true, false, 1, 9.9f},
        {10, true, true, 1, 9.9f},      // closer wins
        {5.05f, true, false, 1, 5},     // half of the start distance 10
        {5, true, false, 60, 5},
        {49.95f, false, true, 1, 50},
        {50, false, true, 60, 50},
        {20, false, true, 2, 20.2f},
        {20, false, false, 1, 20},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OrbitCameraZoom(c.distance, 10, c.closer, c.farther, c.rt), c.result, 1e-4)
            << c.distance << (c.closer ? " closer" : "") << (c.farther ? " farther" : "");
}

}  // namespace

namespace {

// The cinematic camera's aim over mission states; every case without a usable
// target falls back to the map's start.
TEST(CinematicCamera, AimsAtTheCurrentPartsTargetOrTheMapStart) {
    koravel_test::PhysicWorld physics;
    // The body owns its shape.
    ZAV_PhysicRigid body(&physics.world, new btBoxShape(btVector3(1, 1, 1)), 0, koravel_test::At(300, 0, 400));
    mapstartgx = 50;
    mapstartgz = 60;
    game_missions_part_t parts[2] = {};
    parts[0].m_type = 2;
    parts[0].m_target[0].m_point[0] = 700;
    parts[0].m_target[0].m_point[2] = 800;
    parts[1].m_type = 3;
    struct Case {
        const char* name;
        game_missions_part_t* parts;
        int partMax, partNum, objectIndex;
        bool body;
        float x, z;
    };
    const Case cases[] = {
        {"point target", parts, 2, 0, 0, false, 700, 800},
        {"no parts", nullptr, 0, 0, 0, false, 50, 60},
        {"part past the end", parts, 2, 2, 0, false, 50, 60},
        {"negative part", parts, 2, -1, 0, false, 50, 60},
        {"object's body", parts, 2, 1, 7, true, 300, 400},
        {"object without a body", parts, 2, 1, 7, false, 50, 60},
        {"object index -1", parts, 2, 1, -1, true, 50, 60},
        {"object index past the table", parts, 2, 1, BUILDINGS_MAX, true, 50, 60},
    };
    for (const Case& c : cases) {
        g_mission.m_part = c.parts;
        g_mission.m_part_max = c.partMax;
        g_mission.m_part_num = c.partNum;
        parts[1].m_target[0].m_index = c.objectIndex;
        g_physic_building[7].m_physic = c.body ? &body : nullptr;
        CheckFakeCameraPosition();
        EXPECT_FLOAT_EQ(fakecam.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(fakecam.z, c.z) << c.name;
        EXPECT_GE(fakecam.change, 300) << c.name;
        EXPECT_LT(fakecam.change, 600) << c.name;
    }
    g_physic_building[7].m_physic = nullptr;
    g_mission.m_part = nullptr;
    g_mission.m_part_max = g_mission.m_part_num = 0;
}

TEST(CinematicCamera, ANewShotStartsOnlyWhenTheOldOneRunsOut) {
    g_rt = 1;
    fakecam = {1000, 0, 2000, 0, 10};
    cam = {};
    SetCinematicCam();
    EXPECT_FLOAT_EQ(fakecam.change, 8);
    EXPECT_EQ(cam.x, 0) << "the eye stays";
    fakecam.change = 1;
    SetCinematicCam();
    EXPECT_GE(cam.x, 750);
    EXPECT_LE(cam.x, 1240);
    EXPECT_GE(cam.z, 1750);
    EXPECT_LE(cam.z, 2240);
    EXPECT_FLOAT_EQ(cam.y, GetLandHeight(cam.x, cam.z) + 25);
    EXPECT_GE(fakecam.change, 300);
    EXPECT_LT(fakecam.mrot, 360);
}

}  // namespace

namespace {

// ---- the cockpit camera in the generated helicopters ----------------------------------

using Triangle = std::array<btVector3, 3>;

// Each triangle of the model's group `group` (every group with -1), corners
// in the model's frame.
std::vector<Triangle> Triangles(ZAV_Ms3d_model& model, int group = -1) {
    std::vector<Triangle> triangles;
    for (int g = 0; g < model.GetNumGroups(); ++g) {
        if (group >= 0 && g != group)
            continue;
        for (int t = 0; t < model.GetGroupNumTriangles(g); ++t) {
            Triangle corners;
            for (int k = 0; k < 3; ++k) {
                float p[3];
                model.GetVertexPosition(model.GetTriangleVertexIndex(model.GetGroupTriangleIndex(g, t), k), p);
                corners[k] = btVector3(p[0], p[1], p[2]);
            }
            triangles.push_back(corners);
        }
    }
    return triangles;
}

struct Box {
    btVector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    bool Holds(const btVector3& p) const {
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] <= low[axis] || p[axis] >= high[axis])
                return false;
        return true;
    }
};

// The bounds of the hull model's cabin, the group the pilot sits in.
Box CabinBounds(ZAV_Ms3d_model& hull) {
    const int cabin = hull.FindGroupByName("cabin");
    EXPECT_GE(cabin, 0);
    Box box;
    for (const Triangle& triangle : Triangles(hull, cabin))
        for (const btVector3& corner : triangle) {
            box.low.setMin(corner);
            box.high.setMax(corner);
        }
    return box;
}

// A ray from `from` along `direction` meets the triangle ahead of `from`.
bool RayMeets(const btVector3& from, const btVector3& direction, const Triangle& t) {
    const btVector3 edge1 = t[1] - t[0], edge2 = t[2] - t[0];
    const btVector3 p = direction.cross(edge2);
    const float det = edge1.dot(p);
    if (std::fabs(det) < 1e-9f)
        return false;
    const btVector3 s = from - t[0];
    const float u = s.dot(p) / det;
    const btVector3 q = s.cross(edge1);
    const float v = direction.dot(q) / det;
    return u >= 0 && v >= 0 && u + v <= 1 && edge2.dot(q) / det > 0;
}

// A helicopter type flown in the cockpit view: its definition read as the
// game reads it and a hull body placed at will (the camera reads only the
// body's frame, so a box stands in for the hull's shape).
class CockpitCamera : public testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        g_camera_mode = 2;
        g_player_active = editmode = cinematicmode = false;
        g_heli_dlc.airplane1.enable = false;
    }
    void TearDown() override {
        g_helicopter.m_physic = nullptr;
        HelicopterUnloadDefinition();
        vehicle[0] = vehicles{};
        g_camera_mode = 0;
        freecameraon = false;
    }
    // Type n's definition, and its model `file` into `model`.
    static void LoadType(int n, const char* file, ZAV_Ms3d_model& model) {
        koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [&] {
            LoadVehicleData(0, n, false);
            char path[64];
            snprintf(path, sizeof(path), "models/vehicles/vehicle%02d/%s", n, file);
            ASSERT_TRUE(model.BaseLoad(path)) << path;
        });
    }
    // The view entered afresh with the hull at `frame`; the eye in the hull's frame.
    btVector3 EnterCockpit(const dMatrix& frame) {
        body_ = std::make_unique<ZAV_PhysicRigid>(&physics_.world, new btBoxShape(btVector3(1, 1, 1)), 0, frame);
        g_helicopter.m_physic = body_.get();
        freecameraon = false;
        UpdateCamera();
        const dVector eye = frame.UntransformVector(dVector(cam.x, cam.y, cam.z, 1));
        return btVector3(eye.m_x, eye.m_y, eye.m_z);
    }

    koravel_test::PhysicWorld physics_;
    std::unique_ptr<ZAV_PhysicRigid> body_;
};

constexpr int kHelicopterTypes = 8;

// The hull's model has its nose along z; the camera's matrix looks along its
// "right" row. Whatever the hull's attitude, the eye sits in the cabin, in
// the hull's frame, and looks where the nose points.
TEST_F(CockpitCamera, TheEyeSitsInTheCabinAndLooksAlongTheNose) {
    using koravel_test::Radians;
    const struct {
        float heading, pitch, roll;
    } attitudes[] = {{0, 0, 0}, {90, 0, 0}, {-135, 0, 0}, {30, 10, 0}, {200, -8, 12}};
    for (int n = 0; n < kHelicopterTypes; ++n) {
        SCOPED_TRACE("helicopter " + std::to_string(n));
        ZAV_Ms3d_model hull;
        LoadType(n, "vehicle.ms3d", hull);
        const Box cabin = CabinBounds(hull);
        for (const auto& a : attitudes) {
            SCOPED_TRACE(std::to_string(a.heading) + " " + std::to_string(a.pitch) + " " + std::to_string(a.roll));
            const dMatrix turn =
                dRollMatrix(Radians(a.roll)) * dPitchMatrix(Radians(a.pitch)) * dYawMatrix(Radians(a.heading));
            const dMatrix frame = koravel_test::At(3000, 120, 4000, turn);
            const btVector3 eye = EnterCockpit(frame);
            EXPECT_TRUE(cabin.Holds(eye)) << "eye at " << eye.x() << ", " << eye.y() << ", " << eye.z()
                                          << " in the hull's frame";
            const dVector nose = frame.m_right, view = g_camera_matrix.m_right;
            EXPECT_GT(nose % view, 0.97f) << "looks along " << view.m_x << ", " << view.m_y << ", " << view.m_z;
        }
    }
}

// Straight ahead and a little below it the pilot sees out: nothing of the
// cockpit's interior (dashboard, instrument screen, seats) stands in the way.
TEST_F(CockpitCamera, ThePilotLooksOutOverTheDashboard) {
    const float down = koravel_test::Radians(10);
    const btVector3 ahead(0, 0, 1), belowAhead(0, -std::sin(down), std::cos(down));
    for (int n = 0; n < kHelicopterTypes; ++n) {
        SCOPED_TRACE("helicopter " + std::to_string(n));
        ZAV_Ms3d_model cockpit;
        LoadType(n, "vehicle_add3.ms3d", cockpit);
        const btVector3 eye = EnterCockpit(koravel_test::At(3000, 120, 4000));
        int blocked = 0;
        for (const Triangle& triangle : Triangles(cockpit))
            blocked += RayMeets(eye, ahead, triangle) + RayMeets(eye, belowAhead, triangle);
        EXPECT_EQ(blocked, 0) << "triangles in the way of the eye at " << eye.y() << " over the hull's origin";
    }
}

}  // namespace
