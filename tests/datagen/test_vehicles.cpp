// The generated helicopters, rope, ships and sling loads: every model loads
// with the engine's reader and carries the joints the game looks for, the
// definition files stay within their readers' limits and agree with the
// models, the rope builds as a ragdoll, and a helicopter under its own tuning
// lifts off, hovers and lands in a Bullet world stepped as the game steps it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datagen.h"
#include "image/zav_image.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "models_vehicles.h"
#include "ms3d_load.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "physics/zav_physicragdoll.h"
#include "test_support.h"

namespace {

using koravel_test::TempDir;

// The four stages run once, small, into one folder shared by the tests.
class GeneratedVehicles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        datagen::Context context;
        context.out = dir_->path();
        context.assets = KORAVEL_ASSETS;
        context.small = true;
        for (const datagen::Stage& stage : datagen::Stages())
            for (const char* name : {"vehicles", "rope", "ships", "loads"})
                if (std::string(stage.name) == name)
                    stage.run(context);
        koravel_test::ResetMs3dModule();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string Path(const std::string& relative) { return dir_->file(relative); }
    static std::string Folder(int n) {
        char text[64];
        snprintf(text, sizeof(text), "models/vehicles/vehicle%02d/", n);
        return text;
    }
    static std::unique_ptr<ZAV_Ms3d_model> Model(const std::string& relative) {
        auto model = std::make_unique<ZAV_Ms3d_model>();
        if (!model->BaseLoad(Path(relative).c_str()))
            ADD_FAILURE() << relative << " does not load";
        return model;
    }

    static TempDir* dir_;
};
TempDir* GeneratedVehicles::dir_ = nullptr;

// ---- the file table ------------------------------------------------------------------

std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> files = {"models/player_phy.ini", "models/rope2/rope.ms3d", "models/rope2/rope_ragdoll.ini",
                                      "models/rope2/rope.png"};
    const char* perVehicle[] = {"vehicle.ini", "vehicle_phy.ini", "vehicle.ms3d", "vehicle_add1.ms3d",
                                "vehicle_add2.ms3d", "vehicle_add3.ms3d", "vehicle_add4.ms3d", "vehicle_add5.ms3d",
                                "vehicle_add6.ms3d", "vehicle_add7.ms3d", "vehicle_add8.ms3d", "vehicle_add9.ms3d",
                                "material0.png", "material1.png", "material1.dds", "material_NRM.png",
                                "material0low.png", "material1low.png", "lowmaterial_NRM.png", "interior.png",
                                "interior2.png", "interior_NRM.png", "interiorlow.png", "interiorlow_NRM.png",
                                "pilot.png", "rotorblur.png"};
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        char folder[64];
        snprintf(folder, sizeof(folder), "models/vehicles/vehicle%02d/", n);
        for (const char* name : perVehicle)
            files.push_back(std::string(folder) + name);
        files.push_back("gfx/menu/heli" + std::to_string(n) + ".png");
    }
    for (int i = 0; i < datagen::kShipTypes; ++i)
        for (const char* name : {"/ship.ms3d", "/ship_phy.ini", "/ship.png"})
            files.push_back(std::string(datagen::ShipFolder(i)) + name);
    for (int i = 0; i < datagen::kLoadTypes; ++i)
        files.push_back(datagen::LoadModelPath(i));
    return files;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(GeneratedVehicles, EveryFileIsWrittenAndEveryModelLoadsWithTriangles) {
    for (const std::string& file : ExpectedFiles()) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(koravel_test::FileExists(Path(file)));
        if (!EndsWith(file, ".ms3d"))
            continue;
        auto model = Model(file);
        EXPECT_GT(model->GetNumTriangles(), 0);
        for (int g = 0; g < model->GetNumGroups(); ++g)
            EXPECT_GE(model->GetGroupMaterialIndex(g), 0) << "group " << g << " has no material";
    }
}

// ---- the hull's working points --------------------------------------------------------

