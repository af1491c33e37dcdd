// Steering a rigid body by forces and torques: the tuning read from a
// "_phy.ini" file, and the control object that turns a frame's inputs into a
// drive and a drag.
#pragma once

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
