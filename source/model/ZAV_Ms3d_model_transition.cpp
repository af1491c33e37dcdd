// Transitions and shared animations: a model plays the keyframes of another
// model or of a joint animation with the same skeleton by borrowing their
// keyframe blocks, either at once or after a short blend from the pose it
// shows now; and the key-level operations the blend is built from.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/zav.h"
#include "model/zav_ms3d_model.h"

namespace {

// The same questions asked of a model or of a joint animation.
int JointCount(const ZAV_Ms3d_model* m) { return m->m_numJoints; }
int JointCount(const ZAV_Ms3d_joint_animation* a) { return a->m_numJoints; }
ms3d_JointKeyFrame_t* KeyBlock(const ZAV_Ms3d_model* m, int j) { return m->m_joints ? m->m_joints[j].keys : nullptr; }
ms3d_JointKeyFrame_t* KeyBlock(const ZAV_Ms3d_joint_animation* a, int j) {
    return a->m_keyFrames ? a->m_keyFrames[j] : nullptr;
}
int TotalFrames(const ZAV_Ms3d_model* m) { return m->m_totalFrames; }
int TotalFrames(const ZAV_Ms3d_joint_animation* a) { return a->m_totalFrames; }
float Fps(const ZAV_Ms3d_model* m) { return m->m_animationFps; }
float Fps(const ZAV_Ms3d_joint_animation* a) { return a->m_animationFps; }
bool Loop(const ZAV_Ms3d_model* m) { return m->m_loopAnimation; }
bool Loop(const ZAV_Ms3d_joint_animation* a) { return a->m_loopAnimation; }

// A block of n zeroed rotation and position keys; null when no memory is left.
ms3d_JointKeyFrame_t* NewKeyBlock(int n) {
    auto* block = static_cast<ms3d_JointKeyFrame_t*>(calloc(1, sizeof(ms3d_JointKeyFrame_t)));
    if (!block || n <= 0)
        return block;
    block->rotationKeys = static_cast<ms3d_key_t*>(calloc(n, sizeof(ms3d_key_t)));
    block->positionKeys = static_cast<ms3d_key_t*>(calloc(n, sizeof(ms3d_key_t)));
    if (!block->rotationKeys || !block->positionKeys) {
        ZAV_Ms3d_FreeKeyFrames(block);
        return nullptr;
    }
    block->numRotationKeys = block->numPositionKeys = static_cast<uint16_t>(n);
    return block;
}

void SetKey(ms3d_key_t& key, int time, const float* value) {
    key.time = static_cast<float>(time);
    memcpy(key.value, value, sizeof(key.value));
}

// Key `key` of each list := key `sourceKey` of the same list of `from`, where both exist.
void CopyKeyPair(ms3d_JointKeyFrame_t& to, const ms3d_JointKeyFrame_t& from, int sourceKey, int key) {
    if (sourceKey < 0 || key < 0)
        return;
    if (key < to.numRotationKeys && sourceKey < from.numRotationKeys)
        SetKey(to.rotationKeys[key], key, from.rotationKeys[sourceKey].value);
    if (key < to.numPositionKeys && sourceKey < from.numPositionKeys)
        SetKey(to.positionKeys[key], key, from.positionKeys[sourceKey].value);
}

// A frame argument that is not greater than -1 takes its default.
float FrameOr(float frame, float otherwise) { return frame > -1 ? frame : otherwise; }

}  // namespace

// ---- installing another animation --------------------------------------------------------

