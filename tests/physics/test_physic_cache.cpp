// The shape cache: shapes come back from their file as they went in, damaged
// files never reach Bullet, and bodies rebuild and rewrite what they cannot read.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletWorldImporter/btBulletWorldImporter.h>
#include <zlib.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "physic_fixtures.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "core/zav_endian.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

using koravel_test::Ms3dFixture;

namespace {

// Every triangle's corners in the mesh's order, as text.
struct TriangleList : btInternalTriangleIndexCallback {
    int count = 0;
    std::string corners;
    // The callback receives triangles in the order the mesh stores them, so the text differs when
    // the order changes, even if the set of triangles is the same.
    void internalProcessTriangleIndex(btVector3* triangle, int, int) override {
        ++count;
        for (int k = 0; k < 3; ++k)
            corners += " " + std::to_string(triangle[k].x()) + "," + std::to_string(triangle[k].y()) + "," +
                       std::to_string(triangle[k].z());
        corners += ";";
    }
};

// Two kinds of shape here carry a mesh, and the type decides which cast is valid. Constness is
// dropped to reach the mesh, which is then read and not changed. Other shapes yield "none".
std::string MeshTriangles(const btCollisionShape* shape) {
    btStridingMeshInterface* mesh = nullptr;
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        mesh = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape))
                   ->getMeshInterface();
    if (shape->getShapeType() == CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE)
        mesh = const_cast<btConvexTriangleMeshShape*>(static_cast<const btConvexTriangleMeshShape*>(shape))
                   ->getMeshInterface();
    if (!mesh)
        return "none";
    TriangleList list;
    // The bounds are far larger than any mesh in these tests, so no triangle falls outside them.
    mesh->InternalProcessAllTriangles(&list, btVector3(-1e9f, -1e9f, -1e9f), btVector3(1e9f, 1e9f, 1e9f));
    return std::to_string(list.count) + ":" + list.corners;
}

// Everything the cache must keep, as one comparable text.
std::string Describe(const btCollisionShape* shape) {
    // Numbers go through std::to_string, which keeps six decimals, so two shapes compare equal
    // when they agree to that precision.
    std::string out = "type " + std::to_string(shape->getShapeType()) +
                      " margin " + std::to_string(shape->getMargin());
    auto vector = [](const btVector3& v) {
        return " (" + std::to_string(v.x()) + ", " + std::to_string(v.y()) + ", " + std::to_string(v.z()) + ")";
    };
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        out += " half" + vector(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        out += " radius " + std::to_string(static_cast<const btSphereShape*>(shape)->getRadius());
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        out += " radius " + std::to_string(capsule->getRadius()) + " half height " +
               std::to_string(capsule->getHalfHeight()) + " axis " + std::to_string(capsule->getUpAxis());
        break;
    }
    case CONE_SHAPE_PROXYTYPE: {
        const auto* cone = static_cast<const btConeShape*>(shape);
        out += " radius " + std::to_string(cone->getRadius()) + " height " + std::to_string(cone->getHeight()) +
               " axis " + std::to_string(cone->getConeUpIndex());
        break;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
        const auto* cylinder = static_cast<const btCylinderShape*>(shape);
        out += " half" + vector(cylinder->getHalfExtentsWithMargin()) + " axis " +
               std::to_string(cylinder->getUpAxis());
        break;
    }
    // A hull is told by its number of points; the bounding box added at the end gives its extent.
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        out += " points " + std::to_string(static_cast<const btConvexHullShape*>(shape)->getNumPoints());
        break;
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // Children are described in their order through recursion. Where they sit in the compound
        // shows through the bounding box of the whole.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            out += " [" + Describe(compound->getChildShape(i)) + "]";
        break;
    }
    default:
        out += " triangles " + MeshTriangles(shape);
    }
    // Taken at the identity transform, so the box depends on the shape alone. It is added for
    // every type, so a shift or a change of size shows up even where the branch above prints no
    // coordinates.
    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    return out + " box" + vector(low) + vector(high);
}

