// The add-on airplane without a window: built from a small fixture folder in
// a Bullet world with a flat ground, flown through the physics step with
// scripted actions and keys, crashed, watched by its cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "gl/zav_gl.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math_expect.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using koravel_test::At;
using koravel_test::Ms3dFixture;
using koravel_test::TempDir;

// The terrain grid and the ground box must agree on this height: SetUp writes it into every cell
// of pole and sets the box, 5 units thick either side of its centre, at kGround - 5, so that its
// top lies here.
constexpr float kGround = 20;
constexpr float kStartX = 1000, kStartZ = 1000;
// Indices into ZAV_global_state, the raw key table. The KEY_ actions take the other way in,
// through g_actions and the player input, so a test that flies the airplane usually sets both.
constexpr int kPageUp = 0x21, kBrakeKey = 0x42;

// ---- the fixture folder ----------------------------------------------------------------

void AddJoint(Ms3dFixture& f, const std::string& name, float x, float y, float z, const std::string& comment = "") {
    // The comment is filed under f.joints.size() before the joint is pushed, which is the index
    // the joint is about to get: "#door0", added first, files its "2.5" under 0, and "tank", added
    // seventh, files its comment under 6. Pushing the joint first would put each comment on the
    // joint after it.
    Ms3dFixture::Joint joint;
    joint.name = name;
    joint.position[0] = x, joint.position[1] = y, joint.position[2] = z;
    if (!comment.empty()) {
        f.commentsSubVersion = 1;
        f.jointComments.push_back({static_cast<int32_t>(f.joints.size()), comment});
    }
    f.joints.push_back(joint);
}

Ms3dFixture Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    return koravel_test::BoxMs3d(lo, hi);
}

// A 6 x 1 x 2 body with its doors and the root joints its parts hang at; the
// wheels' bottoms lie 1.3 under its origin, its belly 0.5.
Ms3dFixture BodyModel() {
    // The heights follow from the joints: a wheel hangs at y -1 and its box reaches 0.3 below
    // that, hence 1.3, so on level ground the belly stands 0.8 clear. The flight tests rely on
    // that gap when they ask for more than 0.3.
    Ms3dFixture f = Box(-3, -0.5f, -1, 3, 0.5f, 1);
    // The joint's comment carries the door radius, which the definition test reads back as
    // m_door_rad 2.5. The other door has no comment.
    AddJoint(f, "#door0", 0, 0, 1.2f, "2.5");
    AddJoint(f, "#door1", 0, 0, -1.2f);
    AddJoint(f, "wheel_nose", 2, -1, 0);
    AddJoint(f, "wheel_left", -1, -1, -1.2f);
    AddJoint(f, "wheel_right", -1, -1, 1.2f);
    AddJoint(f, "propeller", 3.2f, 0, 0);
    // It is the comment that the definition test expects to yield m_chemical_joint_index. The
    // joint's name serves separately, as the place where the control surface test hangs its extra
    // part.
    AddJoint(f, "tank", 0, 0.5f, 0, "#chemical");
    return f;
}

// The constructor writes this as plane_phy.ini beside plane.ini. With the file removed, the
// linear_fforce read from it stays 0 rather than 8000.
const char* const kPhy =
    "#linear_speed 1\n#linear_fforce 8000\n#linear_fdrag 8000\n#linear_speed_right 30\n"
    "#angular_speed 1\n#angular_fforce 20000\n#angular_fdrag 20000\n"
    "#angular_speed_up 1\n#angular_speed_front 1\n#angular_speed_right 1\n";

// The tuning lines of a flyable airplane; the tests add the body and parts.
const char* const kTuning =
    "#name Trainer\n#speed_max 1\n#maximum_height_beg 1000\n#maximum_height_end 1100\n"
    "#air_resistance 0.002\n#manual_brake 0.03\n#contact_brake 0.001\n"
    "#rudder_angular_up 0.04\n#rudder_angular_right 0.04\n#engine_accelerate 0.02\n"
    "#autohover_speed_angular_up 0.01\n#autohover_speed_angular_right 0.005\n"
    "#angular_front_multiplier 0.5\n#angular_right_multiplier 1\n#angular_up_multiplier 0.5\n"
    "#linear_front_multiplier 0.01\n#fuel_max 100\n";

// Holds what all builds of one test share: the three models and the controller tuning are written
// once, while plane.ini is rewritten by each Build. The definitions name the models by their path
// in this folder.
class PlaneFolder {
public:
    PlaneFolder() {
        koravel_test::ResetMs3dModule();
        EXPECT_TRUE(koravel_test::WriteMs3d(BodyModel(), dir_.file("body.ms3d")));
        EXPECT_TRUE(koravel_test::WriteMs3d(Box(-0.3f, -0.3f, -0.1f, 0.3f, 0.3f, 0.1f), dir_.file("wheel.ms3d")));
        EXPECT_TRUE(koravel_test::WriteMs3d(Box(0, -1, -0.1f, 0.1f, 1, 0.1f), dir_.file("prop.ms3d")));
        koravel_test::WriteBytes(dir_.file("plane_phy.ini"), kPhy);
    }
    std::string folder() const { return dir_.path() + "/"; }
    std::string model(const std::string& name) const { return dir_.file(name); }
    void Write(const std::string& ini) const { koravel_test::WriteBytes(dir_.file("plane.ini"), ini); }
    void RemovePhy() const { std::remove(dir_.file("plane_phy.ini").c_str()); }

    // Body, a propeller part and three hinged wheels.
    std::string Flyable() const {
        // The order of the lines matters. The body is made when #model is met, with the mass known
        // by then, so #mass stands before it; #max_part must come before the part lines that index
        // into it. Callers may append lines, and a later tuning line overrides an earlier one.
        std::string ini = kTuning;
        ini += "#mass 1000\n#collision BOX\n#model " + model("body.ms3d") + "\n#max_part 4\n";
        ini += "#part_model 0 " + model("prop.ms3d") + " propeller\n#part_pivot 0 2 0 0\n#part_control 0 1 6\n";
        const char* wheels[3] = {"wheel_nose", "wheel_left", "wheel_right"};
        // Parts 1 to 3 are the wheels. Each #part_joint names parent -1, the airplane's body, and
        // a mass of 20, which gives the wheel a body and a hinge. Part 0, the propeller, has no
        // such line and therefore no body: four parts, but three hinges.
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            ini += "#part_model " + n + " " + model("wheel.ms3d") + " " + wheels[i - 1] + "\n";
            ini += "#part_pivot " + n + " 2 0 0\n#part_joint " + n + " -1 20\n";
        }
        return ini;
    }

private:
    TempDir dir_;
};

// ---- scripted input ----------------------------------------------------------------------

float g_actions[MAX_KEY];
// The cell's index counts from 1, because SetUp registers each action as action + 1. The two must
// change together, or an action would read its neighbour's value.
void ReadAction(ZAV_PlayerInputStateData* cell) { cell->m_state = g_actions[cell->m_index - 1]; }

// ---- the world ---------------------------------------------------------------------------

