// The shape cache: one collision shape inside a small file of ours that proves
// the bytes whole before anything reads them.
//
// Bullet's file reader trusts every length and offset it reads, and crashes on
// a truncated or damaged file. Cache files are made on the player's machine
// (never shipped), so what can go wrong is a write cut short or a damaged
// disk; the header's length and CRC-32 catch both, and a file of another
// Bullet build is rebuilt rather than read.
//
// Layout, little-endian:
//   0   8  "ZAVSHAPE"
//   8   4  format version (2)
//   12  4  btGetVersion() of the writer
//   16  4  payload length in bytes
//   20  4  CRC-32 (zlib) of the payload
//   24     payload, in one of two forms told apart by its first bytes:
//          the mesh form ("ZAVTMESH", below) for the triangle meshes the
//          model builder makes, Bullet's serialisation ("BULLET") for the rest.
//
// Why a form of our own for triangle meshes: Bullet's reader copies every
// array of its file three or four times over and scans the whole file byte by
// byte, so a large mesh loaded several times slower than it was built,
// although its tree was stored and not rebuilt. The mesh form is read where it
// lies: the mesh and the tree point into the file's bytes, and nothing is
// copied or rebuilt.
//
// The mesh form (offsets from the payload's start):
//   0   8  "ZAVTMESH"
//   8   4  vertex count
//   12  4  triangle count
//   16  4  collision margin (float)
//   20 24  the shape's local box: minimum x, y, z, then maximum (floats)
//   44     vertices, three floats each; then triangles, three 32-bit vertex
//          indices each; zero bytes up to the next 16-byte boundary of the file
//   then   the quantized tree as Bullet lays it out in memory
//          (btOptimizedBvh::serializeInPlace), to the payload's end
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletWorldImporter/btBulletWorldImporter.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "sys_files.h"
#include "core/zav.h"
#include "core/zav_endian.h"
#include "physics/zav_physic.h"

// The mesh form's arrays and tree are used where they lie, in the machine's own order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the shape cache's mesh form is little-endian");

namespace {

constexpr char kMagic[8] = {'Z', 'A', 'V', 'S', 'H', 'A', 'P', 'E'};
constexpr uint32_t kFormatVersion = 2;
constexpr size_t kHeaderBytes = 24;
// No shape of a model (65534 triangles at most) comes near this; a larger file is not ours.
constexpr size_t kMaxPayloadBytes = 256u << 20;

constexpr char kMeshMagic[8] = {'Z', 'A', 'V', 'T', 'M', 'E', 'S', 'H'};
constexpr size_t kMeshHeaderBytes = 44;
constexpr size_t kVertexBytes = 3 * sizeof(float);
constexpr size_t kTriangleBytes = 3 * sizeof(int32_t);
// Bullet's tree in memory holds vectors of four floats: it must start on a
// 16-byte boundary, in the file and in memory.
constexpr size_t kTreeAlignment = 16;

uint32_t Crc32(const unsigned char* data, size_t size) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// Why the bytes are no cache of ours, or null when they are one; then the
// payload's place is set.
const char* ShapeCacheRefusal(const unsigned char* bytes, size_t size, size_t& payloadOffset, size_t& payloadSize) {
    if (!bytes || size <= kHeaderBytes)
        return "shorter than its header";
    if (memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
        return "not a shape cache";
    if (ZAV_GetLE32(bytes + 8) != kFormatVersion)
        return "another version of the cache format";
    if (ZAV_GetLE32(bytes + 12) != static_cast<uint32_t>(btGetVersion()))
        return "written by another version of Bullet";
    const uint32_t length = ZAV_GetLE32(bytes + 16);
    if (length != size - kHeaderBytes || length > kMaxPayloadBytes)
        return "its length does not match the file";
    if (ZAV_GetLE32(bytes + 20) != Crc32(bytes + kHeaderBytes, length))
        return "damaged (checksum mismatch)";
    payloadOffset = kHeaderBytes;
    payloadSize = length;
    return nullptr;
}

// ---- Bullet's serialisation ------------------------------------------------------------------

bool ReadableByBullet(const btCollisionShape* shape) {
    if (shape->getShapeType() == CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE)
        return false;
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return true;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!ReadableByBullet(compound->getChildShape(i)))
            return false;
    return true;
}

// The serializer always grows its own buffer: a fixed one that is too small
// would be overrun without a word.
std::vector<unsigned char> BulletPayload(btCollisionShape* shape) {
    btDefaultSerializer serializer;
    serializer.startSerialization();
    shape->serializeSingleShape(&serializer);
    serializer.finishSerialization();
    const unsigned char* bytes = serializer.getBufferPointer();
    return std::vector<unsigned char>(bytes, bytes + serializer.getCurrentBufferSize());
}

btCollisionShape* LoadBulletForm(unsigned char* payload, size_t size, btBulletWorldImporter*& importer) {
    auto* reader = new btBulletWorldImporter(nullptr);
    reader->setVerboseMode(0);
    if (!reader->loadFileFromMemory(reinterpret_cast<char*>(payload), static_cast<int>(size)) ||
        reader->getNumCollisionShapes() == 0) {
        ZAV_PhysicFreeLoadedShape(reader);
        return nullptr;
    }
    btCollisionShape* shape = reader->getCollisionShapeByIndex(0);
    if (const char* name = reader->getNameForPointer(shape))
        if (btCollisionShape* named = reader->getCollisionShapeByName(name))
            shape = named;
    importer = reader;
    return shape;
}

// ---- the mesh form ---------------------------------------------------------------------------

// The fields before the mesh form's arrays.
struct MeshHeader {
    size_t vertexCount = 0;
    size_t triangleCount = 0;
    float margin = 0;
    btVector3 boxMin, boxMax;