TEST_F(GeneratedVehicles, HullsCarryDoorsRopesSearchlightAndLightsAsRootJoints) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(n);
        auto hull = Model(Folder(n) + "vehicle.ms3d");
        const int door0 = hull->FindJointByName("#door0");
        ASSERT_GE(door0, 0);
        ASSERT_NE(hull->GetJointComment(door0), nullptr);
        EXPECT_GT(atof(hull->GetJointComment(door0)), 1.0) << "boarding radius";
        EXPECT_GE(hull->FindJointByName("#door1"), 0);
        for (const char* comment : {"#rope", "#stuff_rope", "#reflector0", "#flare_group0_num0"}) {
            const int joint = hull->FindJointByComment(comment);
            ASSERT_GE(joint, 0) << comment;
            EXPECT_EQ(hull->GetJointParent(joint), -1) << comment << " must be a root joint";
        }
        // The hoist hangs outside the cabin, the cargo hook under it.
        float hoist[3], hook[3];
        ASSERT_GE(hull->GetJointStaticPositionByComment("#rope", hoist), 0);
        ASSERT_GE(hull->GetJointStaticPositionByComment("#stuff_rope", hook), 0);
        EXPECT_GT(std::fabs(hoist[0]), 0.5f * (hull->m_boxMax[0] - hull->m_boxMin[0]) * 0.5f);
        EXPECT_LT(hook[1], 0);
    }
}

// The pilot as the game builds him: a capsule of radius 0.8 and height 0.3,
// and the sphere of 0.6 he reaches a door's radius with.
constexpr float kPilotRadius = 0.8f, kPilotHeight = 0.3f, kPilotReach = 0.6f;

// Where a pilot walking straight at a door from its side of the hull stops
// against the hull's collision shape (one convex hull per group, as the game
// builds it): his centre, on the ground the hull stands on.
btVector3 PilotStopAtDoor(ZAV_Ms3d_model* hull, const float door[3]) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    ZAV_PhysicRigid body(&world, hull, 0.0f, 9, GetIdentityMatrix());

    const float y = hull->m_boxMin[1] + kPilotRadius + kPilotHeight * 0.5f;
    const float side = door[0] > 0 ? 1.0f : -1.0f;
    const float outside = std::max(std::fabs(hull->m_boxMin[0]), std::fabs(hull->m_boxMax[0])) + 2 * kPilotRadius;
    const btVector3 from(side * outside, y, door[2]), to(0, y, door[2]);
    btCapsuleShape pilot(kPilotRadius, kPilotHeight);
    btCollisionWorld::ClosestConvexResultCallback stop(from, to);
    world.convexSweepTest(&pilot, btTransform(btMatrix3x3::getIdentity(), from),
                          btTransform(btMatrix3x3::getIdentity(), to), stop);
    EXPECT_TRUE(stop.hasHit()) << "nothing stops the pilot at the door's side";
    return from.lerp(to, stop.hasHit() ? stop.m_closestHitFraction : 1.0f);
}

// Both doors answer a pilot who walked up to them and stands against the
// hull (its skids, wheels or sponsons may keep him off the cabin's side).
TEST_F(GeneratedVehicles, EveryDoorIsWithinReachOfAPilotStandingAtItsSide) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        auto hull = Model(Folder(n) + "vehicle.ms3d");
        const int door0 = hull->FindJointByName("#door0");
        ASSERT_GE(door0, 0);
        const float radius = static_cast<float>(atof(hull->GetJointComment(door0)));
        for (const char* name : {"#door0", "#door1"}) {
            SCOPED_TRACE(std::to_string(n) + name);
            float door[3];
            ASSERT_TRUE(hull->GetJointStaticPosition(hull->FindJointByName(name), door));
            const btVector3 pilot = PilotStopAtDoor(hull.get(), door);
            const float distance = pilot.distance(btVector3(door[0], door[1], door[2]));
            EXPECT_LT(distance, kPilotReach + radius) << "the pilot stops " << distance << " from the door";
        }
    }
}

TEST_F(GeneratedVehicles, RotorsSitAtTheirHubsAndTheCockpitHasItsScreenGroup) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(n);
        auto rotor = Model(Folder(n) + "vehicle_add1.ms3d");
        auto hull = Model(Folder(n) + "vehicle.ms3d");
        // The origin is the hub: inside a flat disc whose blades reach out
        // about as far as a rotor of that helicopter's size does.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LT(rotor->m_boxMin[axis], 0);
            EXPECT_GT(rotor->m_boxMax[axis], 0);
        }
        EXPECT_LT(rotor->m_boxMax[1] - rotor->m_boxMin[1], 0.5f);
        const float hullLength = hull->m_boxMax[2] - hull->m_boxMin[2];
        EXPECT_GT(rotor->m_originRadius, 0.25f * hullLength);
        EXPECT_LT(rotor->m_originRadius, 0.7f * hullLength);
        auto cockpit = Model(Folder(n) + "vehicle_add3.ms3d");
        ASSERT_EQ(cockpit->GetNumGroups(), 2);
        EXPECT_GT(cockpit->GetGroupNumTriangles(0), cockpit->GetGroupNumTriangles(1));
    }
}