class Airplane : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame-time factor for sixty frames a second. KeyPilot sets it to 60 times its frame
        // length, so it has to be put back here for the next test.
        g_rt = 1;
        g_timer = 1000;
        // The physics world comes first: the ground box below is created in m_dynamicsWorld, and
        // so are the bodies of a later Build.
        ASSERT_TRUE(InitPhysic());
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = kGround;
        ASSERT_TRUE(koravel_test::LoadMs3d(groundModel_, Box(-400, -5, -400, 400, 5, 400), folder_.model("g.ms3d")));
        // A box body is centred on its origin: its top is kGround.
        ground_ = new ZAV_PhysicRigid(m_dynamicsWorld, &groundModel_, 0.0f, ZAV_PHYSIC_SHAPE_BOX,
                                      At(kStartX, kGround - 5, kStartZ));
        // The start placement follows from these. A build stands the airplane 2 units above the
        // terrain here, which is the kGround + 2 that the definition test counts from.
        mapstartx = kStartX, mapstartz = kStartZ, mapstartr = 0;

        // The game's own input object is set aside, not freed. TearDown deletes the scripted one
        // and puts this one back.
        input_ = g_player_input;
        g_player_input = new ZAV_PlayerInput(MAX_KEY, INPUT_STATE_MAX);
        for (int action = 0; action < MAX_KEY; ++action) {
            g_player_input->SetIndex(action, INPUT_STATE_KEYBOARD, action + 1);
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, ReadAction);
        }
        g_player_input->SetStateEnabled(INPUT_STATE_KEYBOARD, true);
        ReleaseAll();
        // Key latches and the steering mode outlive a test, so they are cleared along with the
        // keys. A latch left set could swallow the first press of the next test.
        g_plane_key_latches = plane_key_latches{};
        g_steer_type = false;
        g_player_active = false;
        g_physic_player = nullptr;
        g_camera_view = 0;
        g_mouse_speed_x = g_mouse_speed_y = 0;
        ResetFlares();

        // The list gets a single entry, the fixture folder, so the airplane's only valid index is
        // 0. The flags set afterwards make the airplane the chosen vehicle, which the cameras and
        // FlownBody depend on.
        const std::string entry = "#plane " + folder_.folder();
        DLC_AirplaneListText(entry.c_str(), static_cast<int>(entry.size()));
        g_heli_dlc.airplane1.succ = g_heli_dlc.airplane1.enable = true;
        // Counted after the ground is in the world and before any airplane is, so that ExtraBodies
        // yields the airplane's bodies alone.
        baseBodies_ = m_dynamicsWorld->getNumCollisionObjects();
    }
    void TearDown() override {
        // The order is the reverse of the building: the airplane and the ground leave the world
        // before FreePhysic takes it down, as their bodies belong to it.
        ZAV_FreePlaneObject(&g_plane_object);
        // The record lives for the whole run: what the next build may keep goes back to a fresh run's.
        g_plane_object.m_mass = 0;
        g_plane_object.m_collision_type = 0;
        g_plane_object.m_engine_power = 0;
        DLC_Free();
        delete ground_;
        groundModel_.Unload();
        delete g_player_input;
        g_player_input = input_;
        ReleaseAll();
        FreePhysic();
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = 0;
    }

    // Clears the three places input is read from: the scripted actions, the raw key table and the
    // mouse buttons. It runs before and after each test, since all three are globals.
    static void ReleaseAll() {
        std::fill(std::begin(g_actions), std::end(g_actions), 0.0f);
        std::fill(std::begin(ZAV_global_state), std::end(ZAV_global_state), uint8_t{0});
        std::fill(std::begin(ZAV_global_mouse.button), std::end(ZAV_global_mouse.button), uint8_t{0});
    }

    // Builds from the folder's plane.ini as the level build does.
    void Build(const std::string& ini) {
        // The definition must be on disk before the reset, which reads it from there. The reset
        // also takes away what an earlier Build made, so a test may build repeatedly; pointers got
        // from body() beforehand are stale afterwards.
        folder_.Write(ini);
        ZAV_ResetPlaneObject(&g_plane_object);
    }
    // The game's own airplane, as the level build makes it; false without one.
    bool BuildGenerated() {
        const std::string runtime = KORAVEL_RUNTIME_DIR;
        if (!koravel_test::FileExists(runtime + "/models/airplanes/airplane01/plane.ini"))
            return false;
        // The list that SetUp made is dropped and read anew from the runtime folder. The enable
        // flag is therefore set again afterwards, and TearDown's DLC_Free releases whichever list
        // is current.
        koravel_test::InFolder(runtime, [] {
            DLC_Free();
            DLC_CheckFile();
            ZAV_ResetPlaneObject(&g_plane_object);
        });
        g_heli_dlc.airplane1.enable = true;
        // True only when the list was read and the build gave a body. Tests skip on false, because
        // the generated models need not be present.
        return g_heli_dlc.airplane1.succ && g_plane_object.m_physic;
    }
    // One frame of the physics step.
    void Frame(int frames = 1) {
        // The clock goes on by 17 whole milliseconds, the nearest to a sixtieth of a second, while
        // the physics gets the exact fraction. Frame(60) is thus one second of flight.
        for (int i = 0; i < frames; ++i) {
            g_timer += 17;
            UpdatePhysic(1.0f / 60);
        }
    }
    // The engine on by a tap of its action.
    void StartEngine() {
        // The action toggles the engine, so it is pressed for one frame and released for another.
        // Without the released frame a second StartEngine would look like the same press held on,
        // and the engine would not go off again.
        g_actions[KEY_ENGINES_ONOFF] = 1;
        Frame();
        g_actions[KEY_ENGINES_ONOFF] = 0;
        Frame();
    }

    // Puts the airplane, wheels and all, at m, at rest.
    void Place(const dMatrix& m) {
        // The wheels are bodies of their own. If the hull alone were moved, the hinges would drag
        // them after it, and that pull would spoil the speeds and impulses being measured.
        ZAV_PhysicBodySetMatrix(body(), m);
        body()->setLinearVelocity(btVector3(0, 0, 0));
        body()->setAngularVelocity(btVector3(0, 0, 0));
        for (int i = 0; i < plane().m_part_num; ++i) {
            ZAV_PlaneObjectPart& part = plane().m_part[i];
            if (!part.m_physic)
                continue;
            dMatrix at = m;
            // m_pos is given in the airplane's axes: x along the nose, y up, z to the right. With
            // the airplane unturned at (1000, 30, 1000), the nose wheel at (2, -1, 0) goes to
            // (1002, 29, 1000).
            at.m_posit = m.m_posit + m.m_front.Scale(part.m_pos.m_x) + m.m_up.Scale(part.m_pos.m_y) +
                         m.m_right.Scale(part.m_pos.m_z);
            ZAV_PhysicBodySetMatrix(part.m_physic->m_body, at);
            part.m_physic->m_body->setLinearVelocity(btVector3(0, 0, 0));
            part.m_physic->m_body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    ZAV_PlaneObject& plane() { return g_plane_object; }
    // Needs a built airplane, as it follows m_physic without a check. Tests whose build may give
    // no body look at m_physic first.
    btRigidBody* body() { return g_plane_object.m_physic->m_body; }
    dMatrix Matrix() { return ZAV_PhysicBodyGetMatrix(body()); }
    dVector Velocity() { return ZAV_PhysicBodyGetLinearVelocity(body()); }
    int ExtraBodies() { return m_dynamicsWorld->getNumCollisionObjects() - baseBodies_; }
    // Counts every constraint in the world. The fixture itself makes none, so the number is the
    // airplane's hinges.
    int Hinges() { return m_dynamicsWorld->getNumConstraints(); }

    PlaneFolder folder_;
    ZAV_Ms3d_model groundModel_;
    ZAV_PhysicRigid* ground_ = nullptr;
    // Holds the game's input object from SetUp to TearDown; the fixture does not own it.
    ZAV_PlayerInput* input_ = nullptr;
    int baseBodies_ = 0;
};

// ---- definition --------------------------------------------------------------------------

TEST_F(Airplane, BuildsTheFlyableDefinition) {
    Build(folder_.Flyable());
    ASSERT_NE(plane().m_physic, nullptr);
    EXPECT_EQ(ExtraBodies(), 4) << "the body and three wheels";
    EXPECT_EQ(Hinges(), 3);
    // Bullet stores the inverse of the mass, so the mass is got back by dividing, and the
    // tolerance covers the rounding of the two divisions.
    EXPECT_NEAR(1 / body()->getInvMass(), 1000, 0.01f);
    EXPECT_STREQ(plane().m_name, "Trainer");
    EXPECT_EQ(plane().m_part_max, 4);
    EXPECT_EQ(plane().m_part_num, 4);
    EXPECT_EQ(plane().m_fuel, 100);
    EXPECT_GE(plane().m_door_joint_index[0], 0);
    EXPECT_GE(plane().m_door_joint_index[1], 0);
    EXPECT_FLOAT_EQ(plane().m_door_rad, 2.5f);
    EXPECT_GE(plane().m_chemical_joint_index, 0);
    EXPECT_TRUE(plane().m_autohover);
    EXPECT_FALSE(plane().m_engine_on);
    EXPECT_NE(plane().m_control, nullptr);
    // The wheel hangs where its joint lies on the start placement.
    const dVector wheel = ZAV_PhysicBodyGetMatrix(plane().m_part[1].m_physic->m_body).m_posit;
    // The nose wheel is part 1, at joint (2, -1, 0). From the start placement 2 above the ground
    // it hangs at x 1002 and y 20 + 2 - 1 = 21.
    EXPECT_NEAR(wheel.m_x, kStartX + 2, 1e-3f);
    EXPECT_NEAR(wheel.m_y, kGround + 2 - 1, 1e-3f);
    EXPECT_EQ(ZAV_PhysicBodyGetGravity(plane().m_part[1].m_physic->m_body).length(), 0) << "wheels carry no weight";
}

TEST_F(Airplane, DefinitionLinesTakeEffectInTheirOrder) {
    const std::string wheel = folder_.model("wheel.ms3d");
    const std::string model = "#model " + folder_.model("body.ms3d") + "\n";
    struct Row {
        const char* name;
        std::string ini;
        int bodies;  // beyond the ground
        int hinges;
        // A value of -1 means that no body at all is expected, and then no controller either.
        float mass;  // of the airplane body; 0 static
        int partMax;
        int partNum;
    };
    // The rows about parents differ in outcome: a parent index of 99 still gives the part a body
    // and a hinge, whereas a part that names itself, or a parent without a body, gets neither. In
    // either case the part itself counts toward partNum as long as its model line was taken.
    const std::vector<Row> rows = {
        {"#model before #mass keeps the mass from before", model + "#mass 500\n", 1, 0, 0, 0, 0},
        {"no #model, no body", "#mass 500\n", 0, 0, -1, 0, 0},
        {"mass-0 part has no body", "#mass 10\n" + model + "#max_part 1\n#part_model 0 " + wheel +
                                        " wheel_left\n#part_joint 0 -1 0\n", 1, 0, 10, 1, 1},
        {"part hinged to a part beyond the count", "#mass 10\n" + model + "#max_part 2\n#part_model 1 " + wheel +
                                                       " wheel_left\n#part_joint 1 -1 5\n#part_model 0 " + wheel +
                                                       " wheel_right\n#part_joint 0 99 5\n", 3, 2, 10, 2, 2},
        {"part hinged to itself", "#mass 10\n" + model + "#max_part 1\n#part_model 0 " + wheel +
                                      " wheel_left\n#part_joint 0 0 5\n", 1, 0, 10, 1, 1},
        {"parent part without a body", "#mass 10\n" + model + "#max_part 2\n#part_model 0 " + wheel +
                                           " x\n#part_model 1 " + wheel + " x\n#part_joint 0 1 5\n", 1, 0, 10, 2, 2},
        {"hinge for a part without a model", "#mass 10\n" + model + "#max_part 2\n#part_joint 1 -1 5\n", 1, 0, 10, 2,
         0},
        {"second #model ignored", "#mass 10\n" + model + model, 1, 0, 10, 0, 0},
        {"second #max_part ignored", "#max_part 2\n#max_part 5\n", 0, 0, -1, 2, 0},
        {"#max_part capped", "#max_part 999999999\n", 0, 0, -1, PLANE_PART_MAX, 0},
        {"negative and too large part indices", "#max_part 2\n#part_model -1 " + wheel + " x\n#part_model 2 " +
                                                    wheel + " x\n#part_rot -3 1 2 3\n", 0, 0, -1, 2, 0},
        {"model that does not load gets a box", "#mass 10\n#model " + folder_.model("none.ms3d") + "\n", 1, 0, 10, 0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The mass survives from one build to the next. Without this the first row, whose #model
        // comes before its #mass, would depend on whatever was built earlier instead of giving a
        // static body.
        g_plane_object.m_mass = 0;
        Build(row.ini);
        EXPECT_EQ(ExtraBodies(), row.bodies);
        EXPECT_EQ(Hinges(), row.hinges);
        if (row.mass >= 0) {
            ASSERT_NE(plane().m_physic, nullptr);
            // A static body has an inverse mass of 0, which is reported as mass 0 rather than
            // divided by.
            EXPECT_NEAR(body()->getInvMass() > 0 ? 1 / body()->getInvMass() : 0, row.mass, 0.01f);
        } else {
            EXPECT_EQ(plane().m_physic, nullptr);
            EXPECT_EQ(plane().m_control, nullptr);
        }
        EXPECT_EQ(plane().m_part_max, row.partMax);
        EXPECT_EQ(plane().m_part_num, row.partNum);
    }
}

TEST_F(Airplane, PartLinesSetTheirPart) {
    const std::string prop = folder_.model("prop.ms3d");
    // Part 0 gets a good #part_pivot and then one with axis 7, which must leave the good one
    // standing, limits included. Part 1 gets an axis of -1, and its second #part_model names a
    // joint that the body does not have.
    Build("#model " + folder_.model("body.ms3d") + "\n#max_part 2\n#part_model 0 " + prop +
          " propeller\n#part_rot 0 10 20 30\n#part_pivot 0 2 15 -15\n#part_control 0 3 0.5\n"
          "#part_pivot 0 7 99 99\n#part_pivot 1 -1 5 5\n#part_model 1 " + prop + " propeller\n#part_model 1 " + prop +
          " nojoint\n");  // a second #part_model replaces the first
    const ZAV_PlaneObjectPart& part = plane().m_part[0];
    EXPECT_FLOAT_EQ(part.m_angle_ryp[0], 10);
    EXPECT_FLOAT_EQ(part.m_angle_ryp[1], 20);
    EXPECT_FLOAT_EQ(part.m_angle_ryp[2], 30);
    EXPECT_EQ(part.m_pivot, 2) << "an axis outside 0..2 is refused";
    EXPECT_FLOAT_EQ(part.m_angle_min, 15);
    // The limits are kept as written, the first as m_angle_min and the second as m_angle_max, even
    // though 15 is the larger. They are not sorted.
    EXPECT_FLOAT_EQ(part.m_angle_max, -15);
    EXPECT_EQ(part.m_control, 3);
    EXPECT_FLOAT_EQ(part.m_sensitive, 0.5f);
    EXPECT_NEAR(part.m_pos.m_x, 3.2f, 1e-5f) << "at its joint";
    // Its only #part_pivot line was refused, so the axis is still the default 0.
    EXPECT_EQ(plane().m_part[1].m_pivot, 0);
    EXPECT_NEAR(plane().m_part[1].m_pos.m_x, 3.2f, 1e-5f) << "an unknown joint leaves the part where it was";
    EXPECT_GT(plane().m_part[1].m_model.GetNumVertices(), 0);
    // No #part_control line names this part, so its sensitivity is the default 1.
    EXPECT_FLOAT_EQ(plane().m_part[1].m_sensitive, 1);
}

TEST_F(Airplane, LinesOverTheLimitAreSkipped) {
    // With "#name " in front the line is 266 characters long and is dropped whole, leaving no name
    // rather than a cut one. The 240 letter name further down makes a line of 246, which is still
    // taken.
    Build("#name " + std::string(260, 'n') + "\n#mass 7\n#model " + folder_.model("body.ms3d") + "\n");
    EXPECT_EQ(plane().m_name, nullptr);
    EXPECT_NEAR(1 / body()->getInvMass(), 7, 1e-3f) << "the lines after it still count";
    Build("#name second\n#name " + std::string(240, 'n') + "\n");
    EXPECT_EQ(std::string(plane().m_name), std::string(240, 'n')) << "a second #name replaces the first";
}

TEST_F(Airplane, ParserTypesEachLine) {
    // For a line that is refused, the test compares parsed alone and moves on; the remaining
    // columns of such a row are fillers.
    struct Row {
        const char* line;
        bool parsed;
        PlaneKeyword keyword;
        int index;
        int whole;
        float value;
        const char* text;
    };
    // Missing numbers read as 0, but a missing text, count or part model makes the line fail.
    // Keywords match in either case, quotes around a name are taken off, and an oversized part
    // count is cut to PLANE_PART_MAX instead of being refused.
    const std::vector<Row> rows = {
        {"#SPEED_MAX 2.5", true, PlaneKeyword::SpeedMax, 0, 0, 2.5f, ""},
        {"#speed_max", true, PlaneKeyword::SpeedMax, 0, 0, 0, ""},
        {"#name \"Big Bird\"", true, PlaneKeyword::Name, 0, 0, 0, "Big Bird"},
        {"#name", false, PlaneKeyword::Name, 0, 0, 0, ""},
        {"#model", false, PlaneKeyword::Model, 0, 0, 0, ""},
        {"#collision", false, PlaneKeyword::Collision, 0, 0, 0, ""},
        {"#part_model 3", false, PlaneKeyword::PartModel, 0, 0, 0, ""},
        {"#part_model 3 p.ms3d", true, PlaneKeyword::PartModel, 3, 0, 0, "p.ms3d"},
        {"#part_pivot 0 7", false, PlaneKeyword::PartPivot, 0, 0, 0, ""},
        {"#part_pivot 0 -1", false, PlaneKeyword::PartPivot, 0, 0, 0, ""},
        {"#part_pivot 1 2 30", true, PlaneKeyword::PartPivot, 1, 2, 30, ""},
        {"#part_joint 2 -1", true, PlaneKeyword::PartJoint, 2, -1, 0, ""},
        {"#max_part 999999999", true, PlaneKeyword::MaxPart, PLANE_PART_MAX, 0, 0, ""},
        {"#max_part 0", false, PlaneKeyword::MaxPart, 0, 0, 0, ""},
        {"#wings 2", false, PlaneKeyword::Name, 0, 0, 0, ""},
        {"x", false, PlaneKeyword::Name, 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The parser takes a writable buffer, so it is handed a copy and not the string literal.
        std::string line = row.line;
        // A fresh command for each row, so that a field the line does not set cannot show the
        // value of the row before.
        PlaneCommand command;
        ASSERT_EQ(ZAV_ParsePlaneLine(line.data(), static_cast<int>(line.size()), command), row.parsed);
        if (!row.parsed)
            continue;
        EXPECT_EQ(command.keyword, row.keyword);
        EXPECT_EQ(command.index, row.index);
        EXPECT_EQ(command.whole, row.whole);
        EXPECT_FLOAT_EQ(command.value[0], row.value);
        EXPECT_EQ(command.text, row.text);
    }
}

TEST_F(Airplane, MissingFilesLeaveAQuietAirplane) {
    folder_.RemovePhy();
    Build(folder_.Flyable());
    ASSERT_NE(plane().m_control, nullptr);
    EXPECT_EQ(g_physic_control_definition_plane->m_data.m_linear_fforce, 0) << "a missing tuning leaves zeroes";
    // From here the build is called directly: Build would write plane.ini back and undo the
    // removal.
    ZAV_FreePlaneObject(&g_plane_object);
    std::remove(folder_.model("plane.ini").c_str());
    ZAV_ResetPlaneObject(&g_plane_object);
    EXPECT_EQ(plane().m_physic, nullptr);
    // There is no value to check here. The physics step and the camera merely have to get through
    // with no body to work on.
    Frame(3);  // nothing to fly, nothing to crash
    GetCameraData();
}

TEST_F(Airplane, IndexOutsideTheListBuildsNothing) {
    Build(folder_.Flyable());
    // SetUp listed one airplane, so 1 is already one past the end. The call still takes away the
    // airplane built before it, which is why the bodies go to 0.
    AddPhysicPlane(1);
    EXPECT_EQ(plane().m_physic, nullptr);
    EXPECT_EQ(ExtraBodies(), 0);
    AddPhysicPlane(-1);
    EXPECT_EQ(plane().m_physic, nullptr);
}

// A part hinged to an earlier part: its hinge must not be taken out twice.
TEST_F(Airplane, ResetsReturnToTheBaseline) {
    const std::string wheel = folder_.model("wheel.ms3d");
    std::string ini = folder_.Flyable();
    // The length 11 is that of "#max_part 4". Raising the count makes room for part 4, which hangs
    // on part 1 with a mass of 5: five bodies and four hinges in all.
    ini.replace(ini.find("#max_part 4"), 11, "#max_part 5");
    ini += "#part_model 4 " + wheel + " wheel_left\n#part_joint 4 1 5\n";
    const int bodies = m_dynamicsWorld->getNumCollisionObjects();
    for (int i = 0; i < 5; ++i) {
        Build(ini);
        ASSERT_EQ(ExtraBodies(), 5);
        ASSERT_EQ(Hinges(), 4);
        // Two steps between rebuilds let the bodies move and touch, so that the next reset has to
        // clear an airplane in use and not a freshly made one.
        Frame(2);
    }
    ZAV_FreePlaneObject(&g_plane_object);
    EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), bodies);
    EXPECT_EQ(Hinges(), 0);
    EXPECT_EQ(plane().m_model.GetNumVertices(), 0) << "the body model is released, not forgotten";
    EXPECT_EQ(plane().m_name, nullptr);
    EXPECT_EQ(g_physic_control_definition_plane, nullptr);
}

// ---- flight ------------------------------------------------------------------------------

TEST_F(Airplane, TakesOffFromAGroundRoll) {
    Build(folder_.Flyable());
    Frame(60);  // settles on its wheels
    const dMatrix start = Matrix();
    // The body box reaches 0.5 below its origin, so this is the height of the belly. Resting on
    // its wheels it should be near kGround + 0.8.
    EXPECT_GT(start.m_posit.m_y - 0.5f, kGround + 0.3f) << "the belly clears the ground";
    StartEngine();
    ASSERT_TRUE(plane().m_engine_on);
    ZAV_global_state[kPageUp] = 1;
    Frame(240);
    EXPECT_FLOAT_EQ(plane().m_engine_power, 1);
    EXPECT_GT(plane().m_rotor_accelerate, 9.9f);
    const dMatrix rolled = Matrix();
    const dVector moved = rolled.m_posit - start.m_posit;
    // The % of two vectors is their dot product. Taken with the nose at the start it gives the
    // distance rolled forward, and with m_right the drift to the side, allowed a tenth of that.
    EXPECT_GT(moved % start.m_front, 50) << "it rolls along its nose";
    EXPECT_LT(std::fabs(moved % start.m_right), 0.1f * (moved % start.m_front));
    // The propeller is defined with axis 2, so its turning shows in the third angle.
    EXPECT_NE(plane().m_part[0].m_angle_ryp[2], 0) << "the propeller turns";
    const dVector spin = ZAV_PhysicBodyGetAngularVelocity(plane().m_part[2].m_physic->m_body);
    EXPECT_GT(std::fabs(spin.m_z), 1) << "the wheels roll";
    EXPECT_FALSE(plane().m_crash) << "taxiing never crashes";

    // At speed the pitch command lifts it off.
    g_actions[KEY_DOWN] = 1;
    Frame(120);
    g_actions[KEY_DOWN] = 0;
    Frame(30);
    EXPECT_GT(Matrix().m_posit.m_y, start.m_posit.m_y + 5) << "climbs";
    EXPECT_FALSE(plane().m_crash);
}

// The generated airplane: it stands clear on its wheels, takes off, and
// neither its roll nor its landing comes near the crash limit.
TEST_F(Airplane, GeneratedAirplaneTakesOffAndLandsWhole) {
    if (!BuildGenerated())
        GTEST_SKIP() << "no generated airplane";
    ASSERT_NE(plane().m_physic, nullptr);
    ASSERT_EQ(ExtraBodies(), 4) << "the body and three wheels";
    ASSERT_GE(plane().m_door_joint_index[0], 0);
    EXPECT_FLOAT_EQ(plane().m_door_rad, 2.5f);
    // The landing comes a few thousand units out, past the fixture's ground.
    ZAV_Ms3d_model wideModel;
    // The wide box shares its top height with the fixture's ground but reaches 5000 units each
    // way, so the touchdown meets a real body well beyond the 400 of the smaller box.
    ASSERT_TRUE(koravel_test::LoadMs3d(wideModel, Box(-5000, -5, -5000, 5000, 5, 5000), folder_.model("wide.ms3d")));
    auto wide = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, &wideModel, 0.0f, ZAV_PHYSIC_SHAPE_BOX,
                                                  At(kStartX, kGround - 5, kStartZ));
    float hardest = 0;
    // Samples the impulse after each frame, because contacts belong to a single step and a short
    // knock would be gone by the end of the run. It looks at the body, not at the wheels' own
    // contacts.
    auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            hardest = std::max(hardest, GetCollisionPower(plane().m_physic));
        }
    };
    fly(60);
    // m_boxMin[1] is the lowest point of the model under its origin. Adding it to the origin's
    // height gives the belly while the airplane stands level.
    const float belly = Matrix().m_posit.m_y + plane().m_model.m_boxMin[1];
    EXPECT_GT(belly, kGround + 0.3f) << "the fuselage clears the ground on its wheels";
    EXPECT_TRUE(g_plane_wheel_contact);
    StartEngine();
    ZAV_global_state[kPageUp] = 1;
    fly(300);
    const float taxi = hardest;
    g_actions[KEY_DOWN] = 1;
    fly(60);
    g_actions[KEY_DOWN] = 0;
    fly(120);
    EXPECT_GT(Matrix().m_posit.m_y, kGround + 10) << "airborne";
    EXPECT_FALSE(g_plane_wheel_contact);
    // Power off and the nose a few degrees down: it glides down onto its
    // wheels and rolls out.
    ZAV_global_state[kPageUp] = 0;
    ZAV_global_state[0x22] = 1;
    int frames = 0;
    // The limit of 10000 frames, nearly three minutes, turns an airplane that never comes down
    // into a failed check instead of an endless loop.
    while (!g_plane_wheel_contact && frames++ < 10000) {
        // Pushes the nose down in short presses: while it is above -3 degrees, and while the pitch
        // command has not yet passed -0.1. The second condition keeps the command from building up
        // and carrying the nose far beyond the mark.
        g_actions[KEY_UP] = g_test_angle.m_z > -3 && plane().m_angular_right > -0.1f ? 1.0f : 0.0f;
        fly(1);
    }
    g_actions[KEY_UP] = 0;
    ZAV_global_state[0x22] = 0;
    ZAV_global_state[kBrakeKey] = 1;
    fly(600);
    std::printf("generated airplane: hardest impulse on the body taxiing %.1f, in all %.1f\n", taxi, hardest);
    EXPECT_TRUE(g_plane_wheel_contact) << "landed";
    EXPECT_FALSE(plane().m_crash);
    EXPECT_LE(hardest, PLANE_CRASH_IMPULSE);
    // The body goes before the model it was made from, and before TearDown frees the world that
    // both this box and the airplane live in.
    wide.reset();
    wideModel.Unload();
}

