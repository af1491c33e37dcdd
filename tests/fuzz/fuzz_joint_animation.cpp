// Feeds arbitrary bytes to the joint animation reader as a file. An
// animation it accepts must hold every key its counts promise, with a
// tangent per position key, and must save to a file that loads again alike.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zav_ms3d_model.h"

namespace {

std::string ScratchFolder() {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/koravel-fuzz-anim-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        folder = pattern;
    }
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
}

float TouchEverything(ZAV_Ms3d_joint_animation& a) {
    float sum = 0;
    for (int j = 0; j < a.GetNumJoints(); ++j) {
        const ms3d_JointKeyFrame_t* keys = a.GetJoint(j);
        for (int k = 0; k < keys->numRotationKeys; ++k)
            sum += keys->rotationKeys[k].value[2];
        for (int k = 0; k < keys->numPositionKeys; ++k)
            sum += keys->positionKeys[k].time + keys->tangents[k].outTangent[2];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = ScratchFolder();
    const std::string input = folder + "/input.anim";
    const std::string saved = folder + "/saved.anim";
    WriteFile(input, data, size);

    ZAV_Ms3d_joint_animation animation;
    if (!animation.Load(input.c_str()))
        return 0;
    volatile float sink = TouchEverything(animation);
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
