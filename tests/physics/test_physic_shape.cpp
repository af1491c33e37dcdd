// Collision shapes from models: every collision type resting on a ground
// built as a triangle mesh, the sizes and placement of the primitives, the
// bone builders and the hull reducer.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "physic_fixtures.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

using koravel_test::Ms3dFixture;

using koravel_test::At;

namespace {

// The triangles of a mesh shape, corner by corner.
struct TriangleList : btInternalTriangleIndexCallback {
    // Three entries for each triangle, in the order the mesh reports them, so corner k of triangle
    // t is at t * 3 + k.
    std::vector<btVector3> corners;
    // The pointer leads to three corners that are good only during the call, so they are copied
    // out. The part and triangle numbers are not needed.
    void internalProcessTriangleIndex(btVector3* triangle, int, int) override {
        corners.insert(corners.end(), triangle, triangle + 3);
    }
};

std::vector<btVector3> MeshCorners(btStridingMeshInterface* mesh) {
    TriangleList list;
    // The box is far larger than any model in these tests, so no triangle is left out.
    mesh->InternalProcessAllTriangles(&list, btVector3(-1e9f, -1e9f, -1e9f), btVector3(1e9f, 1e9f, 1e9f));
    return list.corners;
}

bool Near(const btVector3& a, const btVector3& b, float tolerance = 1e-5f) { return a.distance(b) <= tolerance; }

struct Aabb {
    btVector3 low, high;
};
// With the identity transform the box is in the shape's own coordinates, including whatever
// collision margin Bullet adds for that shape.
Aabb AabbAtIdentity(const btCollisionShape* shape) {
    Aabb box;
    shape->getAabb(btTransform::getIdentity(), box.low, box.high);
    return box;
}

class PhysicShapeTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // The builders append the triangle meshes they create to the list, and the test owns them. A
    // Bullet mesh shape only points at its mesh, so the meshes go last, after the shapes held by
    // each test body are destroyed.
    void TearDown() override {
        for (btTriangleMesh* mesh : meshes)
            delete mesh;
        Ms3dModuleTest::TearDown();
    }

    // Each model gets its own file, model1.ms3d, model2.ms3d and so on, so a test can load
    // several. The check is EXPECT because GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value; a failed load therefore still returns null.
    std::unique_ptr<ZAV_Ms3d_model> Model(const Ms3dFixture& f) {
        auto model = koravel_test::LoadModel(f, dir.file("model" + std::to_string(++models) + ".ms3d"));
        EXPECT_TRUE(model);
        return model;
    }

    // A column 1 wide, 2 tall and 1 deep around the origin, as two groups.
    Ms3dFixture Column(const std::string& upperComment = "") {
        Ms3dFixture f;
        koravel_test::AddBoxGroup(f, {-0.5f, -1, -0.5f}, {0.5f, 0, 0.5f}, "lower");
        // Only the upper group carries the comment, so marking it leaves the lower half, from y =
        // -1 to 0, as the part that still counts.
        koravel_test::AddBoxGroup(f, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, "upper", upperComment);
        return f;
    }

    koravel_test::TempDir dir;
    int models = 0;
    std::vector<btTriangleMesh*> meshes;
};

// ---- every type in a world --------------------------------------------------------------------

struct RestCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    int type;
    float height;  // where the column's origin comes to rest
    float tolerance;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of RestCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class PhysicShapeRestTest : public PhysicShapeTest, public ::testing::WithParamInterface<RestCase> {};

