// Feeds arbitrary bytes to the shadow-cache reader as the cache of a fixed
// model. A cache it accepts must hold only faces, vertices and neighbours
// inside the model (every one is touched here, so the sanitizers see any that
// is not), and must save to a cache that reads again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_fuzzing.h"
#include "ms3d_fixture.h"
#include "model/zav_ms3d_model.h"

namespace {

struct Scratch {
    std::string folder;
    ZAV_Ms3d_model model;
};

// The sample model with shadow data switched on, loaded once.
Scratch& Setup() {
    static Scratch* s = nullptr;
    if (!s) {
        s = new Scratch;
        s->folder = model_fuzzing::ScratchFolder("shadow");
        ZAV_Ms3d_EnableShadow(true);
        const std::string bytes = koravel_test::SampleMs3d().Bytes();
        const std::string path = s->folder + "/model.ms3d";
        model_fuzzing::WriteFile(path, bytes.data(), bytes.size());
        if (!s->model.BaseLoad(path.c_str()))
            abort();
    }
    return *s;
}


float TouchEverything(ZAV_Ms3d_model& m) {
    float sum = 0;
    for (int f = 0; f < m.m_numShadowFaces; ++f)
        for (uint16_t v : m.m_shadowFaces[f].vertexIndices)
            sum += m.GetVertex(v)->position[1] + m.m_shadowFaces[f].normals[2][2];
    for (int t = 0; t < m.GetNumTriangles(); ++t)
        for (int32_t n : m.GetTriangle(t)->neighbours)
            if (n >= 0)
                sum += m.GetTriangle(n)->plane[3];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = Setup();
    const std::string input = s.folder + "/input.cache";
    const std::string saved = s.folder + "/saved.cache";
    model_fuzzing::WriteFile(input, data, size);

    if (!s.model.LoadShadowDataCache(input.c_str()))
        return 0;
    volatile float sink = TouchEverything(s.model);
    (void)sink;
    const int faces = s.model.m_numShadowFaces;
    if (faces > 0 && (!s.model.SaveShadowDataCache(saved.c_str()) || !s.model.LoadShadowDataCache(saved.c_str()) ||
                      s.model.m_numShadowFaces != faces))
        abort();
    return 0;
}