struct CacheCase {
    const char* name;
    int type;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// CacheCase. A failing parameter is then printed by name instead of as raw bytes.
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class PhysicCacheTest : public koravel_test::Ms3dModuleTest<> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        Ms3dFixture f;
        // Two groups, so that a compound has more than one child. The hull fills y from 0 to 1 and
        // the mast stands on it up to y = 3, the height on which the ball comes to rest in the
        // test of bodies through the cache. Z runs from -1 to 2, so the model is not centred.
        koravel_test::AddBoxGroup(f, {-1, 0, -1}, {1, 1, 2}, "hull");
        koravel_test::AddBoxGroup(f, {-0.5f, 1, -0.5f}, {0.5f, 3, 0.5f}, "mast");
        model = koravel_test::LoadModel(f, dir.file("model.ms3d"));
        ASSERT_TRUE(model);
    }
    // A shape refers to its triangle mesh without owning it, so the meshes collected by Build are
    // deleted here, after the test's own shapes are gone.
    void TearDown() override {
        for (btTriangleMesh* mesh : meshes)
            delete mesh;
        Ms3dModuleTest::TearDown();
    }

    // The caller owns the returned shape and has to delete it; any meshes made for it go into the
    // fixture's list and outlive it.
    btCollisionShape* Build(int type) {
        return ZAV_PhysicBuilidCollisionShape(model.get(), type, btTransform::getIdentity(), &meshes);
    }
    // The bytes of a cache file of the model's hull.
    std::string HullCacheBytes() {
        // Besides returning the bytes, this leaves the file at path, where the tests then
        // overwrite it with damaged versions. The body is gone on return, so the caller holds
        // nothing but the string.
        ZAV_PhysicRigid rigid(&physics.world, model.get(), 1, ZAV_PHYSIC_SHAPE_CONVEX_HULL, GetIdentityMatrix());
        EXPECT_TRUE(ZAV_PhysicSaveCollisionShape(rigid.m_collisionShape, path.c_str(), 0));
        return koravel_test::ReadBytes(path);
    }

    koravel_test::TempDir dir;
    // Its initialiser uses dir, so it has to be declared after it.
    std::string path = dir.file("shape.cache");
    std::unique_ptr<ZAV_Ms3d_model> model;
    std::vector<btTriangleMesh*> meshes;
    koravel_test::PhysicWorld physics;
};

class PhysicCacheRoundTripTest : public PhysicCacheTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(PhysicCacheRoundTripTest, ShapeComesBackAsItWasSaved) {
    // Mass 0 suits every type in the list, including the triangle mesh, which Bullet supports for
    // bodies that don't move.
    ZAV_PhysicRigid built(&physics.world, model.get(), 0, GetParam().type, GetIdentityMatrix());
    ASSERT_TRUE(ZAV_PhysicSaveCollisionShape(built.m_collisionShape, path.c_str(), 0));
    // No file with the ".tmp" suffix may remain beside the cache once a save has succeeded.
    EXPECT_FALSE(koravel_test::FileExists(path + ".tmp"));

