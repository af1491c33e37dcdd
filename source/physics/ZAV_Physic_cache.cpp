// The shape cache: one collision shape in Bullet's own serialisation, inside a
// small file of ours that proves the bytes whole before Bullet sees them.
//
// Bullet's file reader trusts every length and offset it reads, and crashes on
// a truncated or damaged file. Cache files are made on the player's machine
// (never shipped), so what can go wrong is a write cut short or a damaged
// disk; the header's length and CRC-32 catch both, and a file of another
// Bullet build is rebuilt rather than read.
//
// Layout, little-endian:
//   0   8  "ZAVSHAPE"
//   8   4  format version (1)
//   12  4  btGetVersion() of the writer
//   16  4  payload length in bytes
//   20  4  CRC-32 (zlib) of the payload
//   24     payload: Bullet's serialisation of the shape
#include <BulletWorldImporter/btBulletWorldImporter.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "sys_files.h"
#include "core/zav.h"
#include "core/zav_endian.h"
#include "physics/zav_physic.h"

namespace {

constexpr char kMagic[8] = {'Z', 'A', 'V', 'S', 'H', 'A', 'P', 'E'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderBytes = 24;
// No shape of a model (65534 triangles at most) comes near this; a larger file is not ours.
constexpr size_t kMaxPayloadBytes = 256u << 20;

uint32_t Crc32(const unsigned char* data, size_t size) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// Why the bytes are no cache of ours, or null when they are one; then the
// payload's place is set.
const char* CheckShapeCache(const unsigned char* bytes, size_t size, size_t& payloadOffset, size_t& payloadSize) {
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

}  // namespace

bool ZAV_PhysicCheckShapeCache(const unsigned char* bytes, size_t size, size_t& payloadOffset, size_t& payloadSize) {
    return CheckShapeCache(bytes, size, payloadOffset, payloadSize) == nullptr;
}

bool ZAV_PhysicSaveCollisionShape(btCollisionShape* shape, const char* path, int bufferSize) {
    // Bullet's importer cannot make a convex triangle mesh: a file it could
    // never read back is not written.
    if (!shape || !path || !ReadableByBullet(shape))
        return false;
    // The serializer always grows its own buffer: a fixed one that is too small
    // would be overrun without a word.
    btDefaultSerializer serializer;
    serializer.startSerialization();
    shape->serializeSingleShape(&serializer);
    serializer.finishSerialization();
    const size_t payload = static_cast<size_t>(serializer.getCurrentBufferSize());
    if ((bufferSize > 0 && payload > static_cast<size_t>(bufferSize)) || payload == 0 || payload > kMaxPayloadBytes)
        return false;

    std::vector<unsigned char> file(kHeaderBytes + payload);
    memcpy(file.data(), kMagic, sizeof(kMagic));
    ZAV_PutLE32(file.data() + 8, kFormatVersion);
    ZAV_PutLE32(file.data() + 12, static_cast<uint32_t>(btGetVersion()));
    ZAV_PutLE32(file.data() + 16, static_cast<uint32_t>(payload));
    memcpy(file.data() + kHeaderBytes, serializer.getBufferPointer(), payload);
    ZAV_PutLE32(file.data() + 20, Crc32(file.data() + kHeaderBytes, payload));
    return Sys_WriteFileReplacing(path, file.data(), file.size());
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
    const char* refused = read == Sys_ReadResult::Ok ? CheckShapeCache(bytes.data(), bytes.size(), offset, size)
                                                     : Sys_ReadResultText(read);
    if (refused) {
        ZAV_ReportLoadFailure(path, refused);
        return nullptr;
    }

    auto* reader = new btBulletWorldImporter(nullptr);
    reader->setVerboseMode(0);
    if (!reader->loadFileFromMemory(reinterpret_cast<char*>(bytes.data() + offset), static_cast<int>(size)) ||
        reader->getNumCollisionShapes() == 0) {
        ZAV_ReportLoadFailure(path, "Bullet found no shape in it");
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

void ZAV_PhysicFreeLoadedShape(btBulletWorldImporter*& importer) {
    if (!importer)
        return;
    importer->deleteAllData();
    delete importer;
    importer = nullptr;
}