    void Write(unsigned char* out) const {
        memcpy(out, kMeshMagic, sizeof(kMeshMagic));
        ZAV_PutLE32(out + 8, static_cast<uint32_t>(vertexCount));
        ZAV_PutLE32(out + 12, static_cast<uint32_t>(triangleCount));
        ZAV_PutLEFloat(out + 16, margin);
        for (int axis = 0; axis < 3; ++axis) {
            ZAV_PutLEFloat(out + 20 + 4 * axis, boxMin[axis]);
            ZAV_PutLEFloat(out + 32 + 4 * axis, boxMax[axis]);
        }
    }
    void Read(const unsigned char* in) {
        vertexCount = ZAV_GetLE32(in + 8);
        triangleCount = ZAV_GetLE32(in + 12);
        margin = ZAV_GetLEFloat(in + 16);
        for (int axis = 0; axis < 3; ++axis) {
            boxMin[axis] = ZAV_GetLEFloat(in + 20 + 4 * axis);
            boxMax[axis] = ZAV_GetLEFloat(in + 32 + 4 * axis);
        }
    }
    // Where the tree starts, from the payload's start.
    size_t TreeOffset() const {
        const size_t arraysEnd =
            kHeaderBytes + kMeshHeaderBytes + vertexCount * kVertexBytes + triangleCount * kTriangleBytes;
        return (arraysEnd + kTreeAlignment - 1) / kTreeAlignment * kTreeAlignment - kHeaderBytes;
    }
};

bool IsMeshForm(const unsigned char* payload, size_t size) {
    return size >= sizeof(kMeshMagic) && memcmp(payload, kMeshMagic, sizeof(kMeshMagic)) == 0;
}

// The one part of a shape's mesh, as its interface hands it out; unlocked
// again when this goes.
class LockedMeshPart {
public:
    explicit LockedMeshPart(const btStridingMeshInterface* triangles) : m_triangles(triangles) {
        triangles->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices,
                                                    indexStride, triangleCount, indexType);
    }
    ~LockedMeshPart() { m_triangles->unLockReadOnlyVertexBase(0); }
    LockedMeshPart(const LockedMeshPart&) = delete;
    LockedMeshPart& operator=(const LockedMeshPart&) = delete;

    const unsigned char* vertices = nullptr;
    int vertexCount = 0;
    int vertexStride = 0;
    PHY_ScalarType vertexType = PHY_FLOAT;
    const unsigned char* indices = nullptr;
    int triangleCount = 0;
    int indexStride = 0;
    PHY_ScalarType indexType = PHY_INTEGER;

private:
    const btStridingMeshInterface* m_triangles;
};

bool IsUnit(const btVector3& scale) { return scale == btVector3(1, 1, 1); }