// A mission starts with the rotor standing as its model lies, the pilot
// beside the hull (looking along x) and the outside cameras behind it
// (looking along z). From both, the blades at rest reach well across the
// view: the two-bladed Kestrel's lay along x, and the pilot saw their tips.
TEST_F(GeneratedVehicles, MainRotorsAtRestShowTheirBladesFromTheSideAndFromBehind) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(n);
        auto rotor = Model(Folder(n) + "vehicle_add1.ms3d");
        const float radius = rotor->m_originRadius;
        EXPECT_GT(rotor->m_boxMax[2] - rotor->m_boxMin[2], radius) << "seen from the side";
        EXPECT_GT(rotor->m_boxMax[0] - rotor->m_boxMin[0], radius) << "seen from behind";
    }
}

// The engine gives a masked material a texture only from its colour picture
// and a separate alpha map: a mask without an alpha map draws untextured, and
// the fast rotor's disc turned into a black plate. The disc's own picture
// carries the see-through alpha.
TEST_F(GeneratedVehicles, RotorDiscsAreTexturedAndSeeThrough) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(n);
        for (const char* file : {"vehicle_add6.ms3d", "vehicle_add8.ms3d"}) {
            SCOPED_TRACE(file);
            auto disc = Model(Folder(n) + file);
            ASSERT_GT(disc->GetNumMaterials(), 0);
            const ms3d_material_t& material = *disc->GetMaterial(0);
            ASSERT_NE(material.tex, nullptr);
            EXPECT_TRUE(!(material.flags & ZAV_MS3D_MAT_MASK) || material.texAlphaMap);
        }
        ZAV_SetInverseAlpha(true);  // PNG alpha as stored, as the game reads it
        ZAV_surface* blur = ZAV_LoadImage(Path(Folder(n) + "rotorblur.png").c_str());
        ZAV_SetInverseAlpha(false);
        ASSERT_NE(blur, nullptr);
        ASSERT_EQ(blur->c, 4);
        double alpha = 0;
        for (int i = 0; i < blur->w * blur->h; ++i)
            alpha += blur->data[size_t(i) * 4 + 3];
        EXPECT_LT(alpha / (blur->w * blur->h), 100) << "the disc is mostly see-through";
        // Dark everywhere, its clear texels too: filtering brings no pale
        // fringe to the rim, and the rim itself is no light ring.
        int light = 0;
        for (int i = 0; i < blur->w * blur->h; ++i)
            for (int c = 0; c < 3; ++c)
                light += blur->data[size_t(i) * 4 + size_t(c)] > 64;
        EXPECT_EQ(light, 0) << "light channels in the disc's picture";
        ZAV_FreeSurface(blur);
    }
}

// ---- the skins ---------------------------------------------------------------------------

// A colour by its hue and saturation alone (each channel's share of the sum).
struct Shade {
    double r = 0, g = 0, b = 0;
    static Shade Of(double r, double g, double b) {
        const double sum = std::max(r + g + b, 1e-6);
        return {r / sum, g / sum, b / sum};
    }
    double DistanceTo(const Shade& o) const { return std::hypot(r - o.r, g - o.g, b - o.b); }
};

// The commonest colour of a picture (by 16 levels a channel): a livery's base.
Shade CommonestShade(const std::string& file) {
    ZAV_surface* picture = ZAV_LoadImage(file.c_str());
    if (!picture) {
        ADD_FAILURE() << file << " does not load";
        return {};
    }
    std::map<int, int> counts;
    for (int i = 0; i < picture->w * picture->h; ++i) {
        const unsigned char* p = picture->data + size_t(i) * picture->c;
        ++counts[(p[0] / 16) << 8 | (p[1] / 16) << 4 | p[2] / 16];
    }
    ZAV_FreeSurface(picture);
    const int key = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;
    return Shade::Of((key >> 8) + 0.5, (key >> 4 & 15) + 0.5, (key & 15) + 0.5);
}