// The column dropped on a triangle-mesh ground rests with its origin about one
// unit up; the hulls stand a little higher on their collision margins.
TEST_P(PhysicShapeRestTest, ColumnRestsOnATriangleMeshGround) {
    const RestCase& c = GetParam();
    Ms3dFixture groundFixture;
    koravel_test::AddGroundGroup(groundFixture, 20, 0, "ground");
    auto groundModel = Model(groundFixture);
    auto model = Model(Column());
    koravel_test::PhysicWorld physics;
    // Bullet's BVH triangle mesh is meant for static geometry, so only the ground uses it and the
    // list of cases below leaves that type out.
    ZAV_PhysicRigid ground(&physics.world, groundModel.get(), 0, ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, At(0, 0, 0));
    ASSERT_EQ(ground.m_collisionShape->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    // The origin starts at 3 and the column reaches 1 below it, so it falls two units before it
    // touches the ground. The steps that follow must cover the fall and the settling.
    ZAV_PhysicRigid column(&physics.world, model.get(), 1, c.type, At(0, 3, 0));

    physics.Step(240);
    const dMatrix m = ZAV_PhysicBodyGetMatrix(column.m_body);
    EXPECT_NEAR(m.m_posit.m_y, c.height, c.tolerance);
    // Height alone would not notice a roll: the sphere, of radius 1, has its origin at 1 whichever
    // way it is turned.
    EXPECT_NEAR(m.m_up.m_y, 1, 1e-3f) << "it stays upright";
}

// A height of 1 is half the column, for example the capsule's radius 0.5 plus half its straight
// part, 0.5. The tolerances keep the groups apart: 1.04 within 0.03 starts at 1.01 and 1.08 within
// 0.03 at 1.05, so a shape that lost its margin and rested at 1 would fail.
INSTANTIATE_TEST_SUITE_P(EveryConvexType, PhysicShapeRestTest,
                         ::testing::Values(RestCase{"box", ZAV_PHYSIC_SHAPE_BOX, 1, 0.02f},
                                           RestCase{"sphere", ZAV_PHYSIC_SHAPE_SPHERE, 1, 0.02f},
                                           RestCase{"capsule", ZAV_PHYSIC_SHAPE_CAPSULE, 1, 0.02f},
                                           RestCase{"cone", ZAV_PHYSIC_SHAPE_CONE, 1.04f, 0.03f},
                                           RestCase{"cylinder", ZAV_PHYSIC_SHAPE_CYLINDER, 1, 0.02f},
                                           RestCase{"convex_mesh", ZAV_PHYSIC_SHAPE_CONVEX_MESH, 1.04f, 0.03f},
                                           RestCase{"hull", ZAV_PHYSIC_SHAPE_CONVEX_HULL, 1.08f, 0.03f},
                                           RestCase{"compound", ZAV_PHYSIC_SHAPE_COMPOUND, 1.08f, 0.03f}),
                         [](const ::testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

// ---- whole-model shapes -----------------------------------------------------------------------

TEST_F(PhysicShapeTest, PrimitivesAreSizedByTheBoxButCentredOnTheModelOrigin) {
    // The box runs from the origin to (2, 4, 2), so its middle is (1, 2, 1). That offset separates
    // the two rules: a primitive spans -1 to 1 in X, whereas a mesh spans 0 to 2. The sphere takes
    // half of the longest side, 4 / 2 = 2, on every axis.
    auto model = Model(koravel_test::BoxModel({0, 0, 0}, {2, 4, 2}));
    struct Case {
        const char* name;
        int type;
        int shapeType;
        Aabb box;
    };
    const Case cases[] = {
        {"box", ZAV_PHYSIC_SHAPE_BOX, BOX_SHAPE_PROXYTYPE, {{-1, -2, -1}, {1, 2, 1}}},
        {"sphere of half the largest side", ZAV_PHYSIC_SHAPE_SPHERE, SPHERE_SHAPE_PROXYTYPE, {{-2, -2, -2}, {2, 2, 2}}},
        {"capsule", ZAV_PHYSIC_SHAPE_CAPSULE, CAPSULE_SHAPE_PROXYTYPE, {{-1, -2, -1}, {1, 2, 1}}},
        {"cylinder along X", ZAV_PHYSIC_SHAPE_CYLINDER, CYLINDER_SHAPE_PROXYTYPE, {{-1, -2, -1}, {1, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller owns the returned shape, while any triangle mesh behind it goes to the list.
        std::unique_ptr<btCollisionShape> shape(
            ZAV_PhysicBuilidCollisionShape(model.get(), c.type, btTransform::getIdentity(), &meshes));
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->getShapeType(), c.shapeType);
        const Aabb box = AabbAtIdentity(shape.get());
        EXPECT_TRUE(Near(box.low, c.box.low, 1e-4f) && Near(box.high, c.box.high, 1e-4f))
            << box.low.x() << " " << box.low.y() << " " << box.low.z() << " / " << box.high.x() << " "
            << box.high.y() << " " << box.high.z();
    }
    // The cone is checked by its dimensions instead of its box: the radius is half the width and
    // the height is the full 4, not half of it.
    std::unique_ptr<btConeShape> cone(static_cast<btConeShape*>(
        ZAV_PhysicBuilidCollisionShape(model.get(), ZAV_PHYSIC_SHAPE_CONE, btTransform::getIdentity(), &meshes)));
    EXPECT_FLOAT_EQ(cone->getRadius(), 1);
    EXPECT_FLOAT_EQ(cone->getHeight(), 4);
    // None of the primitives above needed a triangle mesh, so the one counted at the end belongs
    // to the mesh shape alone.
    EXPECT_TRUE(meshes.empty());

    // The mesh shapes keep the model's own coordinates.
    std::unique_ptr<btCollisionShape> mesh(ZAV_PhysicBuilidCollisionShape(
        model.get(), ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, btTransform::getIdentity(), &meshes));
    const Aabb box = AabbAtIdentity(mesh.get());
    EXPECT_TRUE(Near(box.low, btVector3(0, 0, 0), 1e-4f) && Near(box.high, btVector3(2, 4, 2), 1e-4f));
    EXPECT_EQ(meshes.size(), 1u);
}

TEST_F(PhysicShapeTest, CapsulesOfAModelAndOfABoneDifferTwofold) {
    auto model = Model(koravel_test::BoxModel({-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}));
    // Bullet's half height covers only the straight part between the caps. Here the whole is 1 + 2
    // * 0.5 = 2 tall, exactly the height of the box.
    std::unique_ptr<btCapsuleShape> whole(static_cast<btCapsuleShape*>(
        ZAV_PhysicBuilidCollisionShape(model.get(), ZAV_PHYSIC_SHAPE_CAPSULE, btTransform::getIdentity(), &meshes)));
    EXPECT_FLOAT_EQ(whole->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(2 * whole->getHalfHeight(), 1);

    btVector3 centre;
    char group[] = "box";
    // The bone builder takes the same 1 x 2 x 1 box but gives radius 1 and a straight part of 2,
    // which is 4 tall with its caps. Making the two builders share their sizes would change one of
    // these results.
    std::unique_ptr<btCapsuleShape> bone(static_cast<btCapsuleShape*>(
        ZAV_PhysicBuilidCollisionShape(model.get(), group, ZAV_PHYSIC_SHAPE_CAPSULE, centre, &meshes)));
    EXPECT_FLOAT_EQ(bone->getRadius(), 1);
    EXPECT_FLOAT_EQ(2 * bone->getHalfHeight(), 2);
}

TEST_F(PhysicShapeTest, GroupsMarkedCfStayOutOfMeshesHullsAndCompounds) {
    auto model = Model(Column("#cf"));
    std::unique_ptr<btBvhTriangleMeshShape> mesh(static_cast<btBvhTriangleMeshShape*>(ZAV_PhysicBuilidCollisionShape(
        model.get(), ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, btTransform::getIdentity(), &meshes)));
    // One box has 12 triangles, so 36 corners mean only the lower group was used; both groups
    // would give 72.
    EXPECT_EQ(MeshCorners(mesh->getMeshInterface()).size(), 12u * 3);

    std::unique_ptr<btCompoundShape> compound(static_cast<btCompoundShape*>(ZAV_PhysicBuilidCollisionShape(
        model.get(), ZAV_PHYSIC_SHAPE_COMPOUND, btTransform::getIdentity(), &meshes)));
    ASSERT_EQ(compound->getNumChildShapes(), 1);
    const Aabb child = AabbAtIdentity(compound->getChildShape(0));
    EXPECT_LT(child.high.y(), 0.5f);  // the lower box, grown by its margins
    // A Bullet compound does not delete its children, so the test has to. The compound is
    // destroyed later, at the end of the scope, and does not use the child again.
    delete compound->getChildShape(0);

    std::unique_ptr<btCollisionShape> hull(ZAV_PhysicBuilidCollisionShape(model.get(), ZAV_PHYSIC_SHAPE_CONVEX_HULL,
                                                                          btTransform::getIdentity(), &meshes));
    // The lower group ends at y = 0 and the upper at 1, so 0.5 leaves room for a margin and still
    // shows whether the marked group got in.
    EXPECT_LT(AabbAtIdentity(hull.get()).high.y(), 0.5f);
}

TEST_F(PhysicShapeTest, NothingToBuildFromGivesNoShapeAndNoMesh) {
    Ms3dFixture noTriangles = koravel_test::BoxModel({-1, -1, -1}, {1, 1, 1});
    // The vertices stay, so this model has points and a box but nothing that uses them.
    noTriangles.triangles.clear();
    noTriangles.groups.clear();
    auto empty = Model(noTriangles);
    auto allCf = Model(koravel_test::BoxModel({-1, -1, -1}, {1, 1, 1}));
    // Sets the flag directly, so this case does not depend on how group comments are parsed.
    allCf->GetGroup(0)->zav_flags |= ZAV_MS3D_MSH_CF;
    auto model = Model(koravel_test::BoxModel({-1, -1, -1}, {1, 1, 1}));

    struct Case {
        const char* name;
        ZAV_Ms3d_model* model;
        std::vector<int> types;
    };
    // The marked model is tried only with the types that are built from groups. In the last row
    // the model itself is good and the code is at fault: -1 and 10 lie just outside the 0 to 9
    // used elsewhere.
    const Case cases[] = {
        {"no model", nullptr, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"a model without triangles", empty.get(), {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"every group marked #cf", allCf.get(), {6, 7, 8, 9}},
        {"codes without a shape", model.get(), {ZAV_PHYSIC_SHAPE_ELLIPSE, -1, 10}},
    };
    for (const Case& c : cases)
        for (int type : c.types) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(c.model, type, btTransform::getIdentity(), &meshes), nullptr);
            // With no shape returned, a mesh left in the list would belong to nothing. The list is
            // not cleared between cases, so one stray mesh also fails every later case.
            EXPECT_TRUE(meshes.empty());
        }
}

// ---- bones ----------------------------------------------------------------------------------------

// A model whose joint "bone" has n vertices of its own, spread over a 2 x 4 x 6 box.
Ms3dFixture JointCloud(int n) {
    // X alternates between 10 and 12, Y between 20 and 24 in pairs, and Z is 36 for every third
    // vertex and 30 otherwise. The first three vertices already span the full box, so its centre
    // is (11, 22, 33) for any n of 3 or more.
    Ms3dFixture f;
    for (int i = 0; i < n; ++i) {
        Ms3dFixture::Vertex v;
        v.position[0] = 10 + (i % 2) * 2.0f;
        v.position[1] = 20 + ((i / 2) % 2) * 4.0f;
        v.position[2] = 30 + (i % 3 == 2 ? 6.0f : 0.0f);
        // Index 0 is the single joint added after the loop.
        v.boneId = 0;
        f.vertices.push_back(v);
    }
    Ms3dFixture::Joint joint;
    joint.name = "bone";
    f.joints.push_back(joint);
    return f;
}

TEST_F(PhysicShapeTest, JointBonesUseEveryFullTripleOfTheirVertices) {
    char joint[] = "bone";
    // Six, seven and eight vertices all give two triangles, or six corners; the one or two left
    // over are dropped.
    for (int n : {6, 7, 8}) {
        SCOPED_TRACE(n);
        auto model = Model(JointCloud(n));
        btVector3 centre(0, 0, 0);
        std::unique_ptr<btBvhTriangleMeshShape> shape(static_cast<btBvhTriangleMeshShape*>(
            ZAV_PhysicBuilidCollisionShape(model.get(), joint, 0, ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, centre, &meshes)));
        ASSERT_TRUE(shape);
        EXPECT_TRUE(Near(centre, btVector3(11, 22, 33)));
        EXPECT_EQ(centre.w(), 1);
        // The expected first corner is the offset (-1, -2, -3) times 0.3, or (-0.3, -0.6, -0.9).
        const std::vector<btVector3> corners = MeshCorners(shape->getMeshInterface());
        ASSERT_EQ(corners.size(), 6u);
        // Moved to the centre and shrunk to 0.3: vertex 0 lies at (10, 20, 30).
        EXPECT_TRUE(Near(corners[0], (btVector3(10, 20, 30) - btVector3(11, 22, 33)) * 0.3f));
    }

    // The primitives keep the cloud's full box.
    auto model = Model(JointCloud(8));
    btVector3 centre;
    std::unique_ptr<btBoxShape> box(static_cast<btBoxShape*>(
        ZAV_PhysicBuilidCollisionShape(model.get(), joint, 0, ZAV_PHYSIC_SHAPE_BOX, centre, &meshes)));
    // Half of 2 x 4 x 6, without the 0.3 that the mesh corners were scaled by.
    EXPECT_TRUE(Near(box->getHalfExtentsWithMargin(), btVector3(1, 2, 3)));
}

TEST_F(PhysicShapeTest, GroupBonesKeepTheirTrianglesInOrder) {
    Ms3dFixture f = Column();
    // Cutting the group to four triangles gives 12 corners, so the test also shows that the
    // builder follows the group's own list and not all the triangles of the model.
    f.groups[0].triangles.resize(4);  // four triangles of the lower box
    auto model = Model(f);
    char group[] = "lower";
    btVector3 centre;
    std::unique_ptr<btBvhTriangleMeshShape> shape(static_cast<btBvhTriangleMeshShape*>(
        ZAV_PhysicBuilidCollisionShape(model.get(), group, ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, centre, &meshes)));
    ASSERT_TRUE(shape);
    const std::vector<btVector3> corners = MeshCorners(shape->getMeshInterface());
    ASSERT_EQ(corners.size(), 12u);
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k) {
            // Corner k of the t-th triangle in group 0 is looked up through the model and compared
            // after moving it by the centre. Unlike a joint's mesh, a group's mesh is not shrunk.
            float p[3];
            model->GetVertexPosition(model->GetTriangleVertexIndex(model->GetGroupTriangleIndex(0, t), k), p);
            EXPECT_TRUE(Near(corners[t * 3 + k], btVector3(p[0], p[1], p[2]) - centre)) << t << " " << k;
        }
}

TEST_F(PhysicShapeTest, BonesWithoutAShapeGiveNull) {
    auto cloud = Model(JointCloud(6));
    auto column = Model(Column());
    char joint[] = "bone", noJoint[] = "nobody", group[] = "upper", noGroup[] = "none";
    // The convex mesh and the compound do exist for whole models, but the bone builders offer
    // neither. The casts are needed because a braced list that mixes an enum with plain ints has
    // no common type to deduce.
    for (int type : {int(ZAV_PHYSIC_SHAPE_ELLIPSE), int(ZAV_PHYSIC_SHAPE_CONVEX_MESH), int(ZAV_PHYSIC_SHAPE_COMPOUND), -1, 10}) {
        SCOPED_TRACE(type);
        btVector3 centre;
        EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(cloud.get(), joint, 0, type, centre, &meshes), nullptr);
        EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(column.get(), group, type, centre, &meshes), nullptr);
    }
    btVector3 centre;
    // A joint or group name that the model does not have gives null even for a plain box.
    EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(cloud.get(), noJoint, 0, ZAV_PHYSIC_SHAPE_BOX, centre, &meshes), nullptr);
    EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(column.get(), noGroup, ZAV_PHYSIC_SHAPE_BOX, centre, &meshes), nullptr);
    // Fewer than three points make no triangle: no empty mesh for Bullet.
    auto pair = Model(JointCloud(2));
    EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(pair.get(), joint, 0, ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, centre, &meshes),
              nullptr);
    EXPECT_EQ(ZAV_PhysicBuilidCollisionShape(pair.get(), joint, 0, ZAV_PHYSIC_SHAPE_CONVEX_HULL, centre, &meshes),
              nullptr);
    EXPECT_TRUE(meshes.empty());
}

