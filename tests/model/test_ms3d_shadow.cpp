// Stencil shadow data without a window: triangle neighbours, face planes and
// the shadow mesh, the light-facing test, and the cache file beside a model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "angles.h"
#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "core/zav_endian.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

struct Face {
    uint16_t a, b, c;
};

// A model of the given corners and triangles; every group lists its triangles.
Ms3dFixture Mesh(const std::vector<std::vector<float>>& points, const std::vector<Face>& faces,
                 const std::vector<std::vector<uint16_t>>& groups) {
    Ms3dFixture f;
    for (const std::vector<float>& p : points) {
        Ms3dFixture::Vertex v;
        memcpy(v.position, p.data(), sizeof(v.position));
        f.vertices.push_back(v);
    }
    for (const Face& face : faces) {
        Ms3dFixture::Triangle t;
        t.vertexIndices[0] = face.a;
        t.vertexIndices[1] = face.b;
        t.vertexIndices[2] = face.c;
        f.triangles.push_back(t);
    }
    for (size_t g = 0; g < groups.size(); ++g)
        f.groups.push_back({0, "group" + std::to_string(g), groups[g], -1});
    return f;
}

// A closed tetrahedron, every face wound outward, so every edge is met once
// in each direction.
Ms3dFixture Tetrahedron() {
    return Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}},
                {{0, 1, 2, 3}});
}

// Ten triangles in a strip, neighbours along the inner edges.
Ms3dFixture Strip() {
    std::vector<std::vector<float>> points;
    for (int i = 0; i <= 5; ++i) {
        points.push_back({static_cast<float>(i), 0, 0});
        points.push_back({static_cast<float>(i), 1, 0});
    }
    std::vector<Face> faces;
    for (uint16_t i = 0; i < 5; ++i) {
        const uint16_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        faces.push_back({b0, b1, t0});
        faces.push_back({t0, b1, t1});
    }
    return Mesh(points, faces, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}});
}

class Ms3dShadowTest : public koravel_test::Ms3dModuleTest<> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        ZAV_Ms3d_EnableShadow(true);
        ZAV_Ms3d_EnableShadowCache(false);
    }

    void Load(ZAV_Ms3d_model& model, const Ms3dFixture& f, const char* name = "model.ms3d") {
        ASSERT_TRUE(koravel_test::LoadMs3d(model, f, dir.file(name)));
    }

    koravel_test::TempDir dir;
};

std::vector<uint16_t> FaceVertices(const ZAV_Ms3d_model& m, int face) {
    const uint16_t* v = m.m_shadowFaces[face].vertexIndices;
    return {v[0], v[1], v[2]};
}

TEST_F(Ms3dShadowTest, ClosedMeshJoinsEveryEdge) {
    ZAV_Ms3d_model m;
    Load(m, Tetrahedron());
    // One face per triangle and two per shared edge: 4 + 2 * 6.
    ASSERT_EQ(m.m_numShadowFaces, 16);
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k) {
            const int n = m.GetTriangle(t)->neighbours[k];
            ASSERT_GE(n, 0) << "triangle " << t << " edge " << k;
            const int32_t* back = m.GetTriangle(n)->neighbours;
            EXPECT_TRUE(back[0] == t || back[1] == t || back[2] == t);
        }
    // Triangle 0's own face, then its edge 2 (vertex 1 to 0) joined to edge 0 of triangle 1.
    EXPECT_EQ(FaceVertices(m, 0), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(FaceVertices(m, 1), (std::vector<uint16_t>{1, 1, 0}));
    EXPECT_EQ(FaceVertices(m, 2), (std::vector<uint16_t>{0, 0, 1}));
    EXPECT_EQ(m.GetTriangle(0)->neighbours[2], 1);
    EXPECT_EQ(m.GetTriangle(1)->neighbours[0], 0);
    // Face normals on every corner: the bottom triangle faces down, triangle 1 towards -y.
    const float* n = &m.m_shadowFaces[1].normals[0][0];
    EXPECT_EQ((std::vector<float>(n, n + 9)), (std::vector<float>{0, 0, -1, 0, -1, 0, 0, -1, 0}));
}