// ---- flying by the keys at the machine's frame rate -------------------------------------

// A player at the keys of the generated airplane, at a steady frame rate. Time
// is counted as the world counts it, so a run at five frames a second flies
// the same flight as one at sixty: a tap is a tenth of a second of it.
class KeyPilot {
public:
    // The world moves at most a tenth of a second in a frame. At 60 a second both lengths are
    // 1/60; at 5 the frame lasts 0.2 s but the world moves 0.1 s, and g_rt becomes 12.
    explicit KeyPilot(float framesPerSecond)
        : frame_(1 / framesPerSecond), world_(std::min(frame_, 0.1f)) {
        g_rt = 60 * frame_;
    }

    // Holds `action` for `seconds` of the world's time, then lets go.
    void Hold(int action, float seconds) {
        g_actions[action] = 1;
        Fly(seconds);
        g_actions[action] = 0;
    }
    void Tap(int action) { Hold(action, 0.1f); }

    // Flies on, the keys as they are, watching the bank.
    void Fly(float seconds) {
        for (int i = 0, n = Frames(seconds); i < n; ++i)
            Frame([] {});
    }

    // Flies on with the stick steering the nose toward `pitch` (degrees):
    // back or forward on the pitch keys while the command is short of a
    // rate that closes the gap, as a player watching the horizon does.
    void HoldPitch(float pitch, float seconds) {
        // The steering is worked out anew before each step, and both pitch keys are let go at the
        // end, so the next call starts with the stick free.
        for (int i = 0, n = Frames(seconds); i < n; ++i)
            Frame([pitch] { SteerPitch(pitch); });
        g_actions[KEY_UP] = g_actions[KEY_DOWN] = 0;
    }

