// Steering a rigid body by forces and torques: the tuning read from a
// "_phy.ini" file, and the control object that turns a frame's inputs into a
// drive and a drag.
#pragma once

#include "math/dVector.h"

class btRigidBody;

// The 18 tuning values of one "_phy.ini" file. Values the file does not name
// stay 0, so a missing or partial file leaves a body that the controller does
// not move rather than one driven by whatever memory held.
class ZAV_PhysicControlDefinition {
public:
    struct definition_t {
        float m_linear_speed;
        float m_linear_fdrag;
        float m_linear_fforce;
        float m_linear_speed_up;
        float m_linear_speed_front;
        float m_linear_speed_right;
        float m_angular_speed_up;
        float m_angular_speed_front;
        float m_angular_speed_right;
        float m_linear_stabilise_speed_up;
        float m_linear_stabilise_speed_front;
        float m_linear_stabilise_speed_right;
        float m_angular_stabilise_speed_up;
        float m_angular_stabilise_speed_front;
        float m_angular_stabilise_speed_right;
        float m_angular_speed;
        float m_angular_fdrag;
        float m_angular_fforce;
    };

    // Reads the file; false, with a warning, when it cannot be read.
    bool Load(const char* path);
    // The same over the first `length` bytes of text; false for null text.
    bool Load(const char* text, int length);
    // Applies one line "#key value": keys ignore letter case, a later line wins.
    void Prepare(char* line, int length);

    definition_t m_data{};
};

// Drives one rigid body by forces and torques. During a frame the owner feeds
// inputs (moves along and turns about the body's own axes, or pushes along
// world axes); Update then turns them into a drive scaled by the tuning, adds
// a drag against the body's velocity and, when switched on, a pull toward a
// target position and target angles, applies the sum to the body and clears
// the inputs. The physics world integrates them in its next step.
//
// Three sets of directions carry the words front, up and right:
//  - inputs act along or about the body's own axes, the rows of its matrix:
//    F (body X), U (body Y), R (body Z); the front input moves along R, the
//    right input along -F, the up input along U; the front turn is about U,
//    the up turn about F, the right turn about R;
//  - stabilisation and the per-axis switches of Update act on world
//    components: front is world X, up world Y, right world Z;
//  - the measured angles (body angles + 180, 0..360) are x, the heading of
//    the body's Z axis, y, the tilt of its Z axis, z, the tilt of its X axis;
//    their switches and reductions are named front, up and right in that order.
//
// While there is no body, every operation except the accessors does nothing.
class ZAV_PhysicControl {
public:
    using definition_t = ZAV_PhysicControlDefinition::definition_t;

    // Copies the definition's tuning; the body and the definition stay the caller's.
    ZAV_PhysicControl(btRigidBody* body, ZAV_PhysicControlDefinition* definition);

    // ---- inputs; several calls in one frame add up ---------------------------------
    void SetLinearFront(float v);  // along R; its vertical share only with EnableLinearFrontUp
    void SetLinearRight(float v);  // along -F; its vertical share only with EnableLinearRightUp
    void SetLinearUp(float v);     // along U
    void SetAngularFront(float v);  // about U
    void SetAngularUp(float v);     // about F
    void SetAngularRight(float v);  // about R, faded near the right-axis limit when it is on
    void SetAngularX(float v);      // about world X
    void SetAngularY(float v);
    void SetAngularZ(float v);

    // ---- the step ---------------------------------------------------------------------
    void Update();
    // Zeroes the working vectors without touching the body.
    void Reset();

    // ---- accessors: an Enable name with a bool sets the switch, without returns it -----
    void SetBody(btRigidBody* body) { m_body = body; }
    btRigidBody* GetBody() { return m_body; }
    void SetLinearSpeed(float v) { m_data.m_linear_speed = v; }
    float GetLinearSpeed() { return m_data.m_linear_speed; }
    void SetAngularSpeed(float v) { m_data.m_angular_speed = v; }
    float GetAngularSpeed() { return m_data.m_angular_speed; }

