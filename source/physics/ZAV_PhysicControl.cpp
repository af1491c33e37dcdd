// The force and torque controller of the helicopter, the ships, the pilot on
// foot and the airplane.
#include <algorithm>
#include <cmath>

#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"

namespace {

const dVector kZero(0, 0, 0, 0);

// How much of a pull acts at `distance` from its target: in proportion up to
// `reduction`, full beyond it. A reduction of 0 (or less) means full at once;
// it would otherwise divide by zero.
float Pull(float distance, float reduction) {
    if (reduction <= 0)
        return 1;
    return std::min(std::fabs(distance), reduction) / reduction;
}

// `distance` signed toward the limit, scaled by the fading width and kept
// within -1..1: full strength while the limit is at least `width` away, none
// at the limit, pushing back beyond it. A width of 0 leaves only the sign.
float Ramp(float distance, float width) {
    if (width == 0)
        return distance > 0 ? 1.0f : distance < 0 ? -1.0f : 0.0f;
    return std::clamp(distance / width, -1.0f, 1.0f);
}

// An angle target brought within half a turn of the angle a.
float Nearest(float target, float a) {
    if (target > a + 180)
        target -= 360;
    if (target < a - 180)
        target += 360;
    return target;
}

btVector3 Bt(const dVector& v) { return btVector3(v.m_x, v.m_y, v.m_z); }

}  // namespace

ZAV_PhysicControl::ZAV_PhysicControl(btRigidBody* body, ZAV_PhysicControlDefinition* definition)
    : m_data(definition->m_data), m_default_data(definition), m_body(body) {}

// ---- inputs ---------------------------------------------------------------------------------

void ZAV_PhysicControl::SetLinearFront(float v) {
    if (!m_body)
        return;
    dVector push = ZAV_PhysicBodyGetRight(m_body).Scale(m_data.m_linear_speed_front * v);
    if (!m_linear_front_up)
        push.m_y = 0;
    m_vLinearForward += push;
}

void ZAV_PhysicControl::SetLinearRight(float v) {
    if (!m_body)
        return;
    dVector push = ZAV_PhysicBodyGetFront(m_body).Scale(-m_data.m_linear_speed_right * v);
    if (!m_linear_right_up)
        push.m_y = 0;
    m_vLinearForward += push;
}

void ZAV_PhysicControl::SetLinearUp(float v) {
    if (m_body)
        m_vLinearForward += ZAV_PhysicBodyGetUp(m_body).Scale(m_data.m_linear_speed_up * v);
}

void ZAV_PhysicControl::SetAngularFront(float v) {
    if (m_body)
        m_vAngularForward += ZAV_PhysicBodyGetUp(m_body).Scale(m_data.m_angular_speed_front * v);
}

void ZAV_PhysicControl::SetAngularUp(float v) {
    if (m_body)
        m_vAngularForward += ZAV_PhysicBodyGetFront(m_body).Scale(m_data.m_angular_speed_up * v);
}

void ZAV_PhysicControl::SetAngularRight(float v) {
    if (!m_body)
        return;
    const float factor = RightLimitFactor(v);
    m_vAngularForward += ZAV_PhysicBodyGetRight(m_body).Scale(m_data.m_angular_speed_right * v * factor);
}

void ZAV_PhysicControl::SetAngularX(float v) {
    if (m_body)
        m_vAngularForward.m_x += v;
}

void ZAV_PhysicControl::SetAngularY(float v) {
    if (m_body)
        m_vAngularForward.m_y += v;
}

void ZAV_PhysicControl::SetAngularZ(float v) {
    if (m_body)
        m_vAngularForward.m_z += v;
}

void ZAV_PhysicControl::MeasureAngles() {
    const dVector a = ZAV_PhysicBodyGetAngleXYZ(m_body);
    m_vAngle = dVector(a.m_x + 180, a.m_y + 180, a.m_z + 180, 0);
}

// A turn toward the limit keeps full strength while the z angle is at least
// |L| degrees short of it, fades to nothing at the limit and pushes back
// beyond it, at full strength |L| degrees past it.
float ZAV_PhysicControl::RightLimitFactor(float v) {
    if (!m_limit_right)
        return 1;
    MeasureAngles();
    if (v == 0)
        return 0;
    const float a = m_vAngle.m_z;
    const float limit = v < 0 ? m_limit_right_min : m_limit_right_max;
    const float e = Nearest(m_vDefaultAngle.m_z + limit, a);
    return Ramp(v > 0 ? e - a : a - e, std::fabs(limit));
}

// ---- the step -------------------------------------------------------------------------------

void ZAV_PhysicControl::Update() {
    if (!m_body)
        return;
    if (m_update_linear)
        UpdateLinear();
    if (m_update_angular)
        UpdateAngular();
    Reset();
}