// The mesh form holds what the model builder makes: a quantized tree over one
// part of float vertices and 32-bit indices, at unit scale, without a triangle
// info map. Any other triangle mesh keeps Bullet's form.
bool FitsMeshForm(btCollisionShape* shape) {
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return false;
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
    const btStridingMeshInterface* triangles = mesh->getMeshInterface();
    if (!mesh->getOptimizedBvh() || !mesh->usesQuantizedAabbCompression() || mesh->getTriangleInfoMap() ||
        !IsUnit(mesh->getLocalScaling()) || !IsUnit(triangles->getScaling()) || triangles->getNumSubParts() != 1)
        return false;
    const LockedMeshPart part(triangles);
    return part.vertexType == PHY_FLOAT && part.indexType == PHY_INTEGER && part.vertexCount > 0 &&
           part.triangleCount > 0 && part.vertexStride >= static_cast<int>(kVertexBytes) &&
           part.indexStride >= static_cast<int>(kTriangleBytes);
}

// The tree as Bullet lays it out in memory. It is made in a buffer of the
// tree's alignment, cleared first so that the padding inside is the same on
// every save.
std::vector<unsigned char> TreeImage(btOptimizedBvh* tree) {
    struct alignas(kTreeAlignment) Block {
        unsigned char bytes[kTreeAlignment];
    };
    const unsigned size = tree->calculateSerializeBufferSize();
    std::vector<Block> aligned((size + kTreeAlignment - 1) / kTreeAlignment, Block{});
    if (!tree->serializeInPlace(aligned.data(), size, false))
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(aligned.data());
    return std::vector<unsigned char>(bytes, bytes + size);
}

// Assumes FitsMeshForm(shape).
std::vector<unsigned char> MeshPayload(btBvhTriangleMeshShape* shape) {
    const std::vector<unsigned char> tree = TreeImage(shape->getOptimizedBvh());
    if (tree.empty())
        return {};
    const LockedMeshPart part(shape->getMeshInterface());
    MeshHeader header;
    header.vertexCount = static_cast<size_t>(part.vertexCount);
    header.triangleCount = static_cast<size_t>(part.triangleCount);
    header.margin = shape->getMargin();
    header.boxMin = shape->getLocalAabbMin();
    header.boxMax = shape->getLocalAabbMax();
    const size_t treeOffset = header.TreeOffset();

    std::vector<unsigned char> payload(treeOffset + tree.size(), 0);
    header.Write(payload.data());
    unsigned char* out = payload.data() + kMeshHeaderBytes;
    for (int i = 0; i < part.vertexCount; ++i, out += kVertexBytes)
        memcpy(out, part.vertices + static_cast<size_t>(i) * part.vertexStride, kVertexBytes);
    for (int i = 0; i < part.triangleCount; ++i, out += kTriangleBytes)
        memcpy(out, part.indices + static_cast<size_t>(i) * part.indexStride, kTriangleBytes);
    memcpy(payload.data() + treeOffset, tree.data(), tree.size());
    return payload;
}

// An importer that also holds the file's bytes, which a mesh-form shape's mesh
// and tree point into: they go when it goes, after the shape it made. The tree
// inside them owns no memory of its own and needs no destructor.
class InPlaceShapeOwner : public btBulletWorldImporter {
public:
    explicit InPlaceShapeOwner(std::vector<unsigned char> file)
        : btBulletWorldImporter(nullptr), m_file(std::move(file)) {}
    unsigned char* Payload() { return m_file.data() + kHeaderBytes; }

private:
    std::vector<unsigned char> m_file;
};

