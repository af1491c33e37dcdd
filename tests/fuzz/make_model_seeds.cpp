// Writes the seed corpora of the model-system fuzz targets (joint animations,
// G3d models, shadow caches, shape caches): small files made by the engine's
// own writers.
//   make_model_seeds tests/fuzz/corpus
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ms3d_fixture.h"
#include "physic_fixtures.h"
#include "ms3d_load.h"
#include "test_support.h"
#include "core/zav.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

using namespace koravel_test;

namespace {

std::string Folder(const std::string& root, const char* target) {
    const std::string folder = root + "/" + target;
    ZAV_CreateDirectory(folder.c_str());
    return folder + "/";
}

// The readers pass a file that is not gzip through as it is, so the same
// content stored plain lets the fuzzer change the fields themselves rather
// than compressed bytes that fail their checksum.
bool AlsoPlain(const std::string& gzipPath, const std::string& plainPath) {
    std::vector<unsigned char> bytes;
    return ZAV_Ms3d_ReadFile(gzipPath.c_str(), true, bytes) == ZAV_Ms3d_ReadResult::ok &&
           ZAV_Ms3d_WriteFile(plainPath.c_str(), bytes, false);
}

// The shape-cache target loads only the files the engine writes for its own
// test model (fuzz_shape_cache.cpp builds the same one), so the seeds are those.
bool WriteShapeCaches(const std::string& root, const TempDir& dir) {
    Ms3dFixture fixture;
    AddBoxGroup(fixture, {-1, 0, -1}, {1, 1, 2}, "hull");
    AddBoxGroup(fixture, {-0.5f, 1, -0.5f}, {0.5f, 3, 0.5f}, "mast");
    const auto model = koravel_test::LoadModel(fixture, dir.file("shapes.ms3d"));
    if (!model)
        return false;
    const std::string folder = Folder(root, "shape_cache");
    const std::pair<int, const char*> seeds[] = {{ZAV_PHYSIC_SHAPE_BOX, "box.cache"},
                                                 {ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, "mesh.cache"},
                                                 {ZAV_PHYSIC_SHAPE_COMPOUND, "compound.cache"}};
    bool ok = true;
    for (const auto& [type, name] : seeds) {
        std::vector<btTriangleMesh*> meshes;
        btCollisionShape* shape =
            ZAV_PhysicBuilidCollisionShape(model.get(), type, btTransform::getIdentity(), &meshes);
        ok = ok && ZAV_PhysicSaveCollisionShape(shape, (folder + name).c_str(), 0);
        DeleteBuiltShape(shape, meshes);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_model_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    TempDir dir;
    ResetMs3dModule();

    Ms3dFixture oneJoint = SampleMs3d();
    oneJoint.joints.resize(1);
    oneJoint.jointComments.clear();
    Ms3dFixture bare;  // no geometry, no joints

    ZAV_Ms3d_model sample, single, empty;
    if (!BaseLoadMs3d(sample, SampleMs3d(), dir.file("sample.ms3d")) ||
        !BaseLoadMs3d(single, oneJoint, dir.file("one.ms3d")) || !BaseLoadMs3d(empty, bare, dir.file("empty.ms3d")))
        return 1;

    const std::string animations = Folder(root, "joint_animation");
    sample.m_loopAnimation = true;
    bool ok = sample.SaveAnimation((animations + "sample.anim").c_str()) &&
              single.SaveAnimation((animations + "one_joint.anim").c_str()) &&
              empty.SaveAnimation((animations + "empty.anim").c_str()) &&
              AlsoPlain(animations + "sample.anim", animations + "sample_plain.anim");

    const std::string g3d = Folder(root, "g3d");
    ok = ok && sample.Export_G3d((g3d + "sample.g3d").c_str()) && empty.Export_G3d((g3d + "empty.g3d").c_str());
    sample.m_hasTexCoord1 = true;
    ok = ok && sample.Export_G3d((g3d + "second_uv.g3d").c_str()) &&
         AlsoPlain(g3d + "sample.g3d", g3d + "sample_plain.g3d") &&
         AlsoPlain(g3d + "second_uv.g3d", g3d + "second_uv_plain.g3d");

    ok = ok && WriteShapeCaches(root, dir);

    // The shadow-cache target reads caches of the sample model.
    ZAV_Ms3d_EnableShadow(true);
    ZAV_Ms3d_model shadowed;
    ok = ok && BaseLoadMs3d(shadowed, SampleMs3d(), dir.file("shadowed.ms3d")) &&
         shadowed.SaveShadowDataCache((Folder(root, "shadow_cache") + "sample.cache").c_str());
    return ok ? 0 : 1;
}