// ---- hull reduction ----------------------------------------------------------------------------------

TEST(PhysicHullReductionTest, KeepsTheExtremePointsOnly) {
    btConvexHullShape hull;
    // The three low bits of i choose the signs, so the cube's corners become points 0 to 7 in a
    // known order.
    for (int i = 0; i < 8; ++i)
        hull.addPoint(btVector3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1));
    // Face centres tie with the corners in every direction; the centre never leads.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // Towards +X the face centre (1, 0, 0) reaches 1, no further than the corner (1, 1,
            // 1), so keeping it would add nothing to the hull.
            btVector3 p(0, 0, 0);
            p[axis] = side;
            hull.addPoint(p);
        }
    hull.addPoint(btVector3(0, 0, 0));

    std::unique_ptr<btConvexHullShape> reduced(ZAV_OptimizeConvexShape(&hull, 3, 0.01f));
    ASSERT_TRUE(reduced);
    // Of 8 corners, 6 face centres and the middle point, only the corners remain, in their
    // original order. The source hull still has all 15, as the result is a new shape that the
    // caller owns.
    ASSERT_EQ(reduced->getNumPoints(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(reduced->getUnscaledPoints()[i], hull.getUnscaledPoints()[i])) << i;
    EXPECT_EQ(hull.getNumPoints(), 15);

    EXPECT_EQ(ZAV_OptimizeConvexShape(&hull, 0, 0.01f), nullptr) << "no directions";
    // No point lies further than about 1.73 from the origin, so a threshold of 10 leaves none.
    EXPECT_EQ(ZAV_OptimizeConvexShape(&hull, 3, 10), nullptr) << "no point stands out";
    // The points (0, 0, 0), (1, 1, 0) and (2, 4, 0) form a flat triangle, which encloses no
    // volume; null is expected even with a threshold of 0.
    btConvexHullShape triangle;
    for (int i = 0; i < 3; ++i)
        triangle.addPoint(btVector3(i, i * i, 0));
    EXPECT_EQ(ZAV_OptimizeConvexShape(&triangle, 3, 0), nullptr);
}

}  // namespace