    // The importer comes back through the reference and owns what was loaded. The shape therefore
    // has to be described before ZAV_PhysicFreeLoadedShape, which also sets the pointer to null;
    // loaded is dangling after that call.
    btBulletWorldImporter* importer = nullptr;
    btCollisionShape* loaded = ZAV_PhysicLoadCollisionShape(path.c_str(), importer);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(importer, nullptr);
    EXPECT_EQ(Describe(loaded), Describe(built.m_collisionShape));
    ZAV_PhysicFreeLoadedShape(importer);
    EXPECT_EQ(importer, nullptr);
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, hence "triangle_mesh". The convex mesh is absent because it isn't cached; the next
// test covers it.
INSTANTIATE_TEST_SUITE_P(EveryType, PhysicCacheRoundTripTest,
                         ::testing::Values(CacheCase{"box", ZAV_PHYSIC_SHAPE_BOX},
                                           CacheCase{"sphere", ZAV_PHYSIC_SHAPE_SPHERE},
                                           CacheCase{"capsule", ZAV_PHYSIC_SHAPE_CAPSULE},
                                           CacheCase{"cone", ZAV_PHYSIC_SHAPE_CONE},
                                           CacheCase{"cylinder", ZAV_PHYSIC_SHAPE_CYLINDER},
                                           CacheCase{"triangle_mesh", ZAV_PHYSIC_SHAPE_TRIANGLE_MESH},
                                           CacheCase{"hull", ZAV_PHYSIC_SHAPE_CONVEX_HULL},
                                           CacheCase{"compound", ZAV_PHYSIC_SHAPE_COMPOUND}),
                         [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

// Bullet reads no convex triangle mesh back: such a body builds its shape
// every time and leaves no file that would only be rewritten.
TEST_F(PhysicCacheTest, ConvexMeshesAreNotCached) {
    // The second pass matters: if the first had left a file, the second body would find it. Both
    // have to build the same type of shape from the model.
    for (int i = 0; i < 2; ++i) {
        ZAV_PhysicRigid rigid(&physics.world, model.get(), path.c_str(), 1, ZAV_PHYSIC_SHAPE_CONVEX_MESH,
                              GetIdentityMatrix(), 0);
        EXPECT_EQ(rigid.m_collisionShape->getShapeType(), CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE);
        EXPECT_FALSE(koravel_test::FileExists(path));
    }
}

// ---- triangle meshes ---------------------------------------------------------------------------------

// Which triangles a ray straight down through (x, z) meets, through the
// shape's tree, as text.
std::string RayHits(btBvhTriangleMeshShape* shape, float x, float z) {
    // Each hit is written as the triangle's index and its fraction along the ray, in the order the
    // tree reports them. Equal texts thus mean the same triangles, at the same depth, visited in
    // the same order.
    struct Hits : btTriangleRaycastCallback {
        using btTriangleRaycastCallback::btTriangleRaycastCallback;
        std::string seen;
        btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
            seen += " " + std::to_string(triangle) + "@" + std::to_string(fraction);
            return 1;  // every hit, not only the nearest
        }
    };
    // The ray is 20 units long and starts at y = 10, so a floor at y = 0 is met at fraction 0.5,
    // and a surface at y = 1 at 0.45.
    const btVector3 from(x, 10, z), to(x, -10, z);
    Hits hits(from, to);
    shape->performRaycast(&hits, from, to);
    return hits.seen;
}

// The payload follows a 24-byte header, and its first six bytes tell which form was written.
std::string PayloadForm(const std::string& file) { return file.substr(24, 6); }

// The model builder's meshes are kept in a form of our own that loads in
// place; any other make of triangle mesh keeps Bullet's serialisation. Both
// come back with the same triangles in the same order and a working tree.
TEST_F(PhysicCacheTest, TriangleMeshesOfEveryMakeComeBack) {
    struct Make {
        const char* name;
        bool indices32, vertices4, quantized;
        const char* form;
    };
    // Taken together, the rows give the rule: our own form needs 32-bit indices and a quantized
    // tree, and accepts vertices of three or four components. A mesh that misses either condition
    // goes through Bullet's serialisation.
    const Make makes[] = {
        {"as the model builder makes it", true, true, true, "ZAVTME"},
        {"three-component vertices", true, false, true, "ZAVTME"},
        {"16-bit indices", false, true, true, "BULLET"},
        {"a tree without quantization", true, true, false, "BULLET"},
    };
    for (const Make& make : makes) {
        SCOPED_TRACE(make.name);
        // Declared before the shape that refers to it, so it is destroyed after it.
        btTriangleMesh mesh(make.indices32, make.vertices4);
        // A floor with a ramp on it: rays through the ramp meet two triangles.
        mesh.addTriangle(btVector3(-5, 0, -5), btVector3(5, 0, 5), btVector3(5, 0, -5));
        mesh.addTriangle(btVector3(-5, 0, -5), btVector3(-5, 0, 5), btVector3(5, 0, 5));
        mesh.addTriangle(btVector3(0, 0, -1), btVector3(2, 2, 0), btVector3(0, 0, 1));
        btBvhTriangleMeshShape built(&mesh, make.quantized, true);
        ASSERT_TRUE(ZAV_PhysicSaveCollisionShape(&built, path.c_str(), 0));
        EXPECT_EQ(PayloadForm(koravel_test::ReadBytes(path)), make.form);

        btBulletWorldImporter* importer = nullptr;
        btCollisionShape* loaded = ZAV_PhysicLoadCollisionShape(path.c_str(), importer);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
        EXPECT_EQ(Describe(loaded), Describe(&built));
        auto* loadedMesh = static_cast<btBvhTriangleMeshShape*>(loaded);
        // The floor reaches from -5 to 5 and the ramp from x = 0 to 2. So the ray at -3 meets the
        // floor, the one at 1 meets floor and ramp, and the one at 6 misses both and compares two
        // empty texts.
        for (float x : {-3.0f, 1.0f, 6.0f})
            EXPECT_EQ(RayHits(loadedMesh, x, 0), RayHits(&built, x, 0)) << "x " << x;
        // Each hit begins with a space, so a space found from position 1 on means that there was a
        // second hit. Without this check, two equally broken trees could agree on too few.
        EXPECT_NE(RayHits(loadedMesh, 1, 0).find(' ', 1), std::string::npos) << "the ramp and the floor";
        ZAV_PhysicFreeLoadedShape(importer);
    }
}

// A payload of our mesh form whose CRC holds but whose counts or tree do not
// fit its size is refused, not read past its end.
TEST_F(PhysicCacheTest, MeshFormCountsAreHeldToThePayload) {
    btCollisionShape* built = Build(ZAV_PHYSIC_SHAPE_TRIANGLE_MESH);
    ASSERT_TRUE(ZAV_PhysicSaveCollisionShape(built, path.c_str(), 0));
    // The tree's size is asked for while the shape still exists; one of the cuts below is measured
    // back from the end of the file with it.
    const size_t treeBytes =
        static_cast<btBvhTriangleMeshShape*>(built)->getOptimizedBvh()->calculateSerializeBufferSize();
    delete built;
    const std::string good = koravel_test::ReadBytes(path);
    ASSERT_EQ(PayloadForm(good), "ZAVTME");
    const size_t payload = 24;
    // Counts are stored little-endian, the vertices at byte 8 of the payload and the triangles at
    // byte 12. The real count is needed for the case that multiplies it and for the cut placed
    // behind the vertices.
    const uint32_t vertices = ZAV_GetLE32(reinterpret_cast<const unsigned char*>(good.data()) + payload + 8);

    // Works on a copy, so each case carries one change and good stays intact.
    auto withCount = [&](size_t at, uint32_t value) {
        std::string changed = good;
        ZAV_PutLE32(reinterpret_cast<unsigned char*>(&changed[payload + at]), value);
        return changed;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The large counts aim at the size arithmetic. At 12 bytes a vertex, 0xFFFFFFFF vertices wrap
    // to 0xFFFFFFF4 in 32 bits, so the product has to be formed in a wider type or the count
    // bounded first. The cuts then move backwards through the layout: inside the tree, before it,
    // right after the 44-byte mesh header, and inside that header.
    const Case cases[] = {
        {"no vertices", withCount(8, 0)},
        {"no triangles", withCount(12, 0)},
        {"more vertices than the payload holds", withCount(8, 0xFFFFFFFFu)},
        {"more triangles than the payload holds", withCount(12, 1u << 28)},
        {"vertices that run over the tree's end", withCount(8, vertices * 100)},
        {"the tree cut short", good.substr(0, good.size() - 16)},
        {"the tree cut within its own fields", good.substr(0, good.size() - treeBytes + 16)},
        {"no tree", good.substr(0, payload + 44 + vertices * 12)},
        {"only the mesh header", good.substr(0, payload + 44)},
        {"shorter than the mesh header", good.substr(0, payload + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sealed again, so that the check lets it through to the mesh reader.
        std::string sealed = c.bytes;
        auto* bytes = reinterpret_cast<unsigned char*>(&sealed[0]);
        // The length goes to byte 16 of the file header and the CRC to byte 20. Both cover the
        // payload alone, so the header's other bytes can stay as they were saved.
        const size_t length = sealed.size() - payload;
        ZAV_PutLE32(bytes + 16, static_cast<uint32_t>(length));
        ZAV_PutLE32(bytes + 20, static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes + payload,
                                                            static_cast<uInt>(length))));
        size_t offset = 0, size = 0;
        // This has to pass, or the refusal below would come from the header check and say nothing
        // about the mesh reader.
        ASSERT_TRUE(ZAV_PhysicCheckShapeCache(bytes, sealed.size(), offset, size));
        koravel_test::WriteBytes(path, sealed);
        btBulletWorldImporter* importer = nullptr;
        EXPECT_EQ(ZAV_PhysicLoadCollisionShape(path.c_str(), importer), nullptr);
        // A refused file leaves no importer behind, so the caller has nothing to free.
        EXPECT_EQ(importer, nullptr);
    }
}

// ---- damaged files ---------------------------------------------------------------------------------

TEST_F(PhysicCacheTest, TheCheckRefusesEveryTruncationAndEveryChangedHeaderField) {
    const std::string good = HullCacheBytes();
    const auto* bytes = reinterpret_cast<const unsigned char*>(good.data());
    size_t offset = 0, size = 0;
    // The intact file has to pass first, otherwise the refusals below would prove nothing. The
    // payload found must end exactly where the file does.
    ASSERT_TRUE(ZAV_PhysicCheckShapeCache(bytes, good.size(), offset, size));
    EXPECT_EQ(offset + size, good.size());

    // Every length from 0 up is tried. ASSERT stops at the first one accepted, which keeps a
    // failure from printing a line for each remaining byte.
    for (size_t length = 0; length < good.size(); ++length)
        ASSERT_FALSE(ZAV_PhysicCheckShapeCache(bytes, length, offset, size)) << "cut to " << length;
    // Flipping a bit with XOR changes the byte whatever its value, so each of the 24 header bytes
    // is really altered. The copy is made anew each time, so one byte differs from the good file.
    for (size_t at = 0; at < 24; ++at) {
        std::string changed = good;
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        EXPECT_FALSE(ZAV_PhysicCheckShapeCache(reinterpret_cast<const unsigned char*>(changed.data()), changed.size(),
                                               offset, size))
            << "header byte " << at;
    }
}

TEST_F(PhysicCacheTest, DamagedFilesNeverReachBullet) {
    const std::string good = HullCacheBytes();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A single flipped bit leaves the length right, so the checksum has to find it; a CRC-32
    // detects every one-bit change.
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 1);
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 24)},
        {"cut short in the middle", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a flipped bit in the payload", flipped},
        {"a byte too many", good + '\0'},
        {"Bullet's bytes without our header", good.substr(24)},
    };
    // Each refusal is one line naming the file.
    for (const Case& c : cases) {
        // The file is written before the capture starts, so the captured text comes from the load
        // alone. The importer starts as null on each pass and must still be null after the
        // refusal.
        SCOPED_TRACE(c.name);
        koravel_test::WriteBytes(path, c.bytes);
        btBulletWorldImporter* importer = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZAV_PhysicLoadCollisionShape(path.c_str(), importer), nullptr);
        EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), path));
        EXPECT_EQ(importer, nullptr);
    }
    // A folder exists but can't be read as a cache, so unlike a missing file it counts as a
    // failure and is reported.
    btBulletWorldImporter* importer = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZAV_PhysicLoadCollisionShape(dir.path().c_str(), importer), nullptr) << "a folder";
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(testing::internal::GetCapturedStderr(), dir.path()));
    // No cache yet is the usual first run: nothing to report.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZAV_PhysicLoadCollisionShape(dir.file("missing.cache").c_str(), importer), nullptr);
    // A null path is treated like a missing file. Both calls share one capture, so neither may
    // print anything.
    EXPECT_EQ(ZAV_PhysicLoadCollisionShape(nullptr, importer), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PhysicCacheTest, SavingRefusesWhatItCannotWrite) {
    std::unique_ptr<btCollisionShape> box(Build(ZAV_PHYSIC_SHAPE_BOX));
    // Nothing to save and nowhere to save it: a null shape is refused, and a missing folder is not
    // created.
    EXPECT_FALSE(ZAV_PhysicSaveCollisionShape(nullptr, path.c_str(), 0));
    EXPECT_FALSE(ZAV_PhysicSaveCollisionShape(box.get(), dir.file("no/such/folder.cache").c_str(), 0));
    // A limit smaller than the serialisation: not written rather than overrun.
    EXPECT_FALSE(ZAV_PhysicSaveCollisionShape(box.get(), path.c_str(), 64));
    // Neither the null shape nor the limit of 64 bytes may leave a file at path, not even an empty
    // one.
    EXPECT_FALSE(koravel_test::FileExists(path));
    // The same shape and path succeed with a limit of 1 MiB, so it was the limit that stopped the
    // save above. Elsewhere 0 is passed and saving works, so 0 does not mean a limit of zero
    // bytes.
    EXPECT_TRUE(ZAV_PhysicSaveCollisionShape(box.get(), path.c_str(), 1 << 20));
}