template <typename Source>
bool ZAV_Ms3d_model::InstallAnimation(Source* source, bool immediate, float cur, float beg, float end) {
    if (!source || static_cast<const void*>(source) == this || m_numJoints == 0 ||
        JointCount(source) != m_numJoints)
        return false;
    cur = FrameOr(cur, 0);
    beg = FrameOr(beg, 0);
    end = FrameOr(end, static_cast<float>(TotalFrames(source)));

    if (m_transition && !immediate && m_animated) {
        if (!StartBlend(source, static_cast<int>(cur)))
            return false;
        m_transitionCurFrame = cur;
        m_transitionBegFrame = beg;
        m_transitionEndFrame = end;
        SetPendingSource(source);
    } else {
        m_transitionActive = false;
        m_transitionModel = nullptr;
        m_transitionAnimation = nullptr;
        DeleteJointKeyFrame();
        m_totalFrames = TotalFrames(source);
        // A joint animation keeps the rate its file stored; the clock divides
        // by it, so the model takes no rate below 1, as after loading a model.
        m_animationFps = ZAV_Ms3d_LoadedFps(Fps(source));
        m_loopAnimation = Loop(source);
        for (int j = 0; j < m_numJoints; ++j)
            m_joints[j].keys = KeyBlock(source, j);
        StartAnimation(cur, beg, end);
    }
    m_animated = true;
    return true;
}

void ZAV_Ms3d_model::SetPendingSource(ZAV_Ms3d_model* source) {
    m_transitionModel = source;
    m_transitionAnimation = nullptr;
}

void ZAV_Ms3d_model::SetPendingSource(ZAV_Ms3d_joint_animation* source) {
    m_transitionAnimation = source;
    m_transitionModel = nullptr;
}

// Two keys per joint: the pose the model shows now, and the source's key
// number `key` of each list. Where the source has no such key the joint holds
// its current pose, so no joint ever blends towards an unset key.
template <typename Source>
bool ZAV_Ms3d_model::StartBlend(Source* source, int key) {
    // Built apart first, so running out of memory leaves the model as it was.
    ms3d_JointKeyFrame_t** blocks =
        static_cast<ms3d_JointKeyFrame_t**>(calloc(m_numJoints, sizeof(ms3d_JointKeyFrame_t*)));
    bool ok = blocks != nullptr;
    for (int j = 0; ok && j < m_numJoints; ++j)
        ok = (blocks[j] = NewKeyBlock(2)) != nullptr;
    if (!ok) {
        for (int j = 0; blocks && j < m_numJoints; ++j)
            ZAV_Ms3d_FreeKeyFrames(blocks[j]);
        free(blocks);
        return false;
    }
    DeleteJointKeyFrame();
    for (int j = 0; j < m_numJoints; ++j)
        m_joints[j].keys = blocks[j];
    free(blocks);
    m_totalFrames = 2;
    m_loopAnimation = false;
    m_animationFps = 1;
    SetKeyFrame(0);
    SetKeyFrame(1);
    CopyKeyFrame(source, key, 1);
    SetupTangents();
    m_currentFrame = m_begFrame = 0;
    m_endFrame = 2;
    m_lastTimeAnimation = ZAV_GetTime();
    m_transitionActive = true;
    return true;
}

bool ZAV_Ms3d_model::SetJointAnimation(ZAV_Ms3d_model* source, bool immediate, float cur, float beg, float end) {
    return InstallAnimation(source, immediate, cur, beg, end);
}

bool ZAV_Ms3d_model::SetJointAnimation(ZAV_Ms3d_joint_animation* source, bool immediate, float cur, float beg,
                                       float end) {
    return InstallAnimation(source, immediate, cur, beg, end);
}

// One step of a running blend, in place of the animation clock's advance:
// the blend pose, then, once the blend frame has passed 1, the source.
void ZAV_Ms3d_model::TransitionStep(float dt, float speed) {
    SetFrame(m_currentFrame);
    if (m_currentFrame > 1) {
        m_currentFrame = 1;
        if (ZAV_Ms3d_joint_animation* animation = m_transitionAnimation) {
            SetJointAnimation(animation, true, m_transitionCurFrame, m_transitionBegFrame, m_transitionEndFrame);
        } else if (ZAV_Ms3d_model* model = m_transitionModel) {
            SetJointAnimation(model, true, m_transitionCurFrame, m_transitionBegFrame, m_transitionEndFrame);
        }
        m_transitionActive = false;
    }
    m_currentFrame += g_ms3d_data.transitionSpeed * dt * speed;
}

