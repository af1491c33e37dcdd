// Feeds arbitrary bytes to the MS3D reader as a model file. A file it accepts
// must hold only indices inside its arrays (every corner and group triangle
// is touched here, so the sanitizers see any that is not), and must save to a
// file that loads again.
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
        char pattern[] = "/tmp/koravel-fuzz-ms3d-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        folder = pattern;
        ZAV_Ms3d_Init(false);
        ZAV_Ms3d_EnableLOD(false);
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

// Reads every record an index in the model names.
float TouchEverything(ZAV_Ms3d_model& m) {
    float sum = 0;
    for (int t = 0; t < m.GetNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k)
            sum += m.GetVertex(m.GetTriangleVertexIndex(t, k))->position[0];
    for (int g = 0; g < m.GetNumGroups(); ++g) {
        ms3d_group_t* group = m.GetGroup(g);
        for (int j = 0; j < group->numTriangleIndices; ++j)
            sum += m.GetTriangle(group->triangleIndices[j])->s[0];
        for (int c = 0; c < group->numVertex; ++c)
            sum += group->vertex[c].x + group->tangents[c].y + group->texcoord0[c].x + group->index[c];
        if (group->material)
            sum += group->material->transparency;
    }
    for (int j = 0; j < m.GetNumJoints(); ++j) {
        const ms3d_JointKeyFrame_t* keys = m.GetJoint(j)->keys;
        for (int k = 0; k < keys->numPositionKeys; ++k)
            sum += keys->positionKeys[k].time + keys->tangents[k].inTangent[0];
        for (int k = 0; k < keys->numRotationKeys; ++k)
            sum += keys->rotationKeys[k].value[0];
    }
    return sum;
}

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
    const std::string folder = ScratchFolder();
    const std::string input = folder + "/input.ms3d";
    const std::string saved = folder + "/saved.ms3d";
    WriteFile(input, data, size);

    ZAV_Ms3d_model model;
    if (!model.Load(input.c_str()))
        return 0;
    volatile float sink = TouchEverything(model);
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