TEST_F(Ms3dShadowTest, FacePlanesAndTheLightFacingTest) {
    ZAV_Ms3d_model m;
    Load(m, Tetrahedron());
    // The bottom face lies in z = 0 with its front side down.
    const float* plane = m.GetTriangle(0)->plane;
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[1], 0);
    EXPECT_LT(plane[2], 0);
    EXPECT_EQ(plane[3], 0);

    float below[4] = {0.2f, 0.2f, -5, 1};
    m.CalcVisiblePlane(below);
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 1);
    EXPECT_EQ(m.GetTriangle(3)->facesLight, 0);
    // A light in the face's own plane gives exactly 0: not facing.
    float inPlane[4] = {3, 4, 0, 1};
    m.CalcVisiblePlane(inPlane);
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 0);
    // w scales the plane's distance: a direction (w 0) from below still faces.
    float fromBelow[4] = {0, 0, -1, 0};
    m.CalcVisiblePlane(fromBelow);
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 1);

    ZAV_Ms3d_EnableShadow(false);  // everything waits for the switch
    m.CalcVisiblePlane(inPlane);
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 1);
}

TEST_F(Ms3dShadowTest, EdgesJoinByPositionAlone) {
    ZAV_Ms3d_model m;
    // Two triangles along the edge x = 1, each with vertices of its own there;
    // the second pair is off by the smallest step.
    const float off = std::nextafter(1.0f, 2.0f);
    Load(m, Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}},
                 {{0, 1, 2}, {3, 4, 5}}, {{0, 1}}));
    EXPECT_EQ(m.GetTriangle(0)->neighbours[1], 1);
    EXPECT_EQ(m.m_numShadowFaces, 4);

    ZAV_Ms3d_model apart;
    Load(apart, Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {off, 1, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {3, 4, 5}},
                     {{0, 1}}),
         "apart.ms3d");
    EXPECT_EQ(apart.GetTriangle(0)->neighbours[1], -1);
    EXPECT_EQ(apart.m_numShadowFaces, 2);
}

struct GroupCase {
    const char* name;
    bool markFirst;   // "#ns" on group 0
    bool markSecond;  // "#ns" on group 1
    bool materialFirst;  // group 0's material casts no shadow
    int faces;
    int neighbour;  // triangle 0's neighbour across the shared edge
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class ShadowGroupTest : public Ms3dShadowTest, public ::testing::WithParamInterface<GroupCase> {};

// Two triangles sharing an edge, one per group.
TEST_P(ShadowGroupTest, NoShadowGroupsMakeNoFacesOfTheirOwn) {
    const GroupCase& c = GetParam();
    Ms3dFixture f = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {2, 1, 3}}, {{0}, {1}});
    f.commentsSubVersion = 1;
    if (c.markFirst)
        f.groupComments.push_back({0, "#ns"});
    if (c.markSecond)
        f.groupComments.push_back({1, "#ns"});
    Ms3dFixture::Material dull;
    dull.name = "dull";
    f.materials.push_back(dull);
    f.groups[0].material = 0;
    ZAV_Ms3d_EnableShadow(false);
    ZAV_Ms3d_model m;
    Load(m, f);
    if (c.materialFirst)
        m.GetMaterial(0)->flags |= ZAV_MS3D_MAT_NO_SHADOW;
    ZAV_Ms3d_EnableShadow(true);
    m.GenerateShadowVolume();
    EXPECT_EQ(m.m_numShadowFaces, c.faces);
    EXPECT_EQ(m.GetTriangle(0)->neighbours[1], c.neighbour);
}