// ---- bodies through the cache ------------------------------------------------------------------------

TEST_F(PhysicCacheTest, BodiesBuildAndWriteAMissingCacheThenReadIt) {
    const int type = ZAV_PHYSIC_SHAPE_TRIANGLE_MESH;
    std::string first;
    {
        // The first body finds no file. A null importer and a filled m_trimesh show that its shape
        // was built from the model. The inner block ends its life before the second body is made,
        // so only the text in first is carried over.
        ZAV_PhysicRigid rigid(&physics.world, model.get(), path.c_str(), 0, type, GetIdentityMatrix(), 0);
        EXPECT_EQ(rigid.m_shapeImporter, nullptr);
        EXPECT_FALSE(rigid.m_trimesh.empty());
        first = Describe(rigid.m_collisionShape);
    }
    ASSERT_TRUE(koravel_test::FileExists(path));
    const std::string written = koravel_test::ReadBytes(path);

    // The second body reads the file; its importer holds the mesh arrays and
    // goes with the body (the leak checker sees anything left behind).
    ZAV_PhysicRigid cached(&physics.world, model.get(), path.c_str(), 0, type, GetIdentityMatrix(), 0);
    // Now the signs are reversed: the importer is set and m_trimesh is empty, because the mesh
    // came from the file. The bytes on disk must be unchanged, as a cache that can be read is not
    // written again.
    EXPECT_NE(cached.m_shapeImporter, nullptr);
    EXPECT_TRUE(cached.m_trimesh.empty());
    EXPECT_EQ(Describe(cached.m_collisionShape), first);
    EXPECT_EQ(koravel_test::ReadBytes(path), written);
    // The record names the model even though the shape came from the file, so lookups through the
    // body work the same either way.
    auto* record = static_cast<zav_physic_user_data*>(cached.m_body->getUserPointer());
    EXPECT_EQ(record->model, model.get());

    // The cached mesh works as ground.
    ZAV_PhysicRigid ball(&physics.world, new btSphereShape(0.5f), 1, GetIdentityMatrix());
    // The ball's bottom starts at 5 - 0.5 = 4.5, above the mast's top at y = 3. After 120 steps
    // its centre has to rest one radius above the top, at 3.5; the tolerance leaves room for
    // contact margins.
    ZAV_PhysicBodySetOrigin(ball.m_body, btVector3(0, 5, 0));
    physics.Step(120);
    EXPECT_NEAR(ZAV_PhysicBodyGetMatrix(ball.m_body).m_posit.m_y, 3.5f, 0.05f);
}