    // Flies level at `height` above the start: the nose up when low, down
    // when high, by a degree for every two units off, and level when on it:
    // an airplane that needs its nose well up to hold its height flies below.
    void HoldHeight(float height, float seconds) {
        // With 40 asked for, an airplane at 30 is given (40 - 30) / 2 = 5 degrees nose up. At 60
        // the formula gives -10, which is held at -5 so that it sinks gently.
        for (int i = 0, n = Frames(seconds); i < n; ++i)
            Frame([height] { SteerPitch(std::clamp((height - Height()) / 2, -5.0f, 12.0f)); });
        g_actions[KEY_UP] = g_actions[KEY_DOWN] = 0;
    }

    // Engine on, full throttle down the runway, the nose held 15 degrees up
    // until it climbs away, then `seconds` held at `height`.
    void TakeOffTo(float height, float seconds) {
        // One second to settle on the wheels, the engine, and five seconds of roll before the nose
        // comes up. The throttle key stays down on return, so what follows is flown at full power
        // until the test releases its keys.
        Fly(1);
        Tap(KEY_ENGINES_ONOFF);
        ZAV_global_state[kPageUp] = 1;
        Fly(5);
        HoldPitch(15, 12);
        HoldHeight(height, seconds);
    }
    static float Height() { return ZAV_PhysicBodyGetMatrix(g_plane_object.m_physic->m_body).m_posit.m_y - kGround; }
    float steepestBank() const { return steepestBank_; }
    // Starts the measurement afresh, so that a bank from the climb does not count toward a turn
    // flown later.
    void ForgetBank() { steepestBank_ = 0; }

private:
    // Converts seconds of the world to frames, never fewer than one. A tap of 0.1 s is 6 frames at
    // 60 a second and 1 at 5; the 0.9 s after it are 54 and 9.
    int Frames(float seconds) const { return std::max(1, static_cast<int>(std::lround(seconds / world_))); }