const GroupCase kGroupCases[] = {
    {"BothCast", false, false, false, 4, 1},
    // A casting group still joins a later no-shadow group's triangles.
    {"SecondMarked", false, true, false, 3, 1},
    // A casting group looks only at its own and later groups.
    {"FirstMarked", true, false, false, 1, -1},
    {"FirstMaterialCastsNone", false, false, true, 1, -1},
};
INSTANTIATE_TEST_SUITE_P(Ms3d, ShadowGroupTest, ::testing::ValuesIn(kGroupCases),
                         [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(Ms3dShadowTest, TriangleListedAgainNeverOverrunsTheMesh) {
    ZAV_Ms3d_model m;
    // One triangle named five times: five faces would not fit the four it has room for.
    Load(m, Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {{0, 0, 0, 0, 0}}));
    EXPECT_EQ(m.m_numShadowFaces, 4);
}

TEST_F(Ms3dShadowTest, NothingIsBuiltWithShadowsOff) {
    ZAV_Ms3d_EnableShadow(false);
    ZAV_Ms3d_model m;
    Load(m, Tetrahedron());
    EXPECT_EQ(m.m_shadowFaces, nullptr);
    m.GenerateShadowVolume();
    EXPECT_EQ(m.m_shadowFaces, nullptr);
    EXPECT_EQ(m.m_numShadowFaces, 0);
}

TEST(Ms3dShadowNormal, UnitNormalOrZero) {
    ZAV_Ms3d_model m;
    const float a[3] = {0, 0, 0}, b[3] = {0, 2, 0}, c[3] = {2, 0, 0};
    const float3_t n = m.CalculateNormal(a, b, c);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, -1);
    const float3_t none = m.CalculateNormal(a, b, b);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
}

// ---- silhouette volumes without buffers ------------------------------------------------------

// The volumes' vertex counts after an update from a light at (x, y, z).
void UpdateFrom(ZAV_Ms3d_model& m, float x, float y, float z) {
    const float light[4] = {x, y, z, 1};
    memcpy(m.m_shadowLight, light, sizeof(light));
    m.UpdateStencilShadowData();
}

TEST_F(Ms3dShadowTest, ClosedMeshCastsItsOutlineOnly) {
    ZAV_Ms3d_EnableShadowVBO(true);  // volumes counted; the model keeps no buffers
    const float lo[3] = {-0.5f, 1, -0.5f}, hi[3] = {0.5f, 2, 0.5f};
    ZAV_Ms3d_model box;
    Load(box, koravel_test::BoxMs3d(lo, hi));
    ASSERT_EQ(box.m_numShadowFaces, 12 + 2 * 18);
    // Lit from above and the left: the top and left faces (four triangles)
    // face the light, and their outline is six edges.
    UpdateFrom(box, -20, 20, 0);
    int facing = 0;
    for (int t = 0; t < 12; ++t)
        facing += box.GetTriangle(t)->facesLight;
    EXPECT_EQ(facing, 4);
    EXPECT_EQ(box.m_numShadowSideVertices, 6 * 4);
    EXPECT_EQ(box.m_numShadowCapVertices, 12 * 3);
}

TEST_F(Ms3dShadowTest, FreeStandingTrianglesCastEveryEdge) {
    ZAV_Ms3d_EnableShadowVBO(true);
    // Three separate triangles facing up: twelve silhouette vertices each,
    // more than twice the triangle count in quads.
    ZAV_Ms3d_model m;
    Load(m, Mesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {3, 0, 0}, {4, 0, 0}, {4, 0, 1}, {5, 0, 0}},
                 {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, {{0, 1, 2}}));
    UpdateFrom(m, 0, 10, 0);
    EXPECT_EQ(m.m_numShadowSideVertices, 3 * 12);

    // Without shadowVBO an update only refreshes which triangles face the light.
    ZAV_Ms3d_EnableShadowVBO(false);
    UpdateFrom(m, 0, -10, 0);
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 0);
    EXPECT_EQ(m.m_numShadowSideVertices, 3 * 12);
}

