// Feeds arbitrary bytes to the MS3D reader as a model file. A file it accepts
// must hold only indices inside its arrays (every corner and group triangle
// is touched here, so the sanitizers see any that is not), and must save to a
// file that loads again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_fuzzing.h"
#include "model/zav_ms3d_model.h"

namespace {




// Plays and skins the model as the game does, both ways of skinning: the
// joints and weights come from the file.
void Animate(ZAV_Ms3d_model& m) {
    if (!m.IsAnimation())
        return;
    m.SetLoopAnimation(true);
    m.StartAnimation(m.GetFrame(), 0, static_cast<float>(m.GetTotalFrames()));
    for (bool weighted : {false, true}) {
        m.SetWeightAnimation(weighted);
        for (int step = 0; step < 3; ++step) {
            m.UpdateAnimation(1, 7.5f);
            m.UpdateAnimationData();
            (void)m.GetDoneAnimation(true);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = model_fuzzing::ScratchFolder("ms3d");
    const std::string input = folder + "/input.ms3d";
    const std::string saved = folder + "/saved.ms3d";
    model_fuzzing::WriteFile(input, data, size);

    ZAV_Ms3d_model model;
    if (!model.Load(input.c_str()))
        return 0;
    volatile float sink = model_fuzzing::TouchModel(model);
    (void)sink;
    Animate(model);
    if (!model.Save(saved.c_str()))
        abort();
    ZAV_Ms3d_model again;
    if (!again.BaseLoad(saved.c_str()) || again.GetNumTriangles() != model.GetNumTriangles() ||
        again.GetNumGroups() != model.GetNumGroups() || again.GetNumJoints() != model.GetNumJoints())
        abort();
    return 0;
}