    template <typename Steer>
    void Frame(Steer steer) {
        // The keys are set first, from the angles the last step left, as a player reacts to the
        // picture on the screen. The step then gets the full frame length, not world_: shortening
        // a long frame is up to the game.
        steer();
        g_timer += static_cast<unsigned>(1000 * frame_);
        UpdatePhysic(frame_);
        steepestBank_ = std::max(steepestBank_, std::fabs(g_test_angle.m_y));
    }

    static void SteerPitch(float pitch) {
        // A tenth of the gap to the wanted pitch, kept within 0.3. From 0 toward 15 degrees the
        // rate is cut from 1.5 to 0.3; at 14 it is 0.1, so the nose slows as it arrives.
        const float rate = std::clamp((pitch - g_test_angle.m_z) / 10, -0.3f, 0.3f);
        const float wanted = rate / g_plane_object.m_angular_right_multiplier;
        const float command = g_plane_object.m_angular_right;
        // Within 0.02 of the wanted command neither key is down. Without that band the two keys
        // would take turns frame after frame and the nose would not settle.
        g_actions[KEY_DOWN] = command < wanted - 0.02f ? 1.0f : 0.0f;
        g_actions[KEY_UP] = command > wanted + 0.02f ? 1.0f : 0.0f;
    }

    // The order of declaration counts: world_ is initialised from frame_, and members are
    // initialised in the order they are declared.
    float frame_, world_;
    float steepestBank_ = 0;
};

// Take-off, climb, a turn of three taps to the left, then level flight: the
// turn, the bank it takes and the height held come out alike at sixty frames
// a second and at five, where each frame is longer than the world moves.
TEST_F(Airplane, FliesTheSameTurnAndHoldsHeightAtAnyFrameRate) {
    if (!BuildGenerated())
        GTEST_SKIP() << "no generated airplane";
    constexpr float kCruise = 40;
    struct Flown {
        float turn, bank, lowest, highest;
    };
    auto fly = [this](float framesPerSecond) {
        // A rebuilt airplane for each rate, so that the slow flight does not start from where the
        // smooth one ended.
        EXPECT_TRUE(BuildGenerated());
        KeyPilot pilot(framesPerSecond);
        pilot.TakeOffTo(kCruise, 10);
        const float heading = g_test_angle.m_x;
        pilot.ForgetBank();
        // Each tap and the 0.9 s after it make one second. The height is steered in between, since
        // a bank costs lift.
        for (int tap = 0; tap < 3; ++tap) {
            pilot.Tap(KEY_BRAKE);
            pilot.HoldHeight(kCruise, 0.9f);
        }
        pilot.HoldHeight(kCruise, 10);
        // remainder brings the difference into -180..180: from a heading of 350 to one of 10 it
        // gives 20, not -340. The two extremes start far outside any real height, so the first
        // sample replaces both.
        Flown flown{std::remainder(g_test_angle.m_x - heading, 360.0f), pilot.steepestBank(), 1e9f, -1e9f};
        for (int second = 0; second < 20; ++second) {
            pilot.HoldHeight(kCruise, 1);
            flown.lowest = std::min(flown.lowest, KeyPilot::Height());
            flown.highest = std::max(flown.highest, KeyPilot::Height());
        }
        EXPECT_FALSE(plane().m_crash);
        std::printf("%g frames a second: turned %.1f degrees, banked %.1f, held %.1f..%.1f\n", framesPerSecond,
                    flown.turn, flown.bank, flown.lowest, flown.highest);
        return flown;
    };
    const Flown smooth = fly(60);
    EXPECT_GT(std::fabs(smooth.turn), 5) << "three taps turn it";
    EXPECT_GT(smooth.lowest, kCruise - 5);
    EXPECT_LT(smooth.highest, kCruise + 5);
    const Flown slow = fly(5);
    // The smooth flight is the measure: the turn may differ by a quarter of it and the bank by
    // half. The count of frames per tap cannot match exactly, but a tap scaled wrongly with the
    // frame length would miss by far more.
    EXPECT_NEAR(slow.turn, smooth.turn, 0.25f * std::fabs(smooth.turn));
    EXPECT_NEAR(slow.bank, smooth.bank, 0.5f * smooth.bank) << "a tap is a tap at any frame rate";
    EXPECT_GT(slow.lowest, kCruise - 5);
    EXPECT_LT(slow.highest, kCruise + 5);
}