// The hangar shows a type by its name and its picture, painted in its own
// livery, then turns its model in the skin the map gives it: on map 1 the odd
// types wear "material1" and the even ones "material0" (on maps 2, 4 and 6
// every type wears "material1"). The "Falcon F4 Police" turned in a red rescue
// livery beside its police name and picture.
TEST_F(GeneratedVehicles, TheSkinWornOnMapOneIsTheTypesOwnLivery) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(datagen::VehicleName(n));
        const datagen::LiveryBases bases = datagen::VehicleLiveryBases(n);
        const Shade own = Shade::Of(bases.own[0], bases.own[1], bases.own[2]);
        const Shade second = Shade::Of(bases.second[0], bases.second[1], bases.second[2]);
        const Shade worn = CommonestShade(Path(Folder(n) + (n % 2 ? "material1low.png" : "material0low.png")));
        EXPECT_LT(worn.DistanceTo(own), worn.DistanceTo(second));
    }
}

// ---- vehicle.ini ------------------------------------------------------------------------

struct VehicleIni {
    std::string name;
    std::vector<std::string> labels, values;
    float Value(int n) const { return static_cast<float>(atof(values[n - 1].c_str())); }
};

VehicleIni ReadVehicleIni(const std::string& bytes) {
    VehicleIni ini;
    std::istringstream in(bytes);
    std::getline(in, ini.name);
    for (std::string label, value; std::getline(in, label) && std::getline(in, value);) {
        ini.labels.push_back(label);
        ini.values.push_back(value);
    }
    return ini;
}

TEST_F(GeneratedVehicles, VehicleIniStaysWithinTheReadersBuffersAndMatchesTheModel) {
    static const float kPreviewScale[8] = {1.0f, 0.96f, 0.46f, 0.26f, 0.5f, 0.56f, 0.58f, 0.5f};
    int secondMainRotors = 0;
    std::vector<float> shownLengths;
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(n);
        const std::string bytes = koravel_test::ReadBytes(Path(Folder(n) + "vehicle.ini"));
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        const VehicleIni ini = ReadVehicleIni(bytes);
        EXPECT_EQ(ini.name, datagen::VehicleName(n));
        EXPECT_LE(ini.name.size(), 23u);
        ASSERT_EQ(ini.values.size(), 26u);
        for (size_t i = 0; i < 26; ++i) {
            EXPECT_LE(ini.labels[i].size(), 9u) << ini.labels[i];
            EXPECT_LE(ini.values[i].size(), 8u) << ini.values[i];
            EXPECT_FALSE(ini.values[i].empty());
        }
        auto hull = Model(Folder(n) + "vehicle.ms3d");
        const float feet = 3.2808f;
        const float height = hull->m_boxMax[1] - hull->m_boxMin[1];
        const float length = hull->m_boxMax[2] - hull->m_boxMin[2];
        // d_height and d_length in feet, d_weight the mass.
        EXPECT_NEAR(ini.Value(21) / feet, height, 0.35f * height);
        EXPECT_NEAR(ini.Value(22) / feet, length, 0.3f * length);
        EXPECT_EQ(ini.Value(23), ini.Value(4));
        EXPECT_GE(ini.Value(10), 4) << "addedmesh loads the cockpit and the pilot";
        const int engineClass = static_cast<int>(ini.Value(16));
        EXPECT_TRUE(engineClass >= 0 && engineClass <= 2);
        // The main rotor hub stands on top of the hull (its mast), over the hull.
        EXPECT_GT(ini.Value(5), 0.5f * hull->m_boxMax[1]);
        EXPECT_LT(ini.Value(5), hull->m_boxMax[1] + 0.3f);
        EXPECT_GT(ini.Value(6), hull->m_boxMin[2]);
        EXPECT_LT(ini.Value(6), hull->m_boxMax[2]);
        if (ini.Value(9) != 0)
            ++secondMainRotors;
        shownLengths.push_back(length * kPreviewScale[n]);
    }
    EXPECT_GE(secondMainRotors, 1);
    // The hangar's scales make every helicopter about the same size on screen.
    for (float shown : shownLengths)
        EXPECT_NEAR(shown, shownLengths[0], 0.3f * shownLengths[0]);
}

// ---- sling loads, ships and the rope ------------------------------------------------------

