/*
 * Turns the raw state of one numbered game pad into strengths the game can use: 0..1 for triggers,
 * half-axes and sticks, plus a compass-like angle for the sticks. Each query polls the pad again
 * through GetState, so two calls may see different moments. GetInput gives any button, trigger or
 * half-axis by its code, and GetAnyInput tries the codes in turn to find one in use. Vibration
 * goes the other way, from 0..1 to the pad's motor speeds.
 */
#include <cmath>

#include "core/zav_xboxcontroller.h"

namespace {

// A half-axis counts beyond 12 % of full deflection.
const float kHalfAxisThreshold = 3932.0398f;
// The largest int16_t. The smallest is -32768, which divides to slightly more than 1 in size,
// hence the caps where it is used.
const float kFull = 32767.0f;
// Dead zones of the sticks' strength, and what is left of the range beyond them.
const float kLeftDeadZone = 7849.0f;
const float kRightDeadZone = 8689.0f;
const float kDegreesPerRadian = 1.0f / 0.017453292f;

float Clamp(float value, float low, float high) { return value < low ? low : value > high ? high : value; }

// The strength is not rescaled past the threshold: it jumps from 0 to about 0.12 there. -16384
// gives about 0.5 and -32768 is capped to 1.
float BelowZero(int16_t value) { return value < -kHalfAxisThreshold ? std::fmin(std::fabs(value) / kFull, 1.0f) : 0.0f; }
float AboveZero(int16_t value) { return value > kHalfAxisThreshold ? std::fmin(value / kFull, 1.0f) : 0.0f; }

// A code without a row here is named "XINPUT_UNKNOWN". A new code that is not a button also needs
// a case in GetInput, and one above the last code needs GetAnyInput's limit raised.
const struct {
    int code;
    const char* name;
} kInputNames[] = {
    {ZAV_XBOX_INPUT_UP, "XINPUT_UP"},
    {ZAV_XBOX_INPUT_DOWN, "XINPUT_DOWN"},
    {ZAV_XBOX_INPUT_LEFT, "XINPUT_LEFT"},
    {ZAV_XBOX_INPUT_RIGHT, "XINPUT_RIGHT"},
    {ZAV_XBOX_INPUT_START, "XINPUT_START"},
    {ZAV_XBOX_INPUT_BACK, "XINPUT_BACK"},
    {ZAV_XBOX_INPUT_LEFT_STICK, "XINPUT_LEFT_STICK"},
    {ZAV_XBOX_INPUT_RIGHT_STICK, "XINPUT_RIGHT_STICK"},
    {ZAV_XBOX_INPUT_LEFT_BUMPER, "XINPUT_LEFT_BUMPER"},
    {ZAV_XBOX_INPUT_RIGHT_BUMPER, "XINPUT_RIGHT_BUMPER"},
    {ZAV_XBOX_INPUT_ANALOG_LEFT_TRIGGRER, "XINPUT_ANALOG_LEFT_TRIGGRER"},
    {ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER, "XINPUT_ANALOG_RIGHT_TRIGGRER"},
    {ZAV_XBOX_INPUT_A, "XINPUT_A"},
    {ZAV_XBOX_INPUT_B, "XINPUT_B"},
    {ZAV_XBOX_INPUT_X, "XINPUT_X"},
    {ZAV_XBOX_INPUT_Y, "XINPUT_Y"},
    {ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_LEFT, "XINPUT_ANALOG_LEFT_AXIS_LEFT"},
    {ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT, "XINPUT_ANALOG_LEFT_AXIS_RIGHT"},
    {ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_UP, "XINPUT_ANALOG_LEFT_AXIS_UP"},
    {ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN, "XINPUT_ANALOG_LEFT_AXIS_DOWN"},
    {ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_LEFT, "XINPUT_ANALOG_RIGHT_AXIS_LEFT"},
    {ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_RIGHT, "XINPUT_ANALOG_RIGHT_AXIS_RIGHT"},
    {ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_UP, "XINPUT_ANALOG_RIGHT_AXIS_UP"},
    {ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_DOWN, "XINPUT_ANALOG_RIGHT_AXIS_DOWN"},
};

}  // namespace

ZAV_XBOXController::ZAV_XBOXController(int number) : m_controller_state(), m_controller_num(number) {}

ZAV_XBOXController::~ZAV_XBOXController() { Sys_PadClose(m_controller_num); }

// The state is cleared first, so nothing of the previous poll survives a read that fills nothing
// in. The read's success is not passed on; IsConnected reports that.
ZAV_XBOXControllerState ZAV_XBOXController::GetState() {
    m_controller_state = ZAV_XBOXControllerState();
    Sys_PadGetState(m_controller_num, m_controller_state);
    return m_controller_state;
}