// Wings banked steeply by a held turn key come back level once it is let go:
// the turn keys ease the bank command back every frame, and the levelling
// assist must pull harder than that or the airplane stays in its bank and
// spirals down, the stick then turning it rather than lifting the nose.
TEST_F(Airplane, AssistLevelsTheWingsAfterAHeldTurnAtAnyFrameRate) {
    if (!BuildGenerated())
        GTEST_SKIP() << "no generated airplane";
    for (float framesPerSecond : {60.0f, 5.0f}) {
        SCOPED_TRACE(std::to_string(framesPerSecond) + " frames a second");
        ASSERT_TRUE(BuildGenerated());
        KeyPilot pilot(framesPerSecond);
        pilot.TakeOffTo(40, 5);
        pilot.Hold(KEY_BRAKE, 2.5f);
        // Stops the test if the held key did not bank the airplane steeply, as the check for level
        // wings afterwards would then prove nothing.
        ASSERT_GT(std::fabs(g_test_angle.m_y), 30) << "a steep bank";
        pilot.HoldHeight(40, 8);
        EXPECT_LT(std::fabs(g_test_angle.m_y), 5) << "wings level";
        EXPECT_GT(KeyPilot::Height(), 30) << "and the height held";
        EXPECT_FALSE(plane().m_crash);
    }
}

TEST_F(Airplane, NoFuelNoEngine) {
    std::string ini = folder_.Flyable();
    // The replaced text is 13 characters long, and the tank size also sets the fuel the airplane
    // starts with: the fixture's 100 gives a fuel of 100, and this gives none.
    ini.replace(ini.find("#fuel_max 100"), 13, "#fuel_max 0");
    Build(ini);
    StartEngine();
    EXPECT_FALSE(plane().m_engine_on);
    Build(folder_.Flyable());
    StartEngine();
    EXPECT_TRUE(plane().m_engine_on);
    StartEngine();
    EXPECT_FALSE(plane().m_engine_on) << "the same action stops it";
}

// Above the ceiling a climb gets no thrust; a descent keeps it.
TEST_F(Airplane, CeilingCutsTheClimbOnly) {
    struct Row {
        const char* name;
        std::string heights;
        float climb;  // vertical speed set before the step
        bool thrust;
    };
    // The fixture's ceiling runs from 1000 to 1100 and the airplane is placed at 1200, above all
    // of it. The last row appends heights that are equal, so the span between them is 0, and the
    // check that the speed is finite guards that case.
    const std::vector<Row> rows = {
        {"climbing above the ceiling", "", 3, false},
        {"descending above the ceiling", "", -3, true},
        {"heights that do not rise", "#maximum_height_beg 0\n#maximum_height_end 0\n", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build(folder_.Flyable() + row.heights);
        // Engine, power and forward command are set by hand, and the update is called once without
        // a physics step. The vertical speed set for the row is therefore exactly what the update
        // sees.
        plane().m_engine_on = true;
        plane().m_engine_power = 1;
        plane().m_linear_right = 0.5f;
        Place(At(kStartX, 1200, kStartZ));
        body()->setLinearVelocity(btVector3(0, row.climb, 0));
        ZAV_UpdatePlaneObject(&g_plane_object);
        EXPECT_TRUE(std::isfinite(plane().m_speed));
        if (row.thrust) {
            EXPECT_GT(plane().m_linear_right, 0.5f);
            // Forward flight has a negative m_speed, so below zero means that the airplane is
            // driven along its nose.
            EXPECT_LT(plane().m_speed, 0);
        } else {
            EXPECT_LE(plane().m_linear_right, 0.5f);
            EXPECT_EQ(plane().m_speed, 0);
        }
    }
}

TEST_F(Airplane, AssistLevelsABankOnlyWhenOn) {
    for (bool assist : {true, false}) {
        SCOPED_TRACE(assist ? "assist on" : "assist off");
        Build(folder_.Flyable());
        plane().m_autohover = assist;
        // In the air, banked 20 degrees, flying at speed.
        dMatrix m = dPitchMatrix(20 * 0.017453292f);
        // At 400 the airplane is clear of the ground and well below the ceiling at 1000, so
        // neither interferes with the assist.
        m.m_posit = dVector(kStartX, 400, kStartZ, 1);
        Place(m);
        body()->setLinearVelocity(btVector3(20, 0, 0));
        plane().m_angular_up_anim = 0.5f;
        ZAV_UpdatePlaneObject(&g_plane_object);
        // The angle is filled in by the update just made. This confirms that the matrix gave a
        // bank and not some other tilt before the two cases are compared.
        ASSERT_GT(std::fabs(g_test_angle.m_y), 10);
        if (assist) {
            EXPECT_LT(plane().m_angular_up_anim, 0.5f) << "the turn eases out";
            EXPECT_NE(plane().m_angular_up, 0) << "the bank is levelled";
        } else {
            EXPECT_EQ(plane().m_angular_up_anim, 0.5f);
            EXPECT_EQ(plane().m_angular_up, 0);
        }
    }
}

TEST_F(Airplane, BrakesActOnlyOnTheWheels) {
    Build(folder_.Flyable());
    Frame(60);
    StartEngine();
    ZAV_global_state[kPageUp] = 1;
    Frame(90);
    ZAV_global_state[kPageUp] = 0;
    // Power and engine are both off before the comparison, so that nothing but the brakes and the
    // resistance takes speed away during a roll.
    plane().m_engine_power = 0;
    ZAV_SetEnginePlaneObject(&g_plane_object, false);
    // Two rolls out from the same speed, one with the brake held.
    const float thrust = plane().m_linear_right;
    // Puts the forward command back to the same value, then counts the frames until it has run
    // out; the limit of 2000 ends a roll that does not stop. It also notes whether the brake was
    // on in any frame, which must match the key.
    auto rollOut = [&](bool brake) {
        plane().m_linear_right = thrust;
        ZAV_global_state[kBrakeKey] = brake;
        int frames = 0;
        bool braked = false;
        while (plane().m_linear_right > 0 && frames < 2000) {
            Frame();
            braked = braked || plane().m_brake;
            ++frames;
        }
        ZAV_global_state[kBrakeKey] = 0;
        EXPECT_EQ(braked, brake);
        return frames;
    };
    const int free = rollOut(false);
    const int braked = rollOut(true);
    EXPECT_LT(braked, free / 2) << "the brake shortens the roll";

    // In the air B does nothing.
    Place(At(kStartX, 500, kStartZ));
    // Two frames in the air let the wheel contact of the ground roll lapse before the key is
    // tried.
    Frame(2);
    plane().m_linear_right = thrust;
    ZAV_global_state[kBrakeKey] = 1;
    Frame();
    EXPECT_FALSE(g_plane_wheel_contact);
    EXPECT_FALSE(plane().m_brake);
    // The loss allowed in one frame, 0.01, is below the fixture's #manual_brake of 0.03 but leaves
    // room for the resistance of the air.
    EXPECT_GT(plane().m_linear_right, thrust - 0.01f);
}

TEST_F(Airplane, PilotOnFootLeavesTheControlsAlone) {
    Build(folder_.Flyable());
    Frame(30);
    g_player_active = true;
    g_actions[KEY_ENGINES_ONOFF] = 1;
    ZAV_global_state[kPageUp] = 1;
    g_actions[KEY_STEER] = 1;
    Frame(10);
    EXPECT_FALSE(plane().m_engine_on);
    EXPECT_EQ(plane().m_angular_up_anim, 0);
    // The controller still runs on what was held.
    plane().m_linear_right = 1;
    // The command was set directly, not by a key, so a speed after this frame shows that the
    // controller runs with the pilot outside.
    Frame();
    EXPECT_LT(plane().m_speed, 0);
    g_player_active = false;
}

TEST_F(Airplane, SurfacesHoldTheirDeflectionUntilCommanded) {
    std::string ini = folder_.Flyable();
    ini.replace(ini.find("#max_part 4"), 11, "#max_part 5");
    ini += "#part_model 4 " + folder_.model("prop.ms3d") + " tank\n#part_pivot 4 1 30 -30\n#part_control 4 2 1\n";
    Build(ini);
    // The assist changes the turn command by itself, so it is switched off to leave the key as the
    // one thing moving the surface.
    plane().m_autohover = false;
    g_actions[KEY_STEER] = 1;
    Frame(10);
    g_actions[KEY_STEER] = 0;
    const float deflected = plane().m_part[4].m_angle_ryp[1];
    EXPECT_GT(deflected, 0);
    Frame(30);
    EXPECT_EQ(plane().m_angular_up, 0) << "the turn command returns";
    // Compared exactly, without a tolerance: the angle must not have been touched in those 30
    // frames, not even eased back slightly.
    EXPECT_EQ(plane().m_part[4].m_angle_ryp[1], deflected) << "the surface stays";
}

TEST_F(Airplane, MouseSteeringSurvivesAZeroSizedWindow) {
    Build(folder_.Flyable());
    g_steer_type = true;
    mousesens = 5;
    plane().m_autohover = false;
    const int w = ZAV_WIN_W, h = ZAV_WIN_H;
    ZAV_WIN_W = ZAV_WIN_H = 0;
    // With a still mouse and a window of no size, a plain division would be 0 by 0 and give a
    // value that is not a number, which would then fail these comparisons with 0.
    Frame();  // a still mouse
    EXPECT_EQ(plane().m_angular_up, 0);
    EXPECT_EQ(plane().m_angular_right, 0);
    g_mouse_speed_x = 3;
    g_mouse_speed_y = -2;
    Frame();
    // The window size is a global, so it is restored before the results are checked.
    ZAV_WIN_W = w, ZAV_WIN_H = h;
    EXPECT_FLOAT_EQ(plane().m_angular_up_anim, 1) << "clamped";
    EXPECT_FLOAT_EQ(plane().m_angular_right, -1);
    g_mouse_speed_x = g_mouse_speed_y = 0;
    g_steer_type = false;
}

// ---- crash -------------------------------------------------------------------------------

int LiveFlares() {
    // A flare slot is in use while its jest is not zero. The crash tests compare this count with
    // the 30 a burst should at least bring.
    int n = 0;
    for (const flary& f : flara)
        n += f.jest ? 1 : 0;
    return n;
}

// One contact point of the given impulse between two bodies, made through the
// world's own dispatcher as a collision would make it.
void Touch(btCollisionObject* a, btCollisionObject* b, float impulse) {
    // No solver runs on this point, so its impulse is written in by hand. addManifoldPoint copies
    // the point, which lets it be a local; the manifold stays with the dispatcher until the caller
    // releases it.
    btDispatcher* dispatcher = m_dynamicsWorld->getDispatcher();
    btPersistentManifold* manifold = dispatcher->getNewManifold(a, b);
    btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), -0.01f);
    point.m_appliedImpulse = impulse;
    manifold->addManifoldPoint(point);
}