TEST_F(Ms3dShadowTest, AnimatedPlanesFollowThePose) {
    ZAV_Ms3d_EnableShadowVBO(true);
    // One triangle facing up, on a joint that turns half a turn about X by frame 1.
    Ms3dFixture f = Mesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 1, 2}}, {{0}});
    for (Ms3dFixture::Vertex& v : f.vertices)
        v.boneId = 0;
    Ms3dFixture::Joint joint;
    joint.name = "turn";
    joint.rotationKeys = {{0, {0, 0, 0}}, {1, {koravel_test::kPi, 0, 0}}};
    f.joints.push_back(joint);
    f.fps = 1;
    ZAV_Ms3d_model m;
    Load(m, f);
    ASSERT_TRUE(m.IsAnimation());

    // An animated model's planes are not built at load; its update makes them.
    const float above[4] = {0, 10, 0, 1};
    memcpy(m.m_shadowLight, above, sizeof(above));
    EXPECT_EQ(m.GetTriangle(0)->plane[1], 0);
    m.SetFrame(0);
    m.UpdateAnimationStencilShadowData();
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 1);
    EXPECT_EQ(m.m_numShadowSideVertices, 12);
    m.SetFrame(1);
    m.UpdateAnimationStencilShadowData();
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 0);
    EXPECT_LT(m.GetTriangle(0)->plane[1], 0);
    EXPECT_EQ(m.m_numShadowSideVertices, 0);
    // The update also brought the draw data to the pose: corner 2 of the
    // triangle, (0, 0, 1) at rest, is first and now lies at z = -1.
    EXPECT_NEAR(m.GetGroup(0)->vertex[0].z, 0, 1e-5f);
    EXPECT_NEAR(m.GetGroup(0)->vertex[1].z, -1, 1e-5f);

    // The light below now: the turned triangle faces it.
    const float below[4] = {0, -10, 0, 1};
    m.CalcVisiblePlaneAnim(const_cast<float*>(below));
    EXPECT_EQ(m.GetTriangle(0)->facesLight, 1);
}

// ---- the cache file ---------------------------------------------------------------------

class ShadowCacheTest : public Ms3dShadowTest {
protected:
    void SetUp() override {
        Ms3dShadowTest::SetUp();
        ZAV_Ms3d_EnableShadowCache(true);
        cache = dir.file("model_data.cache");
    }

    std::string cache;
};

// The data a fresh build gives, to compare loads against.
struct ShadowData {
    std::vector<uint16_t> faces;
    std::vector<int32_t> neighbours;
    std::vector<float> planes;
    bool operator==(const ShadowData& o) const {
        return faces == o.faces && neighbours == o.neighbours && planes == o.planes;
    }
};

ShadowData Data(const ZAV_Ms3d_model& m) {
    ShadowData d;
    for (int f = 0; f < m.m_numShadowFaces; ++f)
        d.faces.insert(d.faces.end(), m.m_shadowFaces[f].vertexIndices, m.m_shadowFaces[f].vertexIndices + 3);
    for (int t = 0; t < m.m_numTriangles; ++t) {
        d.neighbours.insert(d.neighbours.end(), m.m_triangles[t].neighbours, m.m_triangles[t].neighbours + 3);
        d.planes.insert(d.planes.end(), m.m_triangles[t].plane, m.m_triangles[t].plane + 4);
    }
    return d;
}

TEST_F(ShadowCacheTest, FirstLoadWritesTheCacheAndTheNextReadsIt) {
    ZAV_Ms3d_model first;
    Load(first, Strip());
    std::string bytes = koravel_test::ReadBytes(cache);
    ASSERT_EQ(bytes.size(), 2042u);  // 2 + 10 * (4 * 44 + 28)
    EXPECT_EQ(ZAV_GetLE16(reinterpret_cast<const unsigned char*>(bytes.data())), first.m_numShadowFaces);

    // Changed behind the model's back, the cache shows where the next load takes its planes from.
    const size_t plane0 = 2 + 40 * 44 + 12;
    unsigned char changed[4];
    ZAV_PutLEFloat(changed, 123.5f);
    bytes.replace(plane0, 4, reinterpret_cast<const char*>(changed), 4);
    koravel_test::WriteBytes(cache, bytes);
    ZAV_Ms3d_model second;
    Load(second, Strip());
    EXPECT_EQ(second.GetTriangle(0)->plane[0], 123.5f);
    second.GetTriangle(0)->plane[0] = first.GetTriangle(0)->plane[0];
    EXPECT_TRUE(Data(second) == Data(first));
}

