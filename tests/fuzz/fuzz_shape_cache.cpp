// Feeds arbitrary bytes to the shape cache loader as a cache file.
//
// Bullet's file reader trusts every length and offset it reads, so the loader
// may hand it only bytes its header check has proven to be a whole file the
// engine wrote. This target holds the loader to that: a file the check
// refuses must give no shape, and a file it accepts must be one of the files
// the engine writes for its test model (built once at start-up), which then
// loads. make_model_seeds writes the seed corpus from the same model.
//
// A CRC-32 proves a file undamaged, not unforged: the fuzzer can learn the
// value the check compares against and write it into the header. A file whose
// checksum was made for it that way, around bytes the engine never wrote, is
// no damaged cache; it stops here, before Bullet's reader and the triangle
// mesh's tree (read in place as Bullet laid it out), which both trust their
// bytes.
#include <unistd.h>

#include <BulletWorldImporter/btBulletWorldImporter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "physic_fixtures.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

namespace {

struct Scratch {
    std::string folder;
    std::vector<std::string> engineFiles;  // what the engine writes, one per collision type
};

std::string ReadAll(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        abort();
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.append(chunk, n);
    fclose(f);
    return bytes;
}

const Scratch& Setup() {
    static Scratch scratch;
    if (!scratch.folder.empty())
        return scratch;
    char pattern[] = "/tmp/koravel-fuzz-shape-cache-XXXXXX";
    if (!mkdtemp(pattern))
        abort();
    scratch.folder = pattern;
    koravel_test::ResetMs3dModule();

    koravel_test::Ms3dFixture fixture;
    koravel_test::AddBoxGroup(fixture, {-1, 0, -1}, {1, 1, 2}, "hull");
    koravel_test::AddBoxGroup(fixture, {-0.5f, 1, -0.5f}, {0.5f, 3, 0.5f}, "mast");
    auto model = koravel_test::LoadModel(fixture, scratch.folder + "/model.ms3d");
    if (!model)
        abort();
    std::vector<btTriangleMesh*> meshes;
    const std::string written = scratch.folder + "/written.cache";
    for (int type = 0; type <= ZAV_PHYSIC_SHAPE_COMPOUND; ++type) {
        btCollisionShape* shape = ZAV_PhysicBuilidCollisionShape(model.get(), type, btTransform::getIdentity(), &meshes);
        if (shape && ZAV_PhysicSaveCollisionShape(shape, written.c_str(), 0))
            scratch.engineFiles.push_back(ReadAll(written));
        koravel_test::DeleteBuiltShape(shape, meshes);
    }
    return scratch;
}

bool WrittenByTheEngine(const Scratch& scratch, const uint8_t* data, size_t size) {
    for (const std::string& file : scratch.engineFiles)
        if (file.size() == size && memcmp(file.data(), data, size) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Scratch& scratch = Setup();
    size_t offset = 0, length = 0;
    const bool accepted = ZAV_PhysicCheckShapeCache(data, size, offset, length);
    if (accepted && !WrittenByTheEngine(scratch, data, size))
        return 0;  // a checksum forged for these bytes

    const std::string path = scratch.folder + "/input.cache";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);

    btBulletWorldImporter* importer = nullptr;
    btCollisionShape* shape = ZAV_PhysicLoadCollisionShape(path.c_str(), importer);
    if (accepted != (shape != nullptr) || (shape == nullptr) != (importer == nullptr))
        abort();
    ZAV_PhysicFreeLoadedShape(importer);
    return 0;
}
