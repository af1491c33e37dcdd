// The add-on airplane flown as a player flies it in free flight: the
// generated airplane on flat ground, the game's own key bindings read from the
// keyboard state, and every frame the game's update (hotkeys, physics step,
// airplane camera) after the in-flight camera keys. R starts the engine, Page
// Up opens the throttle, the down arrow pulls it up; F3 steps the camera
// through its seven views; a strike into a wall wrecks it and it burns;
// Backspace builds it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using koravel_test::At;

constexpr float kGround = 20;
constexpr float kStartX = 1000, kStartZ = 1000;
constexpr int kPageUp = 0x21;

class AirplaneDemo : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = KORAVEL_RUNTIME_DIR;
        if (!koravel_test::FileExists(runtime_ + "/models/airplanes/airplane01/plane.ini"))
            GTEST_SKIP() << "no generated airplane";
        g_rt = 1;
        granica_fps = 60;
        g_timer = 1000;
        ASSERT_TRUE(InitPhysic());
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = kGround;
        const float lo[3] = {-2000, -5, -2000}, hi[3] = {2000, 5, 2000};
        ASSERT_TRUE(koravel_test::LoadMs3d(groundModel_, koravel_test::BoxMs3d(lo, hi), dir_.file("ground.ms3d")));
        ground_ = new ZAV_PhysicRigid(m_dynamicsWorld, &groundModel_, 0.0f, ZAV_PHYSIC_SHAPE_BOX,
                                      At(kStartX, kGround - 5, kStartZ));
        mapstartx = kStartX, mapstartz = kStartZ, mapstartr = 0;
        ReleaseKeys();
        PlayerInputInit();
        g_plane_key_latches = plane_key_latches{};
        g_steer_type = false;
        g_player_active = false;  // the pilot is aboard
        g_physic_player = nullptr;
        editmode = g_pause = cinematicmode = false;
        g_camera_view = 0;
        ResetFlares();
        koravel_test::InFolder(runtime_, [] {
            DLC_Free();
            DLC_CheckFile();
            ZAV_ResetPlaneObject(&g_plane_object);
        });
        ASSERT_TRUE(g_heli_dlc.airplane1.succ);
        g_heli_dlc.airplane1.enable = true;
        ASSERT_NE(g_plane_object.m_physic, nullptr);
    }
    void TearDown() override {
        ZAV_FreePlaneObject(&g_plane_object);
        g_plane_object.m_mass = 0;
        g_plane_object.m_collision_type = 0;
        g_plane_object.m_engine_power = 0;
        DLC_Free();
        delete wall_;
        wallModel_.Unload();
        delete ground_;
        groundModel_.Unload();
        PlayerInputFree();
        ReleaseKeys();
        if (m_dynamicsWorld)
            FreePhysic();
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = 0;
        ResetFlares();
    }

    static int LiveFlares() {
        int n = 0;
        for (const flary& f : flara)
            n += f.jest ? 1 : 0;
        return n;
    }
    static void ReleaseKeys() { std::fill(std::begin(ZAV_global_state), std::end(ZAV_global_state), uint8_t{0}); }
    static void Hold(int key, bool down) { ZAV_global_state[key] = down ? 1 : 0; }

    // One frame of play: the camera keys, then the game's update.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            g_timer += 17;
            CheckInputCameras();
            koravel_test::InFolder(runtime_, [] { UpdateGame(); });
        }
    }
    // The airplane built again at its start, from the generated folder.
    void Rebuild() {
        koravel_test::InFolder(runtime_, [] { ZAV_ResetPlaneObject(&g_plane_object); });
        ASSERT_NE(plane().m_physic, nullptr);
    }
    // Frames `frame` seconds long for `seconds`, the world stepped and the
    // time scale set as the game sets them at that frame rate.
    void FramesOf(float frame, float seconds) {
        granica_fps = 1 / frame;
        g_rt = GameTimeScale(granica_fps, true);
        for (float t = 0; t < seconds; t += frame) {
            g_timer += static_cast<int>(frame * 1000);
            CheckInputCameras();
            koravel_test::InFolder(runtime_, [] { UpdateGame(); });
        }
    }
    // Down for one frame, up for the next.
    void Tap(int key) {
        Hold(key, true);
        Frame();
        Hold(key, false);
        Frame();
    }

    ZAV_PlaneObject& plane() { return g_plane_object; }
    dMatrix Matrix() { return ZAV_PhysicBodyGetMatrix(plane().m_physic->m_body); }
    float Speed() {
        const dVector v = ZAV_PhysicBodyGetLinearVelocity(plane().m_physic->m_body);
        return std::sqrt(v.m_x * v.m_x + v.m_y * v.m_y + v.m_z * v.m_z);
    }

    // A static wall across the nose's path, `ahead` units in front.
    void WallAhead(float ahead) {
        const dMatrix m = Matrix();
        const float lo[3] = {-2, -30, -30}, hi[3] = {2, 30, 30};
        ASSERT_TRUE(koravel_test::LoadMs3d(wallModel_, koravel_test::BoxMs3d(lo, hi), dir_.file("wall.ms3d")));
        dMatrix at = m;
        at.m_posit = m.m_posit + m.m_front.Scale(ahead);
        at.m_posit.m_w = 1;
        wall_ = new ZAV_PhysicRigid(m_dynamicsWorld, &wallModel_, 0.0f, ZAV_PHYSIC_SHAPE_BOX, at);
    }

    std::string runtime_;
    koravel_test::TempDir dir_;
    ZAV_Ms3d_model groundModel_, wallModel_;
    ZAV_PhysicRigid* ground_ = nullptr;
    ZAV_PhysicRigid* wall_ = nullptr;
};

