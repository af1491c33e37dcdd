// Model copies, the two geometry edits and the vertex queries of the physics
// layer's shape builder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

class Ms3dCopyTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // Writes the fixture as `name` and loads it into `model`.
    void Load(ZAV_Ms3d_model& model, const Ms3dFixture& f, const char* name = "model.ms3d") {
        ASSERT_TRUE(koravel_test::LoadMs3d(model, f, dir.file(name)));
    }

    // The model as Save writes it: everything a file holds, in one comparable value.
    std::string Saved(ZAV_Ms3d_model& model) {
        const std::string path = dir.file("saved.ms3d");
        EXPECT_TRUE(model.Save(path.c_str()));
        return koravel_test::ReadBytes(path);
    }

    koravel_test::TempDir dir;
};

std::vector<float> Positions(ZAV_Ms3d_model& m) {
    std::vector<float> out;
    for (int i = 0; i < m.GetNumVertices(); ++i)
        out.insert(out.end(), m.GetVertex(i)->position, m.GetVertex(i)->position + 3);
    return out;
}

// ---- Clone ----------------------------------------------------------------------------------

TEST_F(Ms3dCopyTest, CloneOwnsEverythingItHolds) {
    auto* source = new ZAV_Ms3d_model;
    Load(*source, koravel_test::SampleMs3d());
    source->m_jointsMatrix = new dMatrix[source->GetNumJoints()];
    source->m_jointsMatrix[1] = dYawMatrix(0.5f);
    source->m_hasJointsMatrix = true;
    const std::string original = Saved(*source);

    ZAV_Ms3d_model copy;
    ASSERT_TRUE(copy.Clone(source));
    EXPECT_EQ(Saved(copy), original);
    EXPECT_STREQ(copy.m_fileName, source->m_fileName);
    EXPECT_NE(copy.m_vertices, source->m_vertices);
    EXPECT_NE(copy.m_triangles, source->m_triangles);
    for (int g = 0; g < copy.GetNumGroups(); ++g) {
        ms3d_group_t* group = copy.GetGroup(g);
        EXPECT_EQ(group->model, &copy);
        EXPECT_NE(group->triangleIndices, source->GetGroup(g)->triangleIndices);
        EXPECT_EQ(group->numVertex, 3 * group->numTriangleIndices);  // its own draw data
        EXPECT_NE(group->vertex, source->GetGroup(g)->vertex);
    }
    EXPECT_EQ(copy.GetGroup(0)->material, copy.GetMaterial(0));
    EXPECT_EQ(copy.GetGroup(1)->material, nullptr);
    EXPECT_EQ(copy.GetGroup(1)->zav_flags, ZAV_MS3D_MSH_NO_SHADOW);
    EXPECT_EQ(copy.GetMaterial(0)->flags, source->GetMaterial(0)->flags);  // keyword flags, not in the file
    EXPECT_TRUE(copy.m_ownKeyFrames);
    for (int j = 0; j < copy.GetNumJoints(); ++j) {
        const ms3d_joint_t* a = source->GetJoint(j);
        const ms3d_joint_t* b = copy.GetJoint(j);
        EXPECT_NE(b->keys, a->keys);
        EXPECT_EQ(b->parent, a->parent);
        EXPECT_EQ(memcmp(b->matrixGlobalSkeleton, a->matrixGlobalSkeleton, sizeof(a->matrixGlobalSkeleton)), 0);
        ASSERT_NE(b->keys->tangents, nullptr);  // built again, not shared
        EXPECT_NE(b->keys->tangents, a->keys->tangents);
        EXPECT_EQ(memcmp(b->keys->tangents, a->keys->tangents, a->keys->numPositionKeys * sizeof(ms3d_key_tangent_t)),
                  0);
    }
    ASSERT_TRUE(copy.m_hasJointsMatrix);
    EXPECT_EQ(memcmp(&copy.m_jointsMatrix[1], &source->m_jointsMatrix[1], sizeof(dMatrix)), 0);

    // The copy outlives its source whole (the sanitizers see any shared array).
    delete source;
    EXPECT_EQ(Saved(copy), original);
}

TEST_F(Ms3dCopyTest, CloneKeepsItsOwnPose) {
    ZAV_Ms3d_model source, copy;
    Load(source, koravel_test::SampleMs3d());
    source.SetFrame(8);
    ASSERT_TRUE(copy.Clone(&source));
    EXPECT_EQ(memcmp(copy.GetJoint(2)->matrixGlobal, source.GetJoint(2)->matrixGlobal, sizeof(float[3][4])), 0);
    float before[3][4];
    memcpy(before, source.GetJoint(2)->matrixGlobal, sizeof(before));
    copy.SetFrame(1);
    copy.UpdateAnimationData();
    EXPECT_NE(memcmp(copy.GetJoint(2)->matrixGlobal, before, sizeof(before)), 0);
    EXPECT_EQ(memcmp(source.GetJoint(2)->matrixGlobal, before, sizeof(before)), 0);
    EXPECT_EQ(source.GetCurrentFrame(), 8);
}

