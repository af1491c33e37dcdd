// The helicopter's drawing, read back: which of the body, the rotors (solid,
// fast, disc), the cockpit and the pilot appear, by spool, add-on count, the
// b4r switch and the airplane. The models are boxes at their own places on a
// front view, drawn without the game's programs.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <string>

#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "gl_window.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/models.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"

namespace {

using koravel_test::AddBoxGroup;
using koravel_test::Ms3dFixture;

Ms3dFixture Box(koravel_test::Point3 low, koravel_test::Point3 high) {
    Ms3dFixture f;
    AddBoxGroup(f, low, high, "box");
    return f;
}

// Where each part shows on the 64 x 64 front view of -8..8 world units, each
// part's box placed in its own frame: hull at the origin, main rotor 1.2 above.
struct Spot {
    const char* part;
    int x, y;
};
const Spot kBody{"body", 32, 32};
const Spot kSlowRotor{"slow rotor", 42, 37};   // rotor frame y 0
const Spot kFastRotor{"fast rotor", 42, 42};   // rotor frame y 1.3
const Spot kDisc{"disc", 42, 47};              // rotor frame y 2.5
const Spot kCockpit{"cockpit", 50, 32};        // hull frame x 4.5
const Spot kPilot{"pilot", 14, 32};            // hull frame x -4.5

class HeliDrawTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        koravel_test::ResetMs3dModule(true);  // geometry-only draws need the buffer objects
        Load(m_model[0], Box({-1, -0.5f, -1}, {1, 0.5f, 1}), "body");
        Load(m_model[1], Box({-3, -0.3f, -0.2f}, {3, 0.3f, 0.2f}), "rotor");
        Ms3dFixture cockpit = Box({4, -0.5f, -0.5f}, {5, 0.5f, 0.5f});
        AddBoxGroup(cockpit, {4, 1.5f, -0.5f}, {5, 2, 0.5f}, "panel");
        Load(m_model[3], cockpit, "cockpit");
        Load(m_model[4], Box({-5, -0.5f, -0.5f}, {-4, 0.5f, 0.5f}), "pilot");
        Load(g_model_smooth_rotor, Box({-3, 1, -0.2f}, {3, 1.6f, 0.2f}), "fast");
        Load(g_model_smooth_rotor_add, Box({-3, 2.2f, -0.2f}, {3, 2.8f, 0.2f}), "disc");

        m_dynamicsWorld = &world_.world;
        vehicle[0] = vehicles{};
        vehicle[0].rozmy1 = 1.2f;
        vehicle[0].addedmesh = 4;
        g_helicopter.m_control_definition = new ZAV_PhysicControlDefinition();
        HelicopterCreate(&m_model[0], 0, 0, 0, 0, 650);
        g_heli_dlc.airplane1.enable = false;
        g_player_active = false;
        g_camera_mode = 0;
    }
    void TearDown() override {
        HelicopterDelete();
        HelicopterUnloadDefinition();
        m_dynamicsWorld = nullptr;
        for (ZAV_Ms3d_model* model : {&m_model[0], &m_model[1], &m_model[3], &m_model[4], &g_model_smooth_rotor,
                                      &g_model_smooth_rotor_add})
            model->Unload();
        vehicle[0] = vehicles{};
        g_heli_add_rot_accelerate = 0;
        g_heli_dlc.airplane1.enable = false;
        koravel_test::ResetMs3dModule();
    }
    void Load(ZAV_Ms3d_model& model, const Ms3dFixture& f, const std::string& name) {
        ASSERT_TRUE(koravel_test::LoadMs3d(model, f, dir_.file(name + ".ms3d")));
    }

    // A black frame looking along -Z at the helicopter.
    static void Clear() {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-8, 8, -8, 8, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static bool Lit(const Spot& spot) { return koravel_test::ReadPixel(spot.x, spot.y)[0] > 128; }

    // Which parts of the list show.
    static void ExpectShown(std::initializer_list<std::pair<Spot, bool>> parts) {
        for (const auto& [spot, shown] : parts)
            EXPECT_EQ(Lit(spot), shown) << spot.part;
    }

    static void ColourPass(float b4r = 0) { DrawVehicles2(0, 0, b4r, 0, false); }

    koravel_test::TempDir dir_;
    koravel_test::SoftPhysicWorld world_;
};

TEST_F(HeliDrawTest, SpoolSwitchesTheRotorsAtFlyingSpeed) {
    g_heli_add_rot_accelerate = 19.9f;
    Clear();
    ColourPass();
    ExpectShown({{kBody, true}, {kSlowRotor, true}, {kFastRotor, false}, {kDisc, false}});
    Clear();
    DrawVehiclesMaxRotors();
    ExpectShown({{kBody, false}, {kSlowRotor, false}, {kDisc, false}});
    Clear();
    DrawVehiclesNormal();
    ExpectShown({{kBody, true}, {kSlowRotor, true}});

    g_heli_add_rot_accelerate = 20;
    Clear();
    ColourPass();
    ExpectShown({{kBody, true}, {kSlowRotor, false}, {kFastRotor, true}, {kDisc, true}});
    Clear();
    DrawVehiclesMaxRotors();
    ExpectShown({{kBody, false}, {kFastRotor, false}, {kDisc, true}});
    Clear();
    DrawVehiclesNormal();  // a rotor with a body has no normal image at speed
    ExpectShown({{kBody, true}, {kSlowRotor, false}, {kFastRotor, false}});
}

TEST_F(HeliDrawTest, AddOnCountAndB4rChooseTheParts) {
    struct Case {
        int addedmesh;
        float b4r;
        bool rotor, cockpit, pilot;
    } cases[] = {
        {0, 0, false, false, false},
        {1, 0, true, false, false},
        {3, 0, true, true, false},
        {4, 0, true, true, true},
        {4, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "addedmesh " << c.addedmesh << " b4r " << c.b4r);
        vehicle[0].addedmesh = c.addedmesh;
        Clear();
        ColourPass(c.b4r);
        ExpectShown({{kBody, true}, {kSlowRotor, c.rotor}, {kCockpit, c.cockpit}, {kPilot, c.pilot}});
    }
}

TEST_F(HeliDrawTest, NothingWhileTheAirplaneIsFlown) {
    g_heli_dlc.airplane1.enable = true;
    Clear();
    ColourPass();
    DrawVehiclesNormal();
    ExpectShown({{kBody, false}, {kSlowRotor, false}, {kCockpit, false}, {kPilot, false}});
}

TEST_F(HeliDrawTest, TheWalkingPilotHidesAHelicopterOffTheGrid) {
    g_player_active = true;
    vehicle[0].x = -30;  // column -1
    Clear();
    ColourPass();
    ExpectShown({{kBody, false}});
    vehicle[0].x = -10;  // the integer part of -0.4 is column 0, on the grid
    Clear();
    ColourPass();
    ExpectShown({{kBody, true}, {kPilot, false}});  // the pilot walks: no seated pilot
    g_player_active = false;
}

}  // namespace
