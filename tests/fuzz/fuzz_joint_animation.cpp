// Feeds arbitrary bytes to the joint animation reader as a file. An
// animation it accepts must hold every key its counts promise, with a
// tangent per position key, and must save to a file that loads again alike.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_fuzzing.h"
#include "model/zav_ms3d_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = model_fuzzing::ScratchFolder("anim");
    const std::string input = folder + "/input.anim";
    const std::string saved = folder + "/saved.anim";
    model_fuzzing::WriteFile(input, data, size);

    ZAV_Ms3d_joint_animation animation;
    if (!animation.Load(input.c_str()))
        return 0;
    float sum = 0;
    for (int j = 0; j < animation.GetNumJoints(); ++j)
        sum += model_fuzzing::TouchKeys(animation.GetJoint(j));
    volatile float sink = sum;
    (void)sink;
    if (!animation.Save(saved.c_str()))
        abort();
    ZAV_Ms3d_joint_animation again;
    if (!again.Load(saved.c_str()) || again.GetNumJoints() != animation.GetNumJoints() ||
        again.GetTotalFrames() != animation.GetTotalFrames())
        abort();
    for (int j = 0; j < again.GetNumJoints(); ++j)
        if (again.GetJoint(j)->numPositionKeys != animation.GetJoint(j)->numPositionKeys)
            abort();
    return 0;
}