TEST_F(Ms3dCopyTest, CloneSharesKeyframesItsSourceBorrows) {
    ZAV_Ms3d_model owner, player;
    Load(owner, koravel_test::SampleMs3d(), "owner.ms3d");
    Load(player, koravel_test::SampleMs3d(), "player.ms3d");
    ASSERT_TRUE(player.SetJointAnimation(&owner, true, -1, -1, -1));

    {
        ZAV_Ms3d_model copy;
        ASSERT_TRUE(copy.Clone(&player));
        EXPECT_FALSE(copy.m_ownKeyFrames);
        for (int j = 0; j < copy.GetNumJoints(); ++j)
            EXPECT_EQ(copy.GetJoint(j)->keys, owner.GetJoint(j)->keys);
    }
    // The copy left the owner's keys alone when it went.
    EXPECT_EQ(owner.GetJoint(0)->keys->numRotationKeys, 2);
    EXPECT_EQ(owner.GetJoint(0)->keys->rotationKeys[1].value[1], 1.5f);
}

TEST_F(Ms3dCopyTest, CloneOwnsNoTextureTheManagerCannotShare) {
    ZAV_Ms3d_model source;
    Load(source, koravel_test::SampleMs3d());
    // Textures as if loaded; but no texture manager runs, so none can take a
    // second holder. Material 1 is masked: its diffuse texture is never the manager's.
    ms3d_material_t* plain = source.GetMaterial(0);
    ms3d_material_t* masked = source.GetMaterial(1);
    masked->flags |= ZAV_MS3D_MAT_MASK;
    plain->texID = 5;
    masked->texID = 7;
    masked->texAlphaMapID = 8;
    plain->texRemovable = masked->texRemovable = masked->texAlphaMapRemovable = true;

    ZAV_Ms3d_model copy;
    ASSERT_TRUE(copy.Clone(&source));
    const ms3d_material_t* a = copy.GetMaterial(0);
    const ms3d_material_t* b = copy.GetMaterial(1);
    EXPECT_EQ(a->texID, 5u);
    EXPECT_EQ(b->texID, 7u);
    EXPECT_EQ(b->texAlphaMapID, 8u);
    EXPECT_FALSE(a->texRemovable || b->texRemovable || b->texAlphaMapRemovable);
    EXPECT_TRUE(plain->texRemovable && masked->texRemovable && masked->texAlphaMapRemovable);
    EXPECT_STREQ(b->texAlphaMap, "chrome_a.png");

    // The made-up names must not reach the GL (there is no context) when the source goes.
    plain->texID = masked->texID = masked->texAlphaMapID = 0;
}

TEST_F(Ms3dCopyTest, CloneCopiesLodsAndElementsAndSharesLinkedModels) {
    ZAV_Ms3d_model source, linked;
    Ms3dFixture lod = koravel_test::SampleMs3d();
    lod.triangles.pop_back();
    lod.groups.pop_back();
    lod.groupComments.clear();
    ASSERT_TRUE(koravel_test::WriteMs3d(lod, dir.file("model_lod0.ms3d")));
    ZAV_Ms3d_EnableLOD(true);
    Load(source, koravel_test::SampleMs3d());
    ZAV_Ms3d_EnableLOD(false);
    ASSERT_EQ(source.GetNumLods(), 1);
    Load(linked, lod, "linked.ms3d");
    ASSERT_TRUE(source.InitElements(2));
    ASSERT_TRUE(source.GetElement(1)->Clone(&linked));
    ASSERT_TRUE(source.InitLinks(2));
    ASSERT_TRUE(source.Link(1, "arm", &linked));

    {
        ZAV_Ms3d_model copy;
        ASSERT_TRUE(copy.Clone(&source));
        ASSERT_EQ(copy.GetNumLods(), 1);
        EXPECT_TRUE(copy.m_hasLods);
        EXPECT_EQ(copy.GetLod(0)->GetNumTriangles(), 2);
        EXPECT_NE(copy.GetLod(0)->m_vertices, source.GetLod(0)->m_vertices);
        ASSERT_EQ(copy.GetNumElements(), 2);
        EXPECT_EQ(copy.GetElement(0)->GetNumVertices(), 0);
        EXPECT_EQ(copy.GetElement(1)->GetNumTriangles(), 2);
        ASSERT_EQ(copy.GetNumLinks(), 2);
        EXPECT_EQ(copy.GetLinkJointNum(0), -1);
        EXPECT_EQ(copy.GetLinkJointNum(1), 1);
        EXPECT_EQ(copy.GetLink(1), &linked);
    }
    source.Unload();
    // Neither the copy nor its source owned the linked model.
    EXPECT_EQ(linked.GetNumTriangles(), 2);
    EXPECT_STREQ(linked.GetGroupName(0), "body");
}