TEST_F(ShadowCacheTest, ModelWithoutTrianglesHasNoCache) {
    ZAV_Ms3d_model m;
    Load(m, Mesh({{0, 0, 0}}, {}, {}));
    EXPECT_FALSE(koravel_test::FileExists(cache));
    koravel_test::WriteBytes(cache, std::string(2, '\0'));
    EXPECT_FALSE(m.LoadShadowDataCache(cache.c_str()));
    EXPECT_FALSE(m.SaveShadowDataCache(cache.c_str()));
}

struct Stale {
    const char* name;
    size_t at;  // where the patch goes; the cache is cut to `at` when the patch is empty
    std::string patch;
};

void PrintTo(const Stale& s, std::ostream* os) { *os << s.name; }

std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string I32(int32_t v) {
    unsigned char b[4];
    ZAV_PutLE32(b, static_cast<uint32_t>(v));
    return std::string(reinterpret_cast<const char*>(b), 4);
}

class StaleCacheTest : public ShadowCacheTest, public ::testing::WithParamInterface<Stale> {};

// A cache that does not fit the model is not used: the load builds the data
// itself and writes a cache that does.
TEST_P(StaleCacheTest, IsRejectedAndRebuilt) {
    const Stale& s = GetParam();
    ZAV_Ms3d_model fresh;
    Load(fresh, Strip());
    const std::string good = koravel_test::ReadBytes(cache);
    std::string bytes = good;
    if (s.patch.empty())
        bytes.resize(s.at);
    else
        bytes.replace(s.at, s.patch.size(), s.patch);
    koravel_test::WriteBytes(cache, bytes);

    ZAV_Ms3d_model m;
    EXPECT_FALSE(fresh.LoadShadowDataCache(cache.c_str()));
    Load(m, Strip());
    EXPECT_TRUE(Data(m) == Data(fresh));
    EXPECT_EQ(koravel_test::ReadBytes(cache), good);
}

const size_t kNeighbours = 2 + 40 * 44;
const Stale kStaleCaches[] = {
    {"OtherTriangleCount", 2 + 9 * 204, ""},
    {"OneByteShort", 2041, ""},
    {"MoreFacesThanFourPerTriangle", 0, U16(41)},
    {"FaceVertexBeyondTheModel", 2, U16(12)},
    {"NeighbourBeyondTheModel", kNeighbours, I32(10)},
    {"NeighbourBelowNone", kNeighbours + 4, I32(-2)},
};
INSTANTIATE_TEST_SUITE_P(Ms3d, StaleCacheTest, ::testing::ValuesIn(kStaleCaches),
                         [](const testing::TestParamInfo<Stale>& info) { return std::string(info.param.name); });

TEST_F(ShadowCacheTest, CacheOfAnotherModelOfTheSameSizeIsRebuiltWhenItsIndicesDoNotFit) {
    // The tetrahedron's cache is the right size for any model of four triangles.
    ZAV_Ms3d_model tetra;
    Load(tetra, Tetrahedron());
    ZAV_Ms3d_model few;
    Ms3dFixture three = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}, {0, 1, 2}, {1, 2, 0}},
                             {{0, 1, 2, 3}});
    Load(few, three);  // vertex 3 of the tetrahedron's faces is not in this model
    for (int f = 0; f < few.m_numShadowFaces; ++f)
        for (uint16_t v : few.m_shadowFaces[f].vertexIndices)
            EXPECT_LT(v, 3);
}

}  // namespace