TEST_F(Airplane, CrashNeedsMoreThanFourHundred) {
    Build(folder_.Flyable());
    // The pilot stands 100 units away, so the contact made by hand is the only one between him and
    // the airplane.
    dMatrix pilotAt = At(kStartX + 100, kGround + 1, kStartZ);
    ZAV_PhysicRigid pilot(m_dynamicsWorld, new btBoxShape(btVector3(0.3f, 0.9f, 0.3f)), 80, pilotAt);
    g_physic_player = &pilot;
    struct Row {
        const char* name;
        btCollisionObject* other;
        float impulse;
        bool crash;
    };
    // The limit itself is still harmless: 400 leaves the airplane whole and 400.1 wrecks it. The
    // pilot's contact reads as no impulse at all, however hard it is.
    const std::vector<Row> rows = {
        {"exactly the limit", ground_->m_body, 400, false},
        {"just over it", ground_->m_body, 400.1f, true},
        {"the pilot on foot", pilot.m_body, 1000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one airplane, so the wreck of one row has to be undone before the next.
        ZAV_SetCrashPlaneObject(&g_plane_object, false);
        Touch(body(), row.other, row.impulse);
        EXPECT_NEAR(GetCollisionPower(plane().m_physic), row.other == pilot.m_body ? 0 : row.impulse, 1e-3f);
        // Called directly rather than through Frame, since a physics step would have the solver
        // write its own impulses over the one made here.
        ZAV_UpdatePlaneObject(&g_plane_object);
        EXPECT_EQ(plane().m_crash, row.crash);
        btDispatcher* dispatcher = m_dynamicsWorld->getDispatcher();
        // Released until none are left, so that a row does not meet the contact of the row before.
        // Each release takes the manifold out of the list, so index 0 is always the next one.
        while (dispatcher->getNumManifolds() > 0)
            dispatcher->releaseManifold(dispatcher->getManifoldByIndexInternal(0));
    }
    // The pilot is a local of this test, so the global pointer to him must not outlive it.
    g_physic_player = nullptr;
}

TEST_F(Airplane, WallStrikeWrecksAndBurnsUntilRebuilt) {
    Build(folder_.Flyable());
    ZAV_Ms3d_model wallModel;
    ASSERT_TRUE(koravel_test::LoadMs3d(wallModel, Box(-1, 0, -20, 1, 30, 20), folder_.model("wall.ms3d")));
    ZAV_PhysicRigid wall(m_dynamicsWorld, &wallModel, 0, ZAV_PHYSIC_SHAPE_BOX, At(kStartX + 40, kGround, kStartZ));
    // Flying level at 40 units a second into the wall.
    Place(At(kStartX, kGround + 10, kStartZ));
    StartEngine();
    ASSERT_TRUE(plane().m_engine_on);
    float hardest = 0;
    ZAV_global_state[kPageUp] = 1;  // the throttle open into the strike
    for (int i = 0; i < 120 && !plane().m_crash; ++i) {
        // The speed is set again before each frame, so that gravity, drag and the controller
        // cannot change the strike. From the nose at 3 to the wall's face at 39 it is about 0.9 s,
        // well within the 120 frames.
        body()->setLinearVelocity(btVector3(40, 0, 0));
        Frame();
        hardest = std::max(hardest, GetCollisionPower(plane().m_physic));
    }
    ZAV_global_state[kPageUp] = 0;
    ASSERT_TRUE(plane().m_crash) << "hardest impulse seen " << hardest;
    // Without power left in the wreck, the later check that a rebuild clears it would pass for
    // nothing.
    ASSERT_GT(plane().m_engine_power, 0);
    std::printf("wall strike at 40/s: hardest impulse %.1f\n", hardest);
    EXPECT_EQ(g_camera_view, 5);
    EXPECT_GE(LiveFlares(), 30) << "the burst";
    const float spin = plane().m_rotor_accelerate;
    const int flares = LiveFlares();
    Frame(10);
    EXPECT_LT(plane().m_rotor_accelerate, spin) << "the propeller spins down";
    EXPECT_GT(LiveFlares(), flares) << "the wreck burns";

    ZAV_ResetPlaneObject(&g_plane_object);
    EXPECT_FALSE(plane().m_crash);
    // Rebuilt with the engine off, it stands: the wreck's open throttle is gone.
    EXPECT_EQ(plane().m_engine_power, 0);
    const dVector start = Matrix().m_posit;
    Frame(60);
    const dVector moved = Matrix().m_posit - start;
    EXPECT_LT(std::fabs(moved % Matrix().m_front), 0.5f) << "the rebuilt airplane does not roll off";
}

// Where the world has no body under the terrain, as where a fast strike goes
// through the ground's thin mesh before it can push back, only the lift out
// of the ground meets the airplane: it must tell a dive from a touchdown.
TEST_F(Airplane, DiveIntoTheGroundWrecksATouchdownDoesNot) {
    // The fixture's ground box ends 400 units from the start, so here the terrain grid is the only
    // ground.
    constexpr float kOffTheGroundBox = kStartX + 2000;
    constexpr float kDegree = 0.017453292f;
    struct Row {
        const char* name;
        float noseDown;  // degrees
        btVector3 velocity;
        bool crash;
    };
    const std::vector<Row> rows = {
        {"nose first at 30 a second", 60, btVector3(15, -26, 0), true},
        {"a steep glide in", 25, btVector3(20, -12, 0), true},
        {"a firm touchdown", 5, btVector3(20, -6, 0), false},
        {"a gentle touchdown", 3, btVector3(20, -2, 0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build(folder_.Flyable());
        // Roll and pitch are named after the matrix axes, not the airplane: dRollMatrix with a
        // negative angle puts the nose down, while the assist test banks the airplane with
        // dPitchMatrix.
        dMatrix m = dRollMatrix(-row.noseDown * kDegree);
        m.m_posit = dVector(kOffTheGroundBox, kGround + 4, kStartZ, 1);
        Place(m);
        // The burst of an earlier row would otherwise be counted in this one.
        ResetFlares();
        float lowest = m.m_posit.m_y;
        int frames = 0;
        // Long enough for the slowest row: at 2 units a second the origin needs about 120 frames
        // for the 4 units down to the ground. A crash ends the loop at once.
        for (; frames < 240 && !plane().m_crash; ++frames) {
            body()->setLinearVelocity(row.velocity);
            Frame();
            lowest = std::min(lowest, Matrix().m_posit.m_y);
        }
        // Makes sure the row did reach the lift out of the ground; a touchdown that never got
        // there would also count as no crash.
        ASSERT_LT(lowest, kGround) << "it sank into the ground and was lifted out";
        EXPECT_EQ(plane().m_crash, row.crash) << "after " << frames << " frames";
        EXPECT_EQ(LiveFlares() >= 30, row.crash) << "the burst comes with the crash only";
    }
}

// ---- camera and part placement ---------------------------------------------------------

TEST_F(Airplane, CameraViewsFollowTheAirplane) {
    Build(folder_.Flyable());
    Frame(30);
    const dVector p = Matrix().m_posit;
    struct Row {
        int view;
        float dx, dy, dz;  // where the camera should be from the airplane
    };
    const float d = g_camera_dist;
    // The airplane stands with its nose along +x, so view 0 is behind it, 2 in front, 1 and 3 to
    // its sides and 4 straight above. No frame runs in the loop, so p stays true for each view.
    const std::vector<Row> rows = {
        {0, -d, 6, 0}, {1, 0, 6, -d}, {2, d, 6, 0}, {3, 0, 6, d}, {4, 0, d, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.view);
        g_camera_view = row.view;
        GetCameraData();
        EXPECT_NEAR(cam.x, p.m_x + row.dx, 0.1f);
        EXPECT_NEAR(cam.y, p.m_y + row.dy, 0.1f);
        EXPECT_NEAR(cam.z, p.m_z + row.dz, 0.1f);
        // Looking at the airplane.
        EXPECT_NEAR(cam.rotx, 180 - ZAV_LookAtX(cam.x, cam.z, p.m_x, p.m_z), 1e-3f);
        // ZAV_LookAtY takes the airplane first and the camera second, the other way round from
        // ZAV_LookAtX above.
        EXPECT_NEAR(cam.roty, ZAV_LookAtY(p.m_x, p.m_y, p.m_z, cam.x, cam.y, cam.z), 1e-3f);
    }
    // View 6 stays where it is and turns.
    g_camera_view = 6;
    cam.x = p.m_x + 30, cam.y = p.m_y, cam.z = p.m_z;
    GetCameraData();
    EXPECT_EQ(cam.x, p.m_x + 30);
    EXPECT_NEAR(cam.rotx, 180 - ZAV_LookAtX(cam.x, cam.z, p.m_x, p.m_z), 1e-3f);
    // The keys wrap through the seven views.
    g_camera_view = 0;
    StepPlaneCameraView(-1);
    EXPECT_EQ(g_camera_view, 6);
    StepPlaneCameraView(1);
    EXPECT_EQ(g_camera_view, 0);
}

// The cameras and the instruments follow the chosen vehicle only: while the
// chosen airplane has no body yet they follow nothing, not the hull.
TEST_F(Airplane, FlownBodyIsTheChosenVehiclesOnly) {
    // The hull's pointer is borrowed for the test and must be put back at the end: the ground it
    // points to meanwhile is deleted in TearDown.
    ZAV_PhysicRigid* const hull = g_helicopter.m_physic;
    g_helicopter.m_physic = ground_;  // any body stands in for the hull
    // SetUp has chosen the airplane but nothing is built yet, so the answer is none, although the
    // hull does have a body.
    EXPECT_EQ(FlownBody(), nullptr);
    Build(folder_.Flyable());
    EXPECT_EQ(FlownBody(), body());
    g_heli_dlc.airplane1.enable = false;
    EXPECT_EQ(FlownBody(), ground_->m_body);
    g_helicopter.m_physic = hull;
}

TEST_F(Airplane, TopViewStopsUnderAStaticRoofOnly) {
    Build(folder_.Flyable());
    Frame(30);
    const dVector p = Matrix().m_posit;
    g_camera_view = 4;
    // This shape is for the static roof further down; the dynamic box has one of its own. That box
    // leaves the world at the closing brace, so the second look up meets the roof alone.
    btBoxShape* slab = new btBoxShape(btVector3(20, 0.5f, 20));
    {
        ZAV_PhysicRigid box(m_dynamicsWorld, new btBoxShape(btVector3(20, 0.5f, 20)), 50,
                            At(p.m_x, p.m_y + 10, p.m_z));
        GetCameraData();
        EXPECT_NEAR(cam.y, p.m_y + g_camera_dist, 0.1f) << "a dynamic box does not stop it";
    }
    ZAV_PhysicRigid roof(m_dynamicsWorld, slab, 0, At(p.m_x, p.m_y + 10, p.m_z));
    GetCameraData();
    // The roof is centred 10 above the airplane and is 1 thick, so its underside is at 9.5, which
    // is where the view up to g_camera_dist is cut short.
    EXPECT_LT(cam.y, p.m_y + 10) << "it stops below the roof";
    EXPECT_GT(cam.y, p.m_y);
}

TEST_F(Airplane, PartMatrixTurnsInThePivotsOrder) {
    Build(folder_.Flyable());
    ZAV_PlaneObjectPart& part = plane().m_part[0];
    const float r = 0.017453292f;
    // Three different angles, none of them zero, so that a wrong order of turns changes the
    // result.
    part.m_angle_ryp[0] = 30, part.m_angle_ryp[1] = 50, part.m_angle_ryp[2] = 70;
    const dMatrix roll = dRollMatrix(30 * r), yaw = dYawMatrix(50 * r), pitch = dPitchMatrix(70 * r);
    dMatrix body = dYawMatrix(40 * r);
    body.m_posit = dVector(10, 20, 30, 1);
    // Indexed by the part's axis. The leftmost matrix acts first, which is why the body's own
    // matrix is multiplied on last: the part turns within the airplane and then goes along with
    // it.
    const dMatrix orders[3] = {roll * pitch * yaw, yaw * roll * pitch, pitch * yaw * roll};
    for (int pivot = 0; pivot < 3; ++pivot) {
        SCOPED_TRACE(pivot);
        part.m_pivot = pivot;
        const dMatrix m = ZAV_PlanePartMatrix(&g_plane_object, 0, body);
        const dMatrix want = orders[pivot] * body;
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(koravel_test::VectorNear(m[row], want[row], 1e-5f));
        // The propeller's joint is at (3.2, 0, 0), so the part sits 3.2 along the body's nose
        // whichever way it is turned.
        const dVector at = body.m_posit + body.m_front.Scale(3.2f);
        EXPECT_TRUE(koravel_test::VectorNear(m.m_posit, at, 1e-4f));
    }
    // The orders differ: the angles do not commute.
    EXPECT_GT(std::fabs(orders[0].m_front.m_y - orders[2].m_front.m_y), 0.05f);
    // A part with a body is where its body is, whatever its angles.
    const dMatrix wheel = ZAV_PlanePartMatrix(&g_plane_object, 1, body);
    // The wheel ignores the body matrix passed in, which puts the airplane at (10, 20, 30): the
    // expected place is that of the wheel's own body, still at the start placement.
    const dMatrix actual = ZAV_PhysicBodyGetMatrix(plane().m_part[1].m_physic->m_body);
    EXPECT_TRUE(koravel_test::VectorNear(wheel.m_posit, actual.m_posit, 1e-5f));
}

}  // namespace