// The whole cache file, its payload in the mesh form. The CRC has proven the
// bytes to be the ones written; the counts are still held to the payload's
// size, so that no pointer made from them leaves it.
btCollisionShape* LoadMeshForm(std::vector<unsigned char> file, btBulletWorldImporter*& importer) {
    const size_t size = file.size() - kHeaderBytes;
    if (size < kMeshHeaderBytes)
        return nullptr;
    auto owner = std::make_unique<InPlaceShapeOwner>(std::move(file));
    unsigned char* payload = owner->Payload();
    MeshHeader header;
    header.Read(payload);
    if (header.vertexCount == 0 || header.triangleCount == 0 || header.vertexCount > size / kVertexBytes ||
        header.triangleCount > size / kTriangleBytes)
        return nullptr;
    const size_t treeOffset = header.TreeOffset();
    unsigned char* tree = payload + treeOffset;
    // Bullet reads the tree's own fields before it checks its counts against
    // the size. The file's bytes start on a 16-byte boundary wherever new
    // gives that (it does on every machine the game runs on); elsewhere the
    // shape is rebuilt rather than read.
    if (treeOffset >= size || size - treeOffset < sizeof(btQuantizedBvh) ||
        reinterpret_cast<uintptr_t>(tree) % kTreeAlignment != 0)
        return nullptr;
    btOptimizedBvh* bvh = btOptimizedBvh::deSerializeInPlace(tree, static_cast<unsigned>(size - treeOffset), false);
    if (!bvh)
        return nullptr;

    btIndexedMesh part;
    part.m_numVertices = static_cast<int>(header.vertexCount);
    part.m_vertexBase = payload + kMeshHeaderBytes;
    part.m_vertexStride = kVertexBytes;
    part.m_vertexType = PHY_FLOAT;
    part.m_numTriangles = static_cast<int>(header.triangleCount);
    part.m_triangleIndexBase = part.m_vertexBase + header.vertexCount * kVertexBytes;
    part.m_triangleIndexStride = kTriangleBytes;
    btTriangleIndexVertexArray* mesh = owner->createTriangleMeshContainer();
    mesh->addIndexedMesh(part, PHY_INTEGER);
    // The stored box spares the shape a pass over every triangle per axis.
    mesh->setPremadeAabb(header.boxMin, header.boxMax);
    btBvhTriangleMeshShape* shape = owner->createBvhTriangleMeshShape(mesh, bvh);
    shape->setMargin(header.margin);
    importer = owner.release();
    return shape;
}

}  // namespace

bool ZAV_PhysicCheckShapeCache(const unsigned char* bytes, size_t size, size_t& payloadOffset, size_t& payloadSize) {
    return ShapeCacheRefusal(bytes, size, payloadOffset, payloadSize) == nullptr;
}

bool ZAV_PhysicSaveCollisionShape(btCollisionShape* shape, const char* path, int bufferSize) {
    // Bullet's importer cannot make a convex triangle mesh: a file it could
    // never read back is not written.
    if (!shape || !path || !ReadableByBullet(shape))
        return false;
    const std::vector<unsigned char> payload = FitsMeshForm(shape)
                                                   ? MeshPayload(static_cast<btBvhTriangleMeshShape*>(shape))
                                                   : BulletPayload(shape);
    const size_t size = payload.size();
    if ((bufferSize > 0 && size > static_cast<size_t>(bufferSize)) || size == 0 || size > kMaxPayloadBytes)
        return false;

    std::vector<unsigned char> file(kHeaderBytes + size);
    memcpy(file.data(), kMagic, sizeof(kMagic));
    ZAV_PutLE32(file.data() + 8, kFormatVersion);
    ZAV_PutLE32(file.data() + 12, static_cast<uint32_t>(btGetVersion()));
    ZAV_PutLE32(file.data() + 16, static_cast<uint32_t>(size));
    memcpy(file.data() + kHeaderBytes, payload.data(), size);
    ZAV_PutLE32(file.data() + 20, Crc32(file.data() + kHeaderBytes, size));
    return Sys_WriteFileReplacing(path, file.data(), file.size()).ok();
}

btCollisionShape* ZAV_PhysicLoadCollisionShape(const char* path, btBulletWorldImporter*& importer) {
    importer = nullptr;
    if (!path)
        return nullptr;
    std::vector<unsigned char> bytes;
    const Sys_ReadResult read = Sys_ReadWholeFile(path, bytes, "rb", kHeaderBytes + kMaxPayloadBytes);
    // No cache yet is the usual first run, not a refusal: the caller builds one.
    if (read == Sys_ReadResult::NotFound)
        return nullptr;
    size_t offset = 0, size = 0;
    const char* refused = read == Sys_ReadResult::Ok ? ShapeCacheRefusal(bytes.data(), bytes.size(), offset, size)
                                                     : Sys_ReadResultText(read);
    if (refused) {
        ZAV_ReportLoadFailure(path, refused);
        return nullptr;
    }
    btCollisionShape* shape = IsMeshForm(bytes.data() + offset, size) ? LoadMeshForm(std::move(bytes), importer)
                                                                       : LoadBulletForm(bytes.data() + offset, size, importer);
    if (!shape)
        ZAV_ReportLoadFailure(path, "no shape could be read from it");
    return shape;
}

void ZAV_PhysicFreeLoadedShape(btBulletWorldImporter*& importer) {
    if (!importer)
        return;
    importer->deleteAllData();
    delete importer;
    importer = nullptr;
}
