// MS3D fixtures put into the engine's model system: the module's switches as
// the tests and benchmarks run them, and a fixture written to a file and
// loaded. Header-only and without gtest, so the benchmarks and the fuzz
// targets use it too.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "ms3d_fixture.h"
#include "model/zav_ms3d_model.h"

namespace koravel_test {

// The module's switches as ZAV_Ms3d_Init sets them (geometry in buffer
// objects only with useVBO, which needs a GL context), but without LOD
// siblings, so that a model loads the one file it is given.
inline void ResetMs3dModule(bool useVBO = false) {
    ZAV_Ms3d_Init(useVBO);
    ZAV_Ms3d_EnableLOD(false);
}

// The fixture's bytes as the file at `path`; false when it cannot be written.
inline bool WriteMs3d(const Ms3dFixture& f, const std::string& path) {
    const std::string bytes = f.Bytes();
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

// Writes the fixture to `path` and loads it into `model` with Load, which
// takes the module's switches; false when either step fails.
inline bool LoadMs3d(ZAV_Ms3d_model& model, const Ms3dFixture& f, const std::string& path) {
    return WriteMs3d(f, path) && model.Load(path.c_str());
}

// As LoadMs3d, with BaseLoad: the file's records only, no draw arrays.
inline bool BaseLoadMs3d(ZAV_Ms3d_model& model, const Ms3dFixture& f, const std::string& path) {
    return WriteMs3d(f, path) && model.BaseLoad(path.c_str());
}

// As LoadMs3d, into a model of its own; null when it does not load.
inline std::unique_ptr<ZAV_Ms3d_model> LoadModel(const Ms3dFixture& f, const std::string& path) {
    auto model = std::make_unique<ZAV_Ms3d_model>();
    if (!LoadMs3d(*model, f, path))
        return nullptr;
    return model;
}

}  // namespace koravel_test