TEST_F(Ms3dCopyTest, CloneOfNothingFails) {
    ZAV_Ms3d_model copy;
    EXPECT_FALSE(copy.Clone(nullptr));
    EXPECT_FALSE(copy.Clone(&copy));
    EXPECT_EQ(copy.GetNumVertices(), 0);
}

// ---- geometry edits ---------------------------------------------------------------------

TEST_F(Ms3dCopyTest, ChangeGeometryTakesTheShapeOfAModelWithTheSameTriangles) {
    ZAV_Ms3d_model model, intact;
    Load(model, koravel_test::SampleMs3d());
    Ms3dFixture moved = koravel_test::SampleMs3d();
    for (Ms3dFixture::Vertex& v : moved.vertices)
        v.position[0] += 10;
    moved.triangles[0].normals[0][0] = 1;  // normals are not taken
    Load(intact, moved, "intact.ms3d");

    model.ChangeGeometry(&intact);
    EXPECT_EQ(Positions(model), Positions(intact));
    EXPECT_EQ(model.GetTriangle(0)->vertexNormals[0][0], 0);
    // The draw data follows: the first corner of a group is corner 2 of its first triangle.
    const float* corner = intact.GetVertex(intact.GetTriangle(0)->vertexIndices[2])->position;
    EXPECT_EQ(model.GetGroup(0)->vertex[0].x, corner[0]);
}

TEST_F(Ms3dCopyTest, ChangeGeometryIgnoresModelsOfAnotherTriangleCount) {
    ZAV_Ms3d_model model, other;
    Load(model, koravel_test::SampleMs3d());
    Ms3dFixture fewer = koravel_test::SampleMs3d();
    fewer.triangles.pop_back();
    fewer.groups.pop_back();
    fewer.groupComments.clear();
    for (Ms3dFixture::Vertex& v : fewer.vertices)
        v.position[1] = 50;
    Load(other, fewer, "other.ms3d");
    const std::vector<float> before = Positions(model);
    const float3_t* drawData = model.GetGroup(0)->vertex;

    for (ZAV_Ms3d_model* from : {&other, static_cast<ZAV_Ms3d_model*>(nullptr)}) {
        model.ChangeGeometry(from);
        EXPECT_EQ(Positions(model), before);
        EXPECT_EQ(model.GetGroup(0)->vertex, drawData);  // not rebuilt
    }
}

// A fan of three triangles around vertex 0 at the origin, the outer vertices
// one unit away, and vertex 4 inside the fan but used by no triangle.
Ms3dFixture Fan() {
    Ms3dFixture f;
    const float points[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0.5f, 0, 0}};
    for (const auto& p : points) {
        Ms3dFixture::Vertex v;
        memcpy(v.position, p, sizeof(v.position));
        f.vertices.push_back(v);
    }
    for (uint16_t i = 1; i <= 3; ++i) {
        Ms3dFixture::Triangle t;
        t.vertexIndices[0] = 0;
        t.vertexIndices[1] = i;
        t.vertexIndices[2] = static_cast<uint16_t>(i % 3 + 1);
        t.normals[0][1] = 1;
        f.triangles.push_back(t);
    }
    f.groups.push_back({0, "fan", {0, 1, 2}, -1});
    return f;
}