void ZAV_Ms3d_model::ResetJointAnimation() {
    if (m_ownKeyFrames) {
        DeleteJointKeyFrame();
    } else {
        m_totalFrames = 0;
        m_animationFps = 0;
        for (int j = 0; j < m_numJoints; ++j)
            m_joints[j].keys = nullptr;
    }
    m_loopAnimation = false;
    m_animated = false;
    m_currentFrame = m_begFrame = m_endFrame = 0;
    m_lastTimeAnimation = 0;
}

// ---- key operations ---------------------------------------------------------------------

void ZAV_Ms3d_model::SetKeyFrame(int k) {
    if (!m_joints || k < 0)
        return;
    for (int j = 0; j < m_numJoints; ++j) {
        ms3d_joint_t& joint = m_joints[j];
        if (!joint.keys)
            continue;
        if (k < joint.keys->numRotationKeys)
            SetKey(joint.keys->rotationKeys[k], k, joint.currentRotation);
        if (k < joint.keys->numPositionKeys)
            SetKey(joint.keys->positionKeys[k], k, joint.currentPosition);
    }
}

// Joint j takes the source's joint j; joints the source does not have are left alone.
template <typename Source>
void ZAV_Ms3d_model::CopyKeysFrom(Source* source, int sourceKey, int key) {
    if (!m_joints || !source)
        return;
    const int joints = std::min<int>(m_numJoints, JointCount(source));
    for (int j = 0; j < joints; ++j) {
        const ms3d_JointKeyFrame_t* from = KeyBlock(source, j);
        if (m_joints[j].keys && from)
            CopyKeyPair(*m_joints[j].keys, *from, sourceKey, key);
    }
}

void ZAV_Ms3d_model::CopyKeyFrame(ZAV_Ms3d_model* source, int sourceKey, int key) {
    CopyKeysFrom(source, sourceKey, key);
}

void ZAV_Ms3d_model::CopyKeyFrame(ZAV_Ms3d_joint_animation* source, int sourceKey, int key) {
    CopyKeysFrom(source, sourceKey, key);
}

// `pose` is a table by joint: its rotation and position key j hold joint j's pose.
void ZAV_Ms3d_model::CopyKeyFrame(ms3d_JointKeyFrame_t* pose, int key) {
    if (!m_joints || !pose || key < 0)
        return;
    for (int j = 0; j < m_numJoints; ++j) {
        ms3d_JointKeyFrame_t* keys = m_joints[j].keys;
        if (!keys)
            continue;
        if (key < keys->numRotationKeys && j < pose->numRotationKeys)
            SetKey(keys->rotationKeys[key], key, pose->rotationKeys[j].value);
        if (key < keys->numPositionKeys && j < pose->numPositionKeys)
            SetKey(keys->positionKeys[key], key, pose->positionKeys[j].value);
    }
}

// The model's skeleton without its parents and rest matrices, each joint
// with a block of n keys for the caller to fill and no tangents (the curve
// between keys then eases in and out). The keys start at zero, and the blocks
// are this model's own, released with it.
void ZAV_Ms3d_model::InitTransition(ZAV_Ms3d_model* model, int keys) {
    if (!model || model == this)
        return;
    DeleteJoints();
    if (model->m_numJoints == 0)
        return;
    m_joints = static_cast<ms3d_joint_t*>(calloc(model->m_numJoints, sizeof(ms3d_joint_t)));
    if (!m_joints)
        return;
    m_numJoints = model->m_numJoints;
    m_totalFrames = keys;
    m_loopAnimation = true;
    m_animationFps = 1;
    m_ownKeyFrames = true;
    for (int j = 0; j < m_numJoints; ++j) {
        const ms3d_joint_t& from = model->m_joints[j];
        ms3d_joint_t& to = m_joints[j];
        to.flags = from.flags;
        to.name = from.name ? strdup(from.name) : nullptr;
        to.parentName = from.parentName ? strdup(from.parentName) : nullptr;
        to.comment = from.comment ? strdup(from.comment) : nullptr;
        memcpy(to.color, from.color, sizeof(to.color));
        memcpy(to.rotation, from.rotation, sizeof(to.rotation));
        memcpy(to.position, from.position, sizeof(to.position));
        to.parent = -1;
        to.keys = NewKeyBlock(keys);
    }
    m_animated = model->m_animated;
}
