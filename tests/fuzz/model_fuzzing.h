// What the model-file fuzz targets share: a scratch folder for the input and
// the files they save, and a walk over every record a loaded model holds, so
// that the sanitizers see any index or string the reader let through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <unistd.h>

#include "ms3d_load.h"
#include "model/zav_ms3d_model.h"

namespace model_fuzzing {

inline std::string& ScratchPath() {
    static std::string folder;
    return folder;
}

// The scratch folder holds only plain files.
inline void RemoveScratchFolder() {
    const std::string& folder = ScratchPath();
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        closedir(dir);
    }
    rmdir(folder.c_str());
}

// A folder of its own for this fuzz program, made on first use, in memory
// where the machine offers it (every input is written and saved there) and
// removed at exit; the model system starts without GL, with LODs off.
inline const std::string& ScratchFolder(const char* name) {
    std::string& folder = ScratchPath();
    if (folder.empty()) {
        const char* parent = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(parent) + "/koravel-fuzz-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        folder = pattern;
        atexit(RemoveScratchFolder);
        koravel_test::ResetMs3dModule();
    }
    return folder;
}

inline void WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
}

inline size_t Length(const char* text) { return text ? strlen(text) : 0; }

inline float TouchKeys(const ms3d_JointKeyFrame_t* keys) {
    float sum = 0;
    for (int k = 0; k < keys->numPositionKeys; ++k)
        sum += keys->positionKeys[k].time + keys->tangents[k].inTangent[0] + keys->tangents[k].outTangent[2];
    for (int k = 0; k < keys->numRotationKeys; ++k)
        sum += keys->rotationKeys[k].value[0];
    return sum;
}

// Reads every record, name and key an index or count in the model names.
inline float TouchModel(ZAV_Ms3d_model& m) {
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
            sum += group->vertex[c].x + group->normal[c].y + group->tangents[c].y + group->texcoord0[c].x +
                   group->index[c];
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
        sum += Length(joint->name) + Length(joint->parentName) + Length(joint->comment) + TouchKeys(joint->keys);
    }
    return sum;
}

}  // namespace model_fuzzing