TEST_F(PhysicCacheTest, ADamagedCacheIsRebuiltAndRewritten) {
    const std::string good = HullCacheBytes();
    // Cutting off the last 100 bytes keeps the start of the file intact, as a write that was
    // interrupted would.
    koravel_test::WriteBytes(path, good.substr(0, good.size() - 100));
    {
        ZAV_PhysicRigid rigid(&physics.world, model.get(), path.c_str(), 1, ZAV_PHYSIC_SHAPE_CONVEX_HULL,
                              GetIdentityMatrix(), 0);
        // A null importer means that the damaged file wasn't used and the hull was built from the
        // model.
        EXPECT_EQ(rigid.m_shapeImporter, nullptr);
        EXPECT_EQ(rigid.m_collisionShape->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);
    }
    // The rewritten file has to match the good one byte for byte, so saving the same hull twice
    // must give the same bytes. Anything that varies between runs in the saved data would break
    // this.
    EXPECT_EQ(koravel_test::ReadBytes(path), good);
}

TEST_F(PhysicCacheTest, AStandInBoxIsNeverCached) {
    Ms3dFixture noTriangles;
    auto empty = koravel_test::LoadModel(noTriangles, dir.file("empty.ms3d"));
    ASSERT_TRUE(empty);
    testing::internal::CaptureStderr();
    ZAV_PhysicRigid rigid(&physics.world, empty.get(), path.c_str(), 1, ZAV_PHYSIC_SHAPE_CONVEX_HULL,
                          GetIdentityMatrix(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No collision shape"), std::string::npos);
    EXPECT_EQ(rigid.m_collisionShape->getShapeType(), BOX_SHAPE_PROXYTYPE);
    EXPECT_FALSE(koravel_test::FileExists(path));
}

}  // namespace