    void EnableUpdateLinear(bool on) { m_update_linear = on; }
    bool EnableUpdateLinear() { return m_update_linear; }
    void EnableUpdateAngular(bool on) { m_update_angular = on; }
    bool EnableUpdateAngular() { return m_update_angular; }
    void EnableUpdateLinearUp(bool on) { m_update_linear_up = on; }
    bool EnableUpdateLinearUp() { return m_update_linear_up; }
    void EnableUpdateLinearFront(bool on) { m_update_linear_front = on; }
    bool EnableUpdateLinearFront() { return m_update_linear_front; }
    void EnableUpdateLinearRight(bool on) { m_update_linear_right = on; }
    bool EnableUpdateLinearRight() { return m_update_linear_right; }
    void EnableUpdateAngularUp(bool on) { m_update_angular_up = on; }
    bool EnableUpdateAngularUp() { return m_update_angular_up; }
    void EnableUpdateAngularFront(bool on) { m_update_angular_front = on; }
    bool EnableUpdateAngularFront() { return m_update_angular_front; }
    void EnableUpdateAngularRight(bool on) { m_update_angular_right = on; }
    bool EnableUpdateAngularRight() { return m_update_angular_right; }
    void EnableLinearFrontUp(bool on) { m_linear_front_up = on; }
    bool EnableLinearFrontUp() { return m_linear_front_up; }
    void EnableLinearRightUp(bool on) { m_linear_right_up = on; }
    bool EnableLinearRightUp() { return m_linear_right_up; }

    void EnableLinearStabilise(bool on) { m_linear_stabilise = on; }
    bool EnableLinearStabilise() { return m_linear_stabilise; }
    void EnableLinearStabiliseFront(bool on) { m_linear_stabilise_x = on; }
    bool EnableLinearStabiliseFront() { return m_linear_stabilise_x; }
    void EnableLinearStabiliseUp(bool on) { m_linear_stabilise_y = on; }
    bool EnableLinearStabiliseUp() { return m_linear_stabilise_y; }
    void EnableLinearStabiliseRight(bool on) { m_linear_stabilise_z = on; }
    bool EnableLinearStabiliseRight() { return m_linear_stabilise_z; }
    void SetLinearStabiliseTargetFront(float v) { m_linear_stabilise_target_x = v; }
    float GetLinearStabiliseTargetFront() { return m_linear_stabilise_target_x; }
    void SetLinearStabiliseTargetUp(float v) { m_linear_stabilise_target_y = v; }
    float GetLinearStabiliseTargetUp() { return m_linear_stabilise_target_y; }
    void SetLinearStabiliseTargetRight(float v) { m_linear_stabilise_target_z = v; }
    float GetLinearStabiliseTargetRight() { return m_linear_stabilise_target_z; }
    void SetLinearStabiliseReductionFront(float v) { m_linear_stabilise_reduction_x = v; }
    float GetLinearStabiliseReductionFront() { return m_linear_stabilise_reduction_x; }
    void SetLinearStabiliseReductionUp(float v) { m_linear_stabilise_reduction_y = v; }
    float GetLinearStabiliseReductionUp() { return m_linear_stabilise_reduction_y; }
    void SetLinearStabiliseReductionRight(float v) { m_linear_stabilise_reduction_z = v; }
    float GetLinearStabiliseReductionRight() { return m_linear_stabilise_reduction_z; }

    void EnableAngularStabilise(bool on) { m_angular_stabilise = on; }
    bool EnableAngularStabilise() { return m_angular_stabilise; }
    void EnableAngularStabiliseFront(bool on) { m_angular_stabilise_x = on; }
    bool EnableAngularStabiliseFront() { return m_angular_stabilise_x; }
    void EnableAngularStabiliseUp(bool on) { m_angular_stabilise_y = on; }
    bool EnableAngularStabiliseUp() { return m_angular_stabilise_y; }
    void EnableAngularStabiliseRight(bool on) { m_angular_stabilise_z = on; }
    bool EnableAngularStabiliseRight() { return m_angular_stabilise_z; }
    void SetAngularStabiliseTarget(dVector angles) { m_vTargetAngle = angles; }
    dVector GetAngularStabiliseTarget() { return m_vTargetAngle; }
    void SetAngularStabiliseDefault(dVector angles) { m_vDefaultAngle = angles; }
    void SetAngularStabiliseReductionFront(float v) { m_angular_stabilise_reduction_x = v; }
    float GetAngularStabiliseReductionFront() { return m_angular_stabilise_reduction_x; }
    void SetAngularStabiliseReductionUp(float v) { m_angular_stabilise_reduction_y = v; }
    float GetAngularStabiliseReductionUp() { return m_angular_stabilise_reduction_y; }
    void SetAngularStabiliseReductionRight(float v) { m_angular_stabilise_reduction_z = v; }
    float GetAngularStabiliseReductionRight() { return m_angular_stabilise_reduction_z; }

