// Feeds arbitrary bytes to the G3d reader as a model file. A model it accepts
// must hold only indices inside its arrays and only terminated texts (every
// one is touched here, so the sanitizers see any that is not), and must
// export to a file that imports again alike.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zav_ms3d_model.h"

namespace {

std::string ScratchFolder() {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/koravel-fuzz-g3d-XXXXXX";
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

size_t Length(const char* text) { return text ? strlen(text) : 0; }

float TouchEverything(ZAV_Ms3d_model& m) {
    float sum = 0;
    for (int t = 0; t < m.GetNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k)
            sum += m.GetVertex(m.GetTriangle(t)->vertexIndices[k])->position[0];
    for (int g = 0; g < m.GetNumGroups(); ++g) {
        ms3d_group_t* group = m.GetGroup(g);
        sum += Length(group->name) + Length(group->comment);
        for (int j = 0; j < group->numTriangleIndices; ++j)
            sum += m.GetTriangle(group->triangleIndices[j])->s[0];
        for (int c = 0; c < group->numVertex; ++c)
            sum += group->vertex[c].x + group->normal[c].y + group->texcoord0[c].x + group->index[c];
        if (group->material)
            sum += group->material->transparency;
    }
    for (int i = 0; i < m.GetNumMaterials(); ++i) {
        const ms3d_material_t* mat = m.GetMaterial(i);
        sum += Length(mat->name) + Length(mat->tex) + Length(mat->texAlphaMap) + Length(mat->texLightMap) +
               Length(mat->texGlowMap) + Length(mat->texSpecularMap) + Length(mat->texNormalMap) +
               Length(mat->texHeightMap) + Length(mat->comment);
    }
    for (int j = 0; j < m.GetNumJoints(); ++j) {
        const ms3d_joint_t* joint = m.GetJoint(j);
        sum += Length(joint->name) + Length(joint->parentName) + Length(joint->comment);
        for (int k = 0; k < joint->keys->numPositionKeys; ++k)
            sum += joint->keys->positionKeys[k].time + joint->keys->tangents[k].inTangent[0];
        for (int k = 0; k < joint->keys->numRotationKeys; ++k)
            sum += joint->keys->rotationKeys[k].value[0];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = ScratchFolder();
    const std::string input = folder + "/input.g3d";
    const std::string saved = folder + "/saved.g3d";
    WriteFile(input, data, size);

    ZAV_Ms3d_model model;
    if (!model.Import_G3d(input.c_str()))
        return 0;
    volatile float sink = TouchEverything(model);
    (void)sink;
    if (!model.Export_G3d(saved.c_str()))
        abort();
    ZAV_Ms3d_model again;
    if (!again.Import_G3d(saved.c_str()) || again.GetNumTriangles() != model.GetNumTriangles() ||
        again.GetNumGroups() != model.GetNumGroups() || again.GetNumMaterials() != model.GetNumMaterials() ||
        again.GetNumJoints() != model.GetNumJoints())
        abort();
    return 0;
}