TEST_F(AirplaneDemo, TakesOffCyclesViewsCrashesBurnsAndIsRebuilt) {
    Frame(60);  // settles on its wheels
    ASSERT_FALSE(plane().m_crash) << "the airplane stands whole where it was built";
    const float standing = Matrix().m_posit.m_y;
    const float standingSpeed = Speed();

    // Take-off: engine, throttle, and at speed the stick back.
    Tap(ZAVK_r);
    ASSERT_TRUE(plane().m_engine_on);
    Hold(kPageUp, true);
    Frame(300);
    const float rollSpeed = Speed();
    EXPECT_GT(rollSpeed, 5) << "the roll gathers speed";
    EXPECT_FLOAT_EQ(plane().m_engine_power, 1);
    Hold(ZAVK_DOWN, true);
    Frame(60);
    Hold(ZAVK_DOWN, false);
    Frame(120);
    EXPECT_GT(Matrix().m_posit.m_y, standing + 10) << "airborne";
    EXPECT_GT(Speed(), standingSpeed + 5) << "flying at speed";
    EXPECT_FALSE(plane().m_crash);

    // F3 steps the views 1..6 and back to 0: seven distinct camera places.
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 7; ++i) {
        Tap(ZAVK_F3);
        EXPECT_EQ(g_camera_view, (i + 1) % 7);
        if (g_camera_view != 6) {
            // Where the camera stands against the airplane, to a tenth of a unit.
            const dVector p = Matrix().m_posit;
            places.insert({static_cast<int>(std::lround((cam.x - p.m_x) * 10)),
                           static_cast<int>(std::lround((cam.z - p.m_z) * 10 + (cam.y - p.m_y) * 1000))});
        }
    }
    EXPECT_EQ(places.size(), 6u) << "views 0 to 5 each put the camera somewhere else";
    // View 6 keeps its place and turns to the airplane.
    Tap(ZAVK_F2);  // back to 6
    ASSERT_EQ(g_camera_view, 6);
    const float x = cam.x, y = cam.y, z = cam.z;
    Frame(10);
    EXPECT_FLOAT_EQ(cam.x, x);
    EXPECT_FLOAT_EQ(cam.y, y);
    EXPECT_FLOAT_EQ(cam.z, z);
    Tap(ZAVK_F3);
    ASSERT_EQ(g_camera_view, 0);

    // A wall ahead: the strike wrecks it, the orbit view looks on, it burns.
    WallAhead(40);
    int frames = 0;
    while (!plane().m_crash && frames++ < 600)
        Frame();
    ASSERT_TRUE(plane().m_crash) << "the strike into the wall wrecks it";
    EXPECT_EQ(g_camera_view, 5);
    EXPECT_GE(LiveFlares(), 30) << "fire and smoke burst out";
    Hold(kPageUp, false);
    const unsigned lastFlame = plane().m_fire_particle_time;
    Frame(10);
    EXPECT_GT(plane().m_fire_particle_time, lastFlame) << "the wreck keeps burning";

    // Backspace builds it again at the start, whole, engine off; the camera
    // keeps the view the player has.
    Tap(ZAVK_BACKSPACE);
    EXPECT_FALSE(plane().m_crash);
    EXPECT_FALSE(plane().m_engine_on);
    const dVector start = Matrix().m_posit;
    EXPECT_NEAR(start.m_x, kStartX, 1);
    EXPECT_NEAR(start.m_z, kStartZ, 1);
    Frame(60);
    EXPECT_FALSE(plane().m_crash) << "the rebuilt airplane stands whole";
}

