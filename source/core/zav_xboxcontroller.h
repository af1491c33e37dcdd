// One game pad read as the original pad interface reported it: buttons,
// triggers and stick half-axes become input codes with values 0..1, bindable
// to actions like keys; the sticks also give direction and strength.
#pragma once

#include "sys_gamecontroller.h"

// Input codes: the pad's button bits, then the triggers and the eight stick half-axes.
#define ZAV_XBOX_INPUT_UP 1
#define ZAV_XBOX_INPUT_DOWN 2
#define ZAV_XBOX_INPUT_LEFT 4
#define ZAV_XBOX_INPUT_RIGHT 8
#define ZAV_XBOX_INPUT_START 16
#define ZAV_XBOX_INPUT_BACK 32
#define ZAV_XBOX_INPUT_LEFT_STICK 64
#define ZAV_XBOX_INPUT_RIGHT_STICK 128
#define ZAV_XBOX_INPUT_LEFT_BUMPER 256
#define ZAV_XBOX_INPUT_RIGHT_BUMPER 512
#define ZAV_XBOX_INPUT_ANALOG_LEFT_TRIGGRER 1024
#define ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER 2048
#define ZAV_XBOX_INPUT_A 4096
#define ZAV_XBOX_INPUT_B 8192
#define ZAV_XBOX_INPUT_X 16384
#define ZAV_XBOX_INPUT_Y 32768
#define ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_LEFT 65536
#define ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT 131072
#define ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_UP 262144
#define ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN 524288
#define ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_LEFT 1048576
#define ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_RIGHT 2097152
#define ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_UP 4194304
#define ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_DOWN 8388608

// The pad's state: packet number, button mask, triggers 0..255, sticks with Y up.
using ZAV_XBOXControllerState = Sys_PadState;

class ZAV_XBOXController {
public:
    explicit ZAV_XBOXController(int number);  // reads nothing yet
    ~ZAV_XBOXController();
    ZAV_XBOXController(const ZAV_XBOXController&) = delete;
    ZAV_XBOXController& operator=(const ZAV_XBOXController&) = delete;

    // Every query reads the pad afresh; a pad that is not there reads as all zero.
    ZAV_XBOXControllerState GetState();
    bool IsConnected();
    bool GetInputDigital(int mask);
    float GetInputAnalogLeftTrigger();
    float GetInputAnalogRightTrigger();
    // Angle clockwise from up in degrees (0..360), x and y in -1..1, and the
    // strength beyond the stick's dead zone, 0..1.
    float GetInputAnalogLeft(float& angle, float& x, float& y);
    float GetInputAnalogRight(float& angle, float& x, float& y);
    float GetInput(int code);
    int GetAnyInput();  // the lowest active code, 0 when none
    // Motor speeds 0..1 each, left the low-frequency motor.
    void SetVibration(float left, float right);

    ZAV_XBOXControllerState m_controller_state;
    int m_controller_num;

private:
    float Stick(int16_t sx, int16_t sy, float deadZone, float& angle, float& x, float& y);
};

const char* ZAV_XBOXControllerGetInputName(int code);
