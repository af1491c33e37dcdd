// The animation clock of a model: the playing range, the two per-frame
// advancers (by frame step and by the millisecond clock) in the three play
// directions, and the end test.
#include <cmath>
#include <cstring>

#include "core/zav.h"
#include "model/zav_ms3d_model.h"

namespace {

// A frame's whole part, as the end test compares frames. Kept as a float: a
// frame read from a file may lie outside any integer's range.
float WholeFrame(float frame) { return std::trunc(frame); }

}  // namespace

// ---- ranges -------------------------------------------------------------------------

void ZAV_Ms3d_model::StartAnimation() {
    m_begFrame = 0;
    m_endFrame = static_cast<float>(m_totalFrames);
    m_lastTimeAnimation = ZAV_GetTime();
    m_doneAnimation = 0;
}

void ZAV_Ms3d_model::StartAnimation(float frame) { StartAnimation(frame, frame, static_cast<float>(m_totalFrames)); }

void ZAV_Ms3d_model::StartAnimation(float beg, float end) { StartAnimation(beg, beg, end); }

void ZAV_Ms3d_model::StartAnimation(float cur, float beg, float end) {
    m_currentFrame = cur;
    m_begFrame = beg;
    m_endFrame = end;
    m_lastTimeAnimation = ZAV_GetTime();
    m_doneAnimation = 0;
}

void ZAV_Ms3d_model::SetFrame(float frame) {
    if (frame < 0) {
        // The rest pose; unlike RestartAnimation the clock and done state stay.
        for (int j = 0; j < m_numJoints; ++j) {
            ms3d_joint_t& joint = m_joints[j];
            memcpy(joint.matrixLocal, joint.matrixLocalSkeleton, sizeof(joint.matrixLocal));
            memcpy(joint.matrixGlobal, joint.matrixGlobalSkeleton, sizeof(joint.matrixGlobal));
        }
    } else {
        for (int j = 0; j < m_numJoints; ++j)
            EvaluateJoint(j, frame);
    }
    m_currentFrame = frame;
}

// ---- advancing ----------------------------------------------------------------------

namespace {

// Which way a pass runs. Direction values other than the three defined ones
// play forward.
bool RunsBackward(int8_t direction, bool pingPongBackward) {
    return direction == ZAV_MS3D_ANIMATION_DIRECT_BACKWARD ||
           (direction == ZAV_MS3D_ANIMATION_DIRECT_PINGPONG && pingPongBackward);
}

}  // namespace

void ZAV_Ms3d_model::UpdateAnimation(float dt, float speed) {
    if (m_transition && m_transitionActive) {
        TransitionStep(dt, speed);
        return;
    }
    const bool pingPong = m_directAnimation == ZAV_MS3D_ANIMATION_DIRECT_PINGPONG;
    // A one-shot ping-pong animation still turns once at its far end.
    const bool wraps = m_loopAnimation || (pingPong && m_doneAnimation == 0);
    const float step = ZAV_MS3D_ANIMATION_REALTIME / m_animationFps * dt * speed;
    // The ends are tested strictly: a frame exactly on an end is played, and the
    // step that passes it wraps or stops. A wrap drops the overshoot.
    if (!RunsBackward(m_directAnimation, m_pingPongBackward)) {
        m_currentFrame += step;
        if (m_currentFrame > m_endFrame) {
            if (wraps) {
                m_currentFrame = pingPong ? m_endFrame : m_begFrame;
                m_pingPongBackward = !m_pingPongBackward;
                m_doneAnimation = 1;
            } else {
                m_currentFrame = m_endFrame;
                m_doneAnimation = 2;
            }
        }
    } else {
        m_currentFrame -= step;
        if (m_currentFrame < m_begFrame) {
            if (wraps) {
                m_currentFrame = pingPong ? m_begFrame : m_endFrame;
                m_pingPongBackward = !m_pingPongBackward;
                m_doneAnimation = 1;
            } else {
                m_currentFrame = m_begFrame;
                m_doneAnimation = 2;
            }
        }
    }
    if (m_currentFrame < 0) {
        RestartAnimation();
        return;
    }
    for (int j = 0; j < m_numJoints; ++j)
        EvaluateJoint(j, m_currentFrame);
}

void ZAV_Ms3d_model::UpdateAnimation(float speed) {
    const uint32_t now = ZAV_GetTime();
    // Unsigned difference: the clock's wrap-around after 49.7 days is harmless.
    const uint32_t elapsed = now - m_lastTimeAnimation;
    const float moved = static_cast<float>(elapsed) * speed / m_animationFps;
    bool passEnded;
    float frame;
    if (!RunsBackward(m_directAnimation, m_pingPongBackward)) {
        frame = m_begFrame + moved;
        passEnded = frame > m_endFrame;
        if (passEnded)
            frame = m_endFrame;
    } else {
        frame = m_endFrame - moved;
        passEnded = frame < m_begFrame;
        if (passEnded)
            frame = m_begFrame;
    }
    if (passEnded) {
        // The end of the range shows for this call; a wrap restarts the clock,
        // so the next call begins the next pass.
        const bool pingPong = m_directAnimation == ZAV_MS3D_ANIMATION_DIRECT_PINGPONG;
        if (m_loopAnimation || (pingPong && m_doneAnimation == 0)) {
            m_lastTimeAnimation = now;
            m_pingPongBackward = !m_pingPongBackward;
            m_doneAnimation = 1;
        } else {
            m_doneAnimation = 2;
        }
    }
    if (frame < 0)
        RestartAnimation();
    else
        for (int j = 0; j < m_numJoints; ++j)
            EvaluateJoint(j, frame);
    m_currentFrame = frame;
}

// ---- the end test -------------------------------------------------------------------

// Frames are compared by their whole parts, so an end of 20.5 counts as
// reached from 20.0 on.
bool ZAV_Ms3d_model::GetDoneAnimation(bool b) {
    const float beg = WholeFrame(m_begFrame);
    const float end = WholeFrame(m_endFrame);
    const float cur = WholeFrame(m_currentFrame);
    const bool stopped = m_doneAnimation == 2;
    if (!m_loopAnimation) {
        switch (m_directAnimation) {
            case ZAV_MS3D_ANIMATION_DIRECT_FORWARD:
                return cur == end;
            case ZAV_MS3D_ANIMATION_DIRECT_BACKWARD:
                return cur == beg;
            case ZAV_MS3D_ANIMATION_DIRECT_PINGPONG:
                return stopped && (m_pingPongBackward ? cur == beg : cur == end);
            default:
                return false;
        }
    }
    if (!b)
        return false;
    // Looping: true while the frame is in the first whole frame after a wrap.
    switch (m_directAnimation) {
        case ZAV_MS3D_ANIMATION_DIRECT_FORWARD:
            return cur == beg;
        case ZAV_MS3D_ANIMATION_DIRECT_BACKWARD:
            return cur == end;
        case ZAV_MS3D_ANIMATION_DIRECT_PINGPONG:
            return stopped && (m_pingPongBackward ? cur == end : cur == beg);
        default:
            return false;
    }
}
