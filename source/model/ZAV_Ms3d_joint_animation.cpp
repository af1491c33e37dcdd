// Joint animations apart from any model, and their file: one gzip stream of
// little-endian fields with no magic and no version:
//   joint count (u16), total frames (i32), loop (u8), frame rate (f32),
//   then per joint: rotation key count (u16) and keys, position key count
//   (u16) and keys; a key is its time in frames and three floats.
// Models write their own keyframes in the same form (SaveAnimation).
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/zav.h"
#include "model/zav_ms3d_io.h"
#include "model/zav_ms3d_model.h"

namespace {

// Joint count, total frames, loop flag, keyframe rate.
constexpr size_t kHeaderBytes = 2 + 4 + 1 + 4;

void WriteKeys(ZAV_Ms3d_FieldWriter& out, const ms3d_key_t* keys, uint16_t count) {
    out.U16(count);
    for (int k = 0; k < count; ++k) {
        out.F32(keys[k].time);
        out.F32s(keys[k].value, 3);
    }
}

// The file of any set of blocks; a missing block is stored as a joint without keys.
template <typename BlockOf>
bool WriteAnimationFile(const char* path, uint16_t joints, int32_t totalFrames, bool loop, float fps,
                        BlockOf blockOf) {
    ZAV_Ms3d_FieldWriter out;
    out.U16(joints);
    out.I32(totalFrames);
    out.U8(loop ? 1 : 0);
    out.F32(fps);
    for (int j = 0; j < joints; ++j) {
        const ms3d_JointKeyFrame_t* keys = blockOf(j);
        WriteKeys(out, keys ? keys->rotationKeys : nullptr, keys ? keys->numRotationKeys : 0);
        WriteKeys(out, keys ? keys->positionKeys : nullptr, keys ? keys->numPositionKeys : 0);
    }
    return ZAV_Ms3d_WriteFile(path, out.Data(), true);
}

// A key count, then that many keys.
bool ReadKeyList(ZAV_Ms3d_FieldReader& in, ms3d_key_t*& keys, uint16_t& count) {
    const uint16_t stored = in.U16();
    if (!ZAV_Ms3d_ReadKeys(in, stored, 1, keys))
        return false;
    count = stored;
    return true;
}

// The animation into `out`, a fresh object; false with the reader's error
// when the data is damaged. What was read stays in `out` for it to release.
bool ReadAnimation(ZAV_Ms3d_FieldReader& in, ZAV_Ms3d_joint_animation& out) {
    in.Section("header");
    if (!in.Require(1, kHeaderBytes))
        return false;
    const uint16_t joints = in.U16();
    out.m_totalFrames = in.I32();
    out.m_loopAnimation = in.U8() != 0;
    out.m_animationFps = in.F32();
    in.Section("joints");
    // Every joint takes at least its two key counts.
    if (!in.Require(joints, 2 * kMs3dKeyCountSize))
        return false;
    if (joints > 0 &&
        !(out.m_keyFrames = static_cast<ms3d_JointKeyFrame_t**>(calloc(joints, sizeof(ms3d_JointKeyFrame_t*)))))
        return in.Fail("out of memory");
    out.m_numJoints = joints;
    for (int j = 0; j < joints; ++j) {
        auto* block = static_cast<ms3d_JointKeyFrame_t*>(calloc(1, sizeof(ms3d_JointKeyFrame_t)));
        if (!(out.m_keyFrames[j] = block))
            return in.Fail("out of memory");
        if (!ReadKeyList(in, block->rotationKeys, block->numRotationKeys) ||
            !ReadKeyList(in, block->positionKeys, block->numPositionKeys))
            return false;
    }
    return !in.Failed();
}

}  // namespace

// ---- key blocks -----------------------------------------------------------------------

void ZAV_Ms3d_FreeKeyFrames(ms3d_JointKeyFrame_t* keys) {
    if (!keys)
        return;
    free(keys->tangents);
    free(keys->rotationKeys);
    free(keys->positionKeys);
    free(keys);
}

float ZAV_Ms3d_LoadedFps(float stored) { return stored >= 1 ? stored : 1; }