TEST_F(GeneratedVehicles, SlingLoadsHaveMassAndApexWithFourSlingPoints) {
    for (int i = 0; i < datagen::kLoadTypes; ++i) {
        SCOPED_TRACE(datagen::LoadModelPath(i));
        auto load = Model(datagen::LoadModelPath(i));
        ASSERT_NE(load->m_comment, nullptr);
        const std::string comment = load->m_comment;
        const size_t at = comment.find("#mass ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_FLOAT_EQ(static_cast<float>(atof(comment.c_str() + at + 6)), datagen::LoadMass(i));
        EXPECT_GT(datagen::LoadMass(i), 0);
        ASSERT_EQ(load->GetNumJoints(), 5);
        float apex[3];
        ASSERT_TRUE(load->GetJointStaticPosition(0, apex));
        for (int j = 1; j <= 4; ++j) {
            float sling[3];
            ASSERT_TRUE(load->GetJointStaticPosition(j, sling));
            EXPECT_GT(apex[1], sling[1] + 0.5f);
            EXPECT_EQ(load->GetJointParent(j), -1);
        }
    }
}

TEST_F(GeneratedVehicles, TuningFilesSetEveryKeyForTheControlReader) {
    std::vector<std::string> files = {"models/player_phy.ini"};
    for (int n = 0; n < datagen::kVehicleTypes; ++n)
        files.push_back(Folder(n) + "vehicle_phy.ini");
    for (int i = 0; i < datagen::kShipTypes; ++i)
        files.push_back(std::string(datagen::ShipFolder(i)) + "/ship_phy.ini");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // A definition starts with no values of its own: mark every field and
        // check the file overwrote each one.
        ZAV_PhysicControlDefinition definition;
        float* fields = reinterpret_cast<float*>(&definition.m_data);
        const size_t count = sizeof(definition.m_data) / sizeof(float);
        for (size_t i = 0; i < count; ++i)
            fields[i] = -12345;
        ASSERT_TRUE(definition.Load(Path(file).c_str()));
        for (size_t i = 0; i < count; ++i)
            EXPECT_NE(fields[i], -12345) << "field " << i;
    }
}

TEST_F(GeneratedVehicles, RopeBuildsAsARagdollOfAllItsBones) {
    auto rope = Model("models/rope2/rope.ms3d");
    ZAV_PhysicRagDollBoneDefinition definition;
    ASSERT_TRUE(definition.Load(Path("models/rope2/rope_ragdoll.ini").c_str()));
    ASSERT_EQ(definition.m_bone_max, rope->GetNumJoints());

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));
    {
        dMatrix placement = GetIdentityMatrix();
        placement.m_posit = dVector(0, 20, 0, 1);
        ZAV_PhysicRagDoll ragdoll(&world, rope.get(), &definition, placement, false);
        ASSERT_EQ(ragdoll.GetBoneCount(), definition.m_bone_max);
        for (int i = 0; i < ragdoll.GetBoneCount(); ++i)
            EXPECT_NE(ragdoll.GetBone(i), nullptr);
        for (int i = 0; i < 60; ++i)
            world.stepSimulation(1.0f / 60, 0);
    }
}

// ---- a flight under the generated tuning --------------------------------------------------

// The hull and its main rotor as the game builds them, on flat ground, stepped
// as the game steps: the controller's forces before two half steps.
class Flight {
public:
    Flight(ZAV_Ms3d_model* hull, ZAV_Ms3d_model* rotor, ZAV_PhysicControlDefinition* definition, float mass,
           float rotorY, float rotorZ) {
        world_.setGravity(btVector3(0, -10, 0));
        ground_ = std::make_unique<ZAV_PhysicRigid>(&world_, new btBoxShape(btVector3(200, 1, 200)), 0.0f,
                                                    At(0, -1, 0));
        start_ = -hull->m_boxMin[1] + 0.25f;
        body_ = std::make_unique<ZAV_PhysicRigid>(&world_, hull, mass, 9, At(0, start_, 0));
        body_->m_body->setFriction(2.0f);
        rotor_ = std::make_unique<ZAV_PhysicRigid>(&world_, rotor, 100.0f, 8, At(0, start_ + rotorY, rotorZ));
        ZAV_PhysicBodySetGravity(rotor_->m_body, btVector3(0, 0, 0));
        hinge_.reset(ZAV_PhysicJointHinge(body_->m_body, rotor_->m_body, dVector(0, 1, 0, 0), false));
        world_.addConstraint(hinge_.get(), true);
        control_ = std::make_unique<ZAV_PhysicControl>(body_->m_body, definition);
        control_->EnableLinearFrontUp(false);
        control_->SetAngularStabiliseTarget(dVector(90, 180, 180, 1));
        control_->EnableAngularStabilise(true);
        control_->EnableAngularStabiliseUp(true);
        control_->EnableAngularStabiliseFront(false);
        control_->EnableAngularStabiliseRight(true);
        control_->EnableAngularLimitRight(true);
        control_->SetAngularLimitRight(-45, 45);
        body_->m_body->setActivationState(DISABLE_DEACTIVATION);
        rotor_->m_body->setActivationState(DISABLE_DEACTIVATION);
    }
    ~Flight() {
        world_.removeConstraint(hinge_.get());
        control_.reset();
        rotor_.reset();
        body_.reset();
        ground_.reset();
    }