// On a software renderer the game may run at a few frames a second, and the
// world then takes long steps: the airplane built a little above its start
// must still settle whole on its wheels, and still take off.
TEST_F(AirplaneDemo, StandsWholeAndTakesOffAtAFewFramesASecond) {
    for (float frame : {0.2f, 0.5f, 1.0f}) {
        SCOPED_TRACE(frame);
        Rebuild();
        ReleaseKeys();
        const auto SlowFrames = [&](float seconds) { FramesOf(frame, seconds); };
        // A frame moves the world a tenth of a second at most, and the
        // controls move with the world: the roll is given twelve seconds of
        // the world's time, however long the clock takes over them.
        const auto WorldSeconds = [&](float seconds) { FramesOf(frame, seconds * frame / std::fmin(frame, 0.1f)); };
        SlowFrames(3);
        ASSERT_FALSE(plane().m_crash) << "built at its start, it settles whole";
        const float standing = Matrix().m_posit.m_y;
        Tap(ZAVK_r);
        Hold(kPageUp, true);
        WorldSeconds(12);
        EXPECT_GT(Speed(), 5) << "the roll gathers speed";
        EXPECT_FALSE(plane().m_crash) << "taxiing never crashes";
        Hold(kPageUp, false);
        EXPECT_LT(std::fabs(Matrix().m_posit.m_y - standing), 1) << "still on its wheels";
    }
}

// On the airfield the airplane starts over the generated helipad: built over
// it, it settles whole on the pad and stays whole.
TEST_F(AirplaneDemo, StandsWholeOnTheGeneratedHelipad) {
    ZAV_Ms3d_model pad;
    ASSERT_TRUE(pad.BaseLoad((runtime_ + "/models/buildings/helipad.ms3d").c_str()));
    ZAV_BuildingData data{};
    ASSERT_TRUE(ZAV_CreateCollisionFlag(&data, &pad));
    auto* padBody = new ZAV_PhysicRigid(m_dynamicsWorld, &pad, 0.0f, data.m_collision_type,
                                        At(kStartX, kGround, kStartZ));
    for (float frame : {1.0f / 60, 1.0f / 18, 0.2f, 0.5f}) {
        SCOPED_TRACE(frame);
        Rebuild();
        FramesOf(frame, 3);
        EXPECT_FALSE(plane().m_crash);
        EXPECT_GT(Matrix().m_posit.m_y, kGround) << "on the pad, not through it";
    }
    ZAV_FreePlaneObject(&g_plane_object);
    delete padBody;
    pad.Unload();
}


// Flown by keys at sixty and at five frames a second: the airplane rolls to
// speed, a pull held a second and a half takes it up, and let go it levels
// out: no loop, no swing on and on past level. Level with the stick let go at
// full throttle, it keeps its height within a few units a second.
TEST_F(AirplaneDemo, APullUpLevelsOutAndLevelFlightKeepsItsHeight) {
    for (float frame : {1.0f / 60, 0.2f}) {
        SCOPED_TRACE(frame);
        Rebuild();
        ReleaseKeys();
        const float world = std::fmin(frame, 0.1f);  // world seconds a frame
        const auto WorldSeconds = [&](float seconds) { FramesOf(frame, seconds * frame / world); };
        WorldSeconds(1);
        Tap(ZAVK_r);
        Hold(kPageUp, true);
        WorldSeconds(12);
        ASSERT_GT(Speed(), 20) << "rolled to flying speed";
        Hold(ZAVK_DOWN, true);
        FramesOf(frame, 1.5f);  // a second and a half on the clock
        Hold(ZAVK_DOWN, false);
        float highestPitch = 0;
        for (int i = 0; i < 200; ++i) {
            WorldSeconds(0.1f);
            highestPitch = std::fmax(highestPitch, std::fabs(g_test_angle.m_z));
        }
        EXPECT_LT(highestPitch, 45) << "the pull-up never goes over the top";
        EXPECT_LT(std::fabs(g_test_angle.m_z), 5) << "levelled out after twenty seconds";
        const float level = Matrix().m_posit.m_y;
        EXPECT_GT(level, kGround + 10) << "airborne";
        WorldSeconds(10);
        EXPECT_NEAR(Matrix().m_posit.m_y, level, 15) << "ten seconds of level flight";
        EXPECT_FALSE(plane().m_crash);
        Hold(kPageUp, false);
    }
}

}  // namespace