bool ZAV_XBOXController::IsConnected() {
    m_controller_state = ZAV_XBOXControllerState();
    return Sys_PadGetState(m_controller_num, m_controller_state);
}

// With several bits in the mask, one held button is enough.
bool ZAV_XBOXController::GetInputDigital(int mask) { return (GetState().buttons & mask) != 0; }

// The trigger has no dead zone: a raw 51 gives 0.2 and 255 gives 1.
float ZAV_XBOXController::GetInputAnalogLeftTrigger() { return GetState().leftTrigger / 255.0f; }

float ZAV_XBOXController::GetInputAnalogRightTrigger() { return GetState().rightTrigger / 255.0f; }

// The dead zone affects only the returned strength; angle, x and y are set even for a stick at
// rest.
float ZAV_XBOXController::Stick(int16_t sx, int16_t sy, float deadZone, float& angle, float& x, float& y) {
    const float fx = sx, fy = sy;
    // Gives degrees clockwise from up. Up makes atan2 180, so 0; right makes 90, so 90; down makes
    // 0, so 180; left makes -90, so 270.
    angle = std::fabs(std::atan2(fx, -fy) * kDegreesPerRadian - 180.0f);
    x = Clamp(fx / kFull, -1.0f, 1.0f);
    y = Clamp(fy / kFull, -1.0f, 1.0f);
    const float magnitude = std::sqrt(fx * fx + fy * fy);
    if (magnitude <= deadZone)
        return 0.0f;
    // Strength starts from 0 at the edge of the dead zone instead of jumping. On the left stick a
    // magnitude of 20308 gives (20308 - 7849) / 24918 = 0.5. The cap is needed because a diagonal
    // can be longer than one full axis.
    return (std::fmin(magnitude, kFull) - deadZone) / (kFull - deadZone);
}

float ZAV_XBOXController::GetInputAnalogLeft(float& angle, float& x, float& y) {
    // One poll supplies both axes, so they belong to the same moment.
    const ZAV_XBOXControllerState s = GetState();
    return Stick(s.thumbLX, s.thumbLY, kLeftDeadZone, angle, x, y);
}

float ZAV_XBOXController::GetInputAnalogRight(float& angle, float& x, float& y) {
    const ZAV_XBOXControllerState s = GetState();
    return Stick(s.thumbRX, s.thumbRY, kRightDeadZone, angle, x, y);
}

float ZAV_XBOXController::GetInput(int code) {
    const ZAV_XBOXControllerState s = GetState();
    // The button mask never holds the trigger bits 1024 and 2048.
    if (s.buttons & code)
        return 1.0f;
    // Half-axes look at one axis each, with their own threshold rather than Stick's round dead
    // zone. Positive Y is up, as in Stick's angle. An unknown code gives 0.
    switch (code) {
    case ZAV_XBOX_INPUT_ANALOG_LEFT_TRIGGRER: return s.leftTrigger / 255.0f;
    case ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER: return s.rightTrigger / 255.0f;
    case ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_LEFT: return BelowZero(s.thumbLX);
    case ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT: return AboveZero(s.thumbLX);
    case ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_UP: return AboveZero(s.thumbLY);
    case ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN: return BelowZero(s.thumbLY);
    case ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_LEFT: return BelowZero(s.thumbRX);
    case ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_RIGHT: return AboveZero(s.thumbRX);
    case ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_UP: return AboveZero(s.thumbRY);
    case ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_DOWN: return BelowZero(s.thumbRY);
    }
    return 0.0f;
}

// Codes are single bits, so doubling visits them in ascending order and the lowest one in use
// wins. Each step polls the pad anew. A trigger counts from its first raw step, a half-axis only
// beyond its threshold.
int ZAV_XBOXController::GetAnyInput() {
    for (int code = 1; code <= ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_DOWN; code <<= 1)
        if (GetInput(code) > 0.0f)
            return code;
    return 0;
}

void ZAV_XBOXController::SetVibration(float left, float right) {
    // Clamped before the cast, since converting a float outside the range of uint16_t is
    // undefined. 0.5 gives 32767, the fraction being cut off.
    const uint16_t leftSpeed = static_cast<uint16_t>(Clamp(left, 0.0f, 1.0f) * 65535);
    const uint16_t rightSpeed = static_cast<uint16_t>(Clamp(right, 0.0f, 1.0f) * 65535);
    Sys_PadSetVibration(m_controller_num, leftSpeed, rightSpeed);
}

// Never returns null, so the result can be printed directly.
const char* ZAV_XBOXControllerGetInputName(int code) {
    for (const auto& entry : kInputNames)
        if (entry.code == code)
            return entry.name;
    return "XINPUT_UNKNOWN";
}
