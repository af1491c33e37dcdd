// Feeds arbitrary bytes to the "_ragdoll.ini" reader and checks the
// definition it leaves: a bone array exactly when Load says so, every name
// terminated inside its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "physics/zav_physicragdoll.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZAV_PhysicRagDollBoneDefinition d;
    const bool loaded = d.Load(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (loaded != (d.m_data != nullptr) || (d.m_data == nullptr) != (d.m_bone_max == 0))
        abort();
    for (int i = 0; i < d.m_bone_max; ++i) {
        const auto& bone = d.m_data[i];
        if (!memchr(bone.m_boneName, 0, sizeof(bone.m_boneName)) ||
            !memchr(bone.m_boneBodyName, 0, sizeof(bone.m_boneBodyName)))
            abort();
        if (bone.m_vertex_from < ZAV_RAGDOLL_VERTEX_NONE || bone.m_vertex_from > ZAV_RAGDOLL_VERTEX_GROUP)
            abort();
    }
    return 0;
}