void ZAV_PhysicControl::Reset() {
    m_vLinearFin = m_vLinearAccel = m_vLinearForward = m_vLinearVelocity = kZero;
    m_vAngularFin = m_vAngularAccel = m_vAngularForward = m_vAngularVelocity = kZero;
}

void ZAV_PhysicControl::StabilisePosition() {
    const dVector p = ZAV_PhysicBodyGetMatrix(m_body).m_posit;
    const struct {
        bool on;
        float target, reduction, speed;
    } axes[3] = {
        {m_linear_stabilise_x, m_linear_stabilise_target_x, m_linear_stabilise_reduction_x,
         m_data.m_linear_stabilise_speed_front},
        {m_linear_stabilise_y, m_linear_stabilise_target_y, m_linear_stabilise_reduction_y,
         m_data.m_linear_stabilise_speed_up},
        {m_linear_stabilise_z, m_linear_stabilise_target_z, m_linear_stabilise_reduction_z,
         m_data.m_linear_stabilise_speed_right},
    };
    for (int i = 0; i < 3; ++i) {
        if (!axes[i].on || axes[i].target == p[i])
            continue;
        const float step = axes[i].speed * Pull(axes[i].target - p[i], axes[i].reduction);
        m_vLinearForward[i] += p[i] < axes[i].target ? step : -step;
    }
}

void ZAV_PhysicControl::StabiliseAngles() {
    const dMatrix m = ZAV_PhysicBodyGetMatrix(m_body);
    MeasureAngles();
    // Per measured angle: its switch, target, reduction, speed, and the axis
    // whose turn raises it.
    const struct {
        bool on;
        float target, reduction, speed;
        dVector raise;
    } angles[3] = {
        {m_angular_stabilise_x, m_vTargetAngle.m_x, m_angular_stabilise_reduction_x,
         m_data.m_angular_stabilise_speed_front, m.m_up},
        {m_angular_stabilise_y, m_vTargetAngle.m_y, m_angular_stabilise_reduction_y,
         m_data.m_angular_stabilise_speed_up, m.m_front.Scale(-1)},
        {m_angular_stabilise_z, m_vTargetAngle.m_z, m_angular_stabilise_reduction_z,
         m_data.m_angular_stabilise_speed_right, m.m_right},
    };
    for (int i = 0; i < 3; ++i) {
        if (!angles[i].on)
            continue;
        const float a = m_vAngle[i];
        const float t = Nearest(angles[i].target, a);
        if (a == t)
            continue;
        const dVector turn = angles[i].raise.Scale(angles[i].speed * Pull(a - t, angles[i].reduction));
        if (a < t)
            m_vAngularForward += turn;
        else
            m_vAngularForward -= turn;
    }
}

void ZAV_PhysicControl::UpdateLinear() {
    if (m_linear_stabilise)
        StabilisePosition();
    m_vLinearVelocity = ZAV_PhysicBodyGetLinearVelocity(m_body);
    m_vLinearAccel += m_vLinearForward;
    // World X, Y, Z; a component whose switch is off keeps its unscaled input and gets no drag.
    const bool scaled[3] = {m_update_linear_front, m_update_linear_up, m_update_linear_right};
    const float speed = m_data.m_linear_speed;
    for (int i = 0; i < 3; ++i) {
        if (!scaled[i])
            continue;
        m_vLinearAccel[i] *= m_data.m_linear_fforce * speed;
        m_vLinearFin[i] = -m_data.m_linear_fdrag * m_vLinearVelocity[i] * speed;
    }
    // Central forces, drag first: Bullet scales each by the body's linear factor.
    m_body->applyCentralForce(Bt(m_vLinearFin));
    m_body->applyCentralForce(Bt(m_vLinearAccel));
}

void ZAV_PhysicControl::UpdateAngular() {
    if (m_angular_stabilise)
        StabiliseAngles();
    m_vAngularVelocity = ZAV_PhysicBodyGetAngularVelocity(m_body);
    m_vAngularAccel += m_vAngularForward;
    const bool scaled[3] = {m_update_angular_front, m_update_angular_up, m_update_angular_right};
    const float speed = m_data.m_angular_speed;
    for (int i = 0; i < 3; ++i) {
        if (!scaled[i])
            continue;
        m_vAngularAccel[i] *= m_data.m_angular_fforce * speed;
        m_vAngularFin[i] = -m_data.m_angular_fdrag * m_vAngularVelocity[i] * speed;
    }
    // Torques, drag first: Bullet scales each by the body's angular factor.
    m_body->applyTorque(Bt(m_vAngularFin));
    m_body->applyTorque(Bt(m_vAngularAccel));
}