// The neighbours of the first and last keys wrap around, so with more than two
// keys the curve passes every key smoothly; two keys give zero tangents, so
// the position eases in and out between them.
bool ZAV_Ms3d_SetupKeyTangents(ms3d_JointKeyFrame_t* keys) {
    const int n = keys->numPositionKeys;
    free(keys->tangents);
    // One spare entry keeps a block without keys a real allocation.
    keys->tangents = static_cast<ms3d_key_tangent_t*>(calloc(n + 1, sizeof(ms3d_key_tangent_t)));
    if (!keys->tangents)
        return false;
    if (n <= 2)
        return true;
    const ms3d_key_t* p = keys->positionKeys;
    for (int k = 0; k < n; ++k) {
        const int prev = k == 0 ? n - 1 : k - 1;
        const int next = k == n - 1 ? 0 : k + 1;
        const float dt1 = p[k].time - p[prev].time;
        const float dt2 = p[next].time - p[k].time;
        const float span = dt1 + dt2;
        // Neighbours at one time (a repeated end key) span no time: the
        // key keeps flat tangents instead of 0 / 0.
        if (span == 0)
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            const float d = p[next].value[axis] - p[prev].value[axis];
            keys->tangents[k].inTangent[axis] = d * dt1 / span;
            keys->tangents[k].outTangent[axis] = d * dt2 / span;
        }
    }
    return true;
}

// ---- the animation ----------------------------------------------------------------------

void ZAV_Ms3d_joint_animation::Unload() {
    if (m_keyFrames) {
        for (int j = 0; j < m_numJoints; ++j)
            ZAV_Ms3d_FreeKeyFrames(m_keyFrames[j]);
        free(m_keyFrames);
        m_keyFrames = nullptr;
        m_numJoints = 0;
    }
    m_loopAnimation = false;
    m_totalFrames = 0;
    m_animationFps = 0;
}

void ZAV_Ms3d_joint_animation::SetupTangents() {
    for (int j = 0; j < m_numJoints; ++j)
        if (m_keyFrames[j] && !m_keyFrames[j]->tangents)
            ZAV_Ms3d_SetupKeyTangents(m_keyFrames[j]);
}

// Every count is checked against the bytes the stream holds before anything
// is allocated for it, and a stream that ends early is a damaged file. The
// animation is read into a fresh object and takes this one's place only
// when the whole file was read.
bool ZAV_Ms3d_joint_animation::Load(const char* path) {
    std::vector<unsigned char> bytes;
    const ZAV_Ms3d_ReadResult read = ZAV_Ms3d_ReadFile(path, true, bytes);
    if (read == ZAV_Ms3d_ReadResult::cannotOpen)
        return false;
    if (read != ZAV_Ms3d_ReadResult::ok) {
        ZAV_ReportLoadFailure(path, "the compressed data is damaged");
        return false;
    }
    ZAV_Ms3d_FieldReader in(bytes);
    ZAV_Ms3d_joint_animation loaded;
    if (!ReadAnimation(in, loaded)) {
        ZAV_ReportLoadFailure(path, in.Error().c_str());
        return false;
    }
    loaded.SetupTangents();
    Unload();
    std::swap(m_loopAnimation, loaded.m_loopAnimation);
    std::swap(m_totalFrames, loaded.m_totalFrames);
    std::swap(m_animationFps, loaded.m_animationFps);
    std::swap(m_numJoints, loaded.m_numJoints);
    std::swap(m_keyFrames, loaded.m_keyFrames);
    return true;
}

bool ZAV_Ms3d_joint_animation::Save(const char* path) {
    return WriteAnimationFile(path, m_numJoints, m_totalFrames, m_loopAnimation, m_animationFps,
                              [this](int j) { return m_keyFrames[j]; });
}

bool ZAV_Ms3d_model::SaveAnimation(const char* path) {
    return WriteAnimationFile(path, m_numJoints, m_totalFrames, m_loopAnimation, m_animationFps,
                              [this](int j) { return m_joints[j].keys; });
}