TEST_F(Ms3dCopyTest, DentMovesCornersInsideTheRadiusOncePerCorner) {
    ZAV_Ms3d_model model;
    Load(model, Fan());
    const dVector origin(0, 0, 0, 1), down(0, -1, 0, 0);

    model.ChangeGeometry(origin, down, 0, 0.1f, 0);  // radius 0: nothing is that close
    EXPECT_EQ(model.GetVertex(0)->position[1], 0);

    model.ChangeGeometry(origin, down, 0, 0.1f, 1);
    // Vertex 0 is a corner of three triangles and moves at each from where it
    // then is: 0.1, then 0.9 * 0.1, then 0.81 * 0.1.
    EXPECT_NEAR(model.GetVertex(0)->position[1], -0.271f, 1e-6f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(model.GetVertex(i)->position[1], 0) << "vertex " << i << " lies exactly at the radius";
    EXPECT_EQ(model.GetVertex(4)->position[1], 0) << "no triangle uses vertex 4";
    EXPECT_EQ(model.GetTriangle(0)->vertexNormals[0][1], 1);
    EXPECT_NEAR(model.GetGroup(0)->vertex[2].y, -0.271f, 1e-6f);  // corner 0 of the first triangle

    // a widens the push, (radius + a - d) * b; at its second corner vertex 2
    // already lies outside the radius.
    model.ChangeGeometry(dVector(0, 0, 1, 1), dVector(0, 0, 1, 0), 2, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(model.GetVertex(2)->position[2], 1 + (0.5f + 2) * 0.5f);
}

TEST(Ms3dDistance, IgnoresTheFourthComponent) {
    EXPECT_EQ(ZAV_GetDist3d(dVector(1, 2, 3, 100), dVector(4, 6, 3, -7)), 5);
}

// ---- vertex queries ---------------------------------------------------------------------

struct JointVertexCase {
    const char* joint;
    signed char minWeight;
    std::vector<int> vertices;  // expected, in vertex order
};

void PrintTo(const JointVertexCase& c, std::ostream* os) { *os << c.joint << " above " << int(c.minWeight); }

class JointVertexTest : public Ms3dCopyTest, public ::testing::WithParamInterface<JointVertexCase> {};

// Joints a, b, c. Vertex 0 has c as its main joint; vertex 1 has c as extra
// joint 0 with weight 30; vertex 2 has c as extra joint 1 with weight 0;
// vertex 3 has c as extra joint 2 with weight 200 (above any signed minimum).
Ms3dFixture JointVertices() {
    Ms3dFixture f;
    const int8_t mainJoint[4] = {2, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        Ms3dFixture::Vertex v;
        v.position[0] = static_cast<float>(i);
        v.position[1] = 10.0f + i;
        v.boneId = mainJoint[i];
        if (i > 0) {
            v.boneIds[i - 1] = 2;
            v.weights[i - 1] = i == 1 ? 30 : (i == 2 ? 0 : 200);
        }
        f.vertices.push_back(v);
    }
    for (const char* name : {"a", "b", "c"}) {
        Ms3dFixture::Joint j;
        j.name = name;
        f.joints.push_back(j);
    }
    f.commentsSubVersion = 0;
    f.vertexExtraSubVersion = 1;
    return f;
}

TEST_P(JointVertexTest, CountsAndCopiesTheJointsVertices) {
    const JointVertexCase& c = GetParam();
    ZAV_Ms3d_model model;
    Load(model, JointVertices());
    const int count = model.GetJointVertexNum(c.joint, c.minWeight);
    ASSERT_EQ(count, static_cast<int>(c.vertices.size()));
    std::vector<float> rows(3 * (count + 1), -1);
    std::vector<float*> out;
    for (int i = 0; i <= count; ++i)
        out.push_back(&rows[3 * i]);
    EXPECT_EQ(model.GetJointVertex(c.joint, c.minWeight, out.data()), model.FindJointByName(c.joint));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(rows[3 * i], static_cast<float>(c.vertices[i]));
        EXPECT_EQ(rows[3 * i + 1], 10.0f + c.vertices[i]);
    }
    EXPECT_EQ(rows[3 * count], -1) << "a row past the count was written";
}

const JointVertexCase kJointVertexCases[] = {
    {"c", 29, {0, 1, 3}}, {"c", 30, {0, 3}},    {"c", -1, {0, 1, 2, 3}},
    {"c", 127, {0, 3}},   {"a", 100, {1, 2}},   {"missing", 0, {}},
};
INSTANTIATE_TEST_SUITE_P(Ms3d, JointVertexTest, ::testing::ValuesIn(kJointVertexCases));

TEST_F(Ms3dCopyTest, JointVertexWithAnUnknownNameWritesNothing) {
    ZAV_Ms3d_model model;
    Load(model, JointVertices());
    float row[3] = {5, 5, 5};
    float* out[1] = {row};
    EXPECT_LT(model.GetJointVertex("C", 0, out), 0);
    EXPECT_EQ(row[0], 5);
    EXPECT_EQ(model.GetJointVertex("b", 0, nullptr), 1);
}

TEST_F(Ms3dCopyTest, BoxCornersBottomFaceFirst) {
    ZAV_Ms3d_model model;
    Load(model, koravel_test::SampleMs3d());  // box (-1, 0, -2) .. (3, 8, 2)
    float corners[8][3];
    model.BuilidVertexBox(corners);
    const float expected[8][3] = {{-1, 0, -2}, {3, 0, -2}, {3, 0, 2}, {-1, 0, 2},
                                  {-1, 8, 2},  {3, 8, 2},  {3, 8, -2}, {-1, 8, -2}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(corners[i][k], expected[i][k]) << "corner " << i;
}

}  // namespace