    // One frame at full rotor speed with the collective lever at `collective`
    // and the engine at `power`, no cyclic: the rotor lift of the flight controls.
    void Frame(float collective, float power) {
        const btVector3 up = rotor_->m_body->getWorldTransform().getBasis().getColumn(1);
        const float degrees = 20 * 50;
        rotor_->m_body->setAngularVelocity(up * degrees * 0.017453292f);
        const float enginePower = rotor_->m_body->getAngularVelocity().length() * 2 * 0.017453292f / 0.61f;
        const float t = (power * collective + 50) * 0.14f;
        control_->m_vLinearForward.m_y += t * 3 * enginePower;
        control_->Update();
        world_.stepSimulation(1.0f / 120, 0, 1.0f / 60);
        world_.stepSimulation(1.0f / 120, 0, 1.0f / 60);
    }
    float Height() const { return body_->m_body->getWorldTransform().getOrigin().y() - start_; }
    btVector3 Position() const { return body_->m_body->getWorldTransform().getOrigin(); }
    float Speed() const {
        return body_->m_body->getLinearVelocity().length() + body_->m_body->getAngularVelocity().length();
    }

private:
    static dMatrix At(float x, float y, float z) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, y, z, 1);
        return m;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::unique_ptr<ZAV_PhysicRigid> ground_, body_, rotor_;
    std::unique_ptr<btHingeConstraint> hinge_;
    std::unique_ptr<ZAV_PhysicControl> control_;
    float start_ = 0;
};

TEST_F(GeneratedVehicles, EveryHelicopterLiftsOffHoversAndLandsUnderItsTuning) {
    for (int n = 0; n < datagen::kVehicleTypes; ++n) {
        SCOPED_TRACE(n);
        const VehicleIni ini = ReadVehicleIni(koravel_test::ReadBytes(Path(Folder(n) + "vehicle.ini")));
        ZAV_PhysicControlDefinition definition;
        ASSERT_TRUE(definition.Load(Path(Folder(n) + "vehicle_phy.ini").c_str()));
        auto hull = Model(Folder(n) + "vehicle.ms3d");
        auto rotor = Model(Folder(n) + "vehicle_add1.ms3d");
        Flight flight(hull.get(), rotor.get(), &definition, ini.Value(4), ini.Value(5), ini.Value(6));
        // The engine power grows by 0.001 a frame toward maxtorque / mass x 2.2,
        // so it stands at 0.8 (or its target, if lower) when the rotor reaches
        // full speed 800 frames after the start.
        const float power = std::min(0.8f, ini.Value(3) / ini.Value(4) * 2.2f);
        for (int i = 0; i < 60; ++i)  // settle on the ground with the lever down
            flight.Frame(-50, power);
        EXPECT_LT(std::fabs(flight.Height()), 0.5f);

        int liftOff = -1;  // the lever half up: off the ground within 10 s
        for (int i = 0; i < 600 && liftOff < 0; ++i) {
            flight.Frame(25, power);
            if (flight.Height() > 2)
                liftOff = i;
        }
        ASSERT_GE(liftOff, 0) << "no lift-off within 10 s";
        for (int i = 0; i < 120; ++i)  // climb a little more, then level the lever
            flight.Frame(25, power);
        for (int i = 0; i < 180; ++i)
            flight.Frame(0, power);
        const btVector3 hover = flight.Position();
        for (int i = 0; i < 600; ++i)  // 10 s at collective 0
            flight.Frame(0, power);
        const btVector3 drift = flight.Position() - hover;
        EXPECT_LT(std::fabs(drift.y()), 3.0f) << "height change while hovering";
        EXPECT_LT(std::sqrt(drift.x() * drift.x() + drift.z() * drift.z()), 2.0f) << "drift while hovering";

        bool landed = false;  // the lever a third down: a gentle touchdown
        float touchdown = 0;
        for (int i = 0; i < 1800 && !landed; ++i) {
            flight.Frame(-15, power);
            if (flight.Height() < 0.3f) {
                landed = true;
                touchdown = flight.Speed();
            }
        }
        ASSERT_TRUE(landed);
        EXPECT_LT(touchdown, 5.0f);
    }
}

}  // namespace