    // Only the right-axis limit acts; the up and front ranges are kept for their owners.
    void EnableAngularLimitUp(bool on) { m_limit_up = on; }
    bool EnableAngularLimitUp() { return m_limit_up; }
    void EnableAngularLimitFront(bool on) { m_limit_front = on; }
    bool EnableAngularLimitFront() { return m_limit_front; }
    void EnableAngularLimitRight(bool on) { m_limit_right = on; }
    bool EnableAngularLimitRight() { return m_limit_right; }
    void SetAngularLimitUp(float min, float max) { m_limit_up_min = min, m_limit_up_max = max; }
    void SetAngularLimitFront(float min, float max) { m_limit_front_min = min, m_limit_front_max = max; }
    void SetAngularLimitRight(float min, float max) { m_limit_right_min = min, m_limit_right_max = max; }
    void GetAngularLimitUp(float& min, float& max) { min = m_limit_up_min, max = m_limit_up_max; }
    void GetAngularLimitFront(float& min, float& max) { min = m_limit_front_min, max = m_limit_front_max; }
    void GetAngularLimitRight(float& min, float& max) { min = m_limit_right_min, max = m_limit_right_max; }

    // Kept for the owner; nothing here reads it.
    void SetUpdateLinearForce(dVector v) { m_update_linear_force = v; }
    dVector GetUpdateLinearForce() { return m_update_linear_force; }

    // ---- state ----------------------------------------------------------------------------
    definition_t m_data;
    ZAV_PhysicControlDefinition* m_default_data;  // the definition it was made from
    btRigidBody* m_body;

    // Angle limits in degrees relative to m_vDefaultAngle.
    bool m_limit_up = false, m_limit_front = false, m_limit_right = false;
    float m_limit_up_min = 0, m_limit_up_max = 0;
    float m_limit_front_min = 0, m_limit_front_max = 0;
    float m_limit_right_min = 0, m_limit_right_max = 0;

    // Pull toward a world position; full beyond the reduction distance.
    bool m_linear_stabilise = false;
    bool m_linear_stabilise_x = false, m_linear_stabilise_y = false, m_linear_stabilise_z = false;
    float m_linear_stabilise_target_x = 0, m_linear_stabilise_target_y = 0, m_linear_stabilise_target_z = 0;
    float m_linear_stabilise_reduction_x = 1, m_linear_stabilise_reduction_y = 1, m_linear_stabilise_reduction_z = 1;

    // Turn toward target angles; full beyond the reduction in degrees.
    bool m_angular_stabilise = false;
    bool m_angular_stabilise_x = false, m_angular_stabilise_y = false, m_angular_stabilise_z = false;
    float m_angular_stabilise_reduction_x = 360, m_angular_stabilise_reduction_y = 360,
          m_angular_stabilise_reduction_z = 360;

    bool m_update_linear = true, m_update_angular = true;
    bool m_update_linear_up = true, m_update_linear_front = true, m_update_linear_right = true;
    bool m_update_angular_up = true, m_update_angular_front = true, m_update_angular_right = true;
    bool m_linear_front_up = true, m_linear_right_up = true;

    dVector m_update_linear_force{1, 1, 1, 1};
    dVector m_vAngle{0, 0, 0, 0};  // last measured angles + 180
    dVector m_vTargetAngle{90, 180, 180, 0};
    dVector m_vDefaultAngle{90, 180, 180, 0};

    // Working state of one step: zero outside Update.
    dVector m_vLinearFin{0, 0, 0, 0};  // drag
    dVector m_vLinearAccel{0, 0, 0, 0};  // drive
    dVector m_vLinearForward{0, 0, 0, 0};  // input collected since the last Update, world space
    dVector m_vLinearVelocity{0, 0, 0, 0};
    dVector m_vAngularFin{0, 0, 0, 0};
    dVector m_vAngularAccel{0, 0, 0, 0};
    dVector m_vAngularForward{0, 0, 0, 0};
    dVector m_vAngularVelocity{0, 0, 0, 0};

private:
    void MeasureAngles();
    float RightLimitFactor(float v);
    void StabilisePosition();
    void StabiliseAngles();
    void UpdateLinear();
    void UpdateAngular();
};
