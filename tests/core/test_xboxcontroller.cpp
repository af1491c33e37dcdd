// The pad through an SDL virtual game controller, set in SDL's own terms (Y
// down, triggers 0..32767) and read in the pad interface's (Y up, 0..255).
#include <gtest/gtest.h>

#include <cstring>

#include "sys_gamecontroller.h"
#include "core/zav_xboxcontroller.h"

namespace {

using Axis = Sys_TestPadAxis;
using Button = Sys_TestPadButton;

// An axis pushed all the way, and how far each stick moves before it has any strength.
constexpr float kFull = 32767;
// Strength is measured from the edge of the dead zone, not from the centre: it is 0 there and 1 at
// full push. The expected values below therefore come from (value - dead zone) / (kFull - dead
// zone), so a changed dead zone in the pad class must be changed here too.
constexpr float kLeftDeadZone = 7849, kRightDeadZone = 8689;

class Pad : public testing::Test {
protected:
    void SetUp() override {
        // Asked before the virtual pad is attached, because afterwards the answer would be true
        // either way. A skip here still runs TearDown, so the detach there can be called with
        // nothing attached.
        if (pad->IsConnected())
            GTEST_SKIP() << "a real pad is attached; these tests count on a virtual one only";
        ASSERT_TRUE(Sys_AttachVirtualPadForTesting("Virtual Pad"));
        // As at the game's start-up: the pad is found before anything is pressed.
        ASSERT_TRUE(pad->IsConnected());
    }
    void TearDown() override {
        // The controller object goes first, while the device it reads still exists.
        delete pad;
        Sys_DetachVirtualPadForTesting();
    }
    void Stick(Axis x, int xValue, Axis y, int yValue) {
        Sys_SetVirtualPadAxisForTesting(x, xValue);
        Sys_SetVirtualPadAxisForTesting(y, yValue);
    }
    // Built with the fixture, before SetUp runs, so the object exists before the virtual pad does.
    // The second IsConnected in SetUp thus shows that a pad plugged in later is found.
    ZAV_XBOXController* pad = new ZAV_XBOXController(0);
};

// Uses no fixture, so no virtual pad is attached and the object has nothing to read.
TEST(PadAbsent, ReadsAsAllZero) {
    ZAV_XBOXController pad(0);
    if (pad.IsConnected())
        GTEST_SKIP() << "a real pad is attached";
    const ZAV_XBOXControllerState state = pad.GetState();
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.thumbLY, 0);
    EXPECT_EQ(pad.GetAnyInput(), 0);
    // The -1 start values show that the call writes its outputs even without a pad; an untouched
    // angle would fail the check for 0.
    float angle = -1, x = -1, y = -1;
    EXPECT_EQ(pad.GetInputAnalogLeft(angle, x, y), 0.0f);
    EXPECT_EQ(angle, 0.0f);
}

// Each button is held alone and released before the next, since GetAnyInput reports a single code
// and a button left down could hide the one under test. Guide has the code 0, the same answer as
// nothing pressed.
TEST_F(Pad, ButtonsBecomeThePadsBitsAndGuideNone) {
    const struct {
        Button button;
        int code;
    } cases[] = {
        {Button::DpadUp, ZAV_XBOX_INPUT_UP},          {Button::DpadDown, ZAV_XBOX_INPUT_DOWN},
        {Button::DpadLeft, ZAV_XBOX_INPUT_LEFT},      {Button::DpadRight, ZAV_XBOX_INPUT_RIGHT},
        {Button::Start, ZAV_XBOX_INPUT_START},        {Button::Back, ZAV_XBOX_INPUT_BACK},
        {Button::LeftStick, ZAV_XBOX_INPUT_LEFT_STICK}, {Button::RightStick, ZAV_XBOX_INPUT_RIGHT_STICK},
        {Button::LeftShoulder, ZAV_XBOX_INPUT_LEFT_BUMPER}, {Button::RightShoulder, ZAV_XBOX_INPUT_RIGHT_BUMPER},
        {Button::A, ZAV_XBOX_INPUT_A},                {Button::B, ZAV_XBOX_INPUT_B},
        {Button::X, ZAV_XBOX_INPUT_X},                {Button::Y, ZAV_XBOX_INPUT_Y},
        {Button::Guide, 0},
    };
    for (const auto& c : cases) {
        Sys_SetVirtualPadButtonForTesting(c.button, true);
        EXPECT_EQ(pad->GetAnyInput(), c.code) << ZAV_XBOXControllerGetInputName(c.code);
        if (c.code) {
            EXPECT_TRUE(pad->GetInputDigital(c.code));
        }
        Sys_SetVirtualPadButtonForTesting(c.button, false);
    }
    // The guide button must not read as the left trigger.
    Sys_SetVirtualPadButtonForTesting(Button::Guide, true);
    // PadNames gives the left trigger the code 1024, a single bit. A guide press kept under that
    // bit in the button state would show up here as a pulled trigger.
    EXPECT_EQ(pad->GetInput(ZAV_XBOX_INPUT_ANALOG_LEFT_TRIGGRER), 0.0f);
}

TEST_F(Pad, AnyInputIsTheLowestCode) {
    Sys_SetVirtualPadButtonForTesting(Button::A, true);
    // B goes down last and A is still reported, so the order of the presses does not count.
    Sys_SetVirtualPadButtonForTesting(Button::B, true);
    EXPECT_EQ(pad->GetAnyInput(), ZAV_XBOX_INPUT_A);
}

TEST_F(Pad, TriggersScaleTo0To1) {
    Sys_SetVirtualPadAxisForTesting(Axis::TriggerRight, 32767);
    EXPECT_FLOAT_EQ(pad->GetInput(ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER), 1.0f);
    EXPECT_FLOAT_EQ(pad->GetInputAnalogRightTrigger(), 1.0f);
    EXPECT_EQ(pad->GetInput(ZAV_XBOX_INPUT_ANALOG_LEFT_TRIGGRER), 0.0f);
    EXPECT_EQ(pad->GetAnyInput(), ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER);
    Sys_SetVirtualPadAxisForTesting(Axis::TriggerLeft, 16384);
    // 16384 * 255 / 32767 is 127.5, cut down to 127. Rounding, or a plain shift right by 7, would
    // give 128.
    EXPECT_EQ(pad->GetState().leftTrigger, 127);
    Sys_SetVirtualPadAxisForTesting(Axis::TriggerRight, 0);
    EXPECT_EQ(pad->GetInput(ZAV_XBOX_INPUT_ANALOG_RIGHT_TRIGGRER), 0.0f);
}

// Each row pushes one axis and reads one half of it; the half on the other side of the centre
// reads 0. The rows for 3000 and 5000 place the threshold between them, and past it the value is
// the plain share of 32767, not rescaled from the threshold. The tolerance covers -32768, which is
// 1.00003 of kFull.
TEST_F(Pad, HalfAxesWithTheirThreshold) {
    // SDL values; the pad's Y is SDL's Y negated.
    const struct {
        Axis axis;
        int sdlValue;
        int code;
        float expected;
    } cases[] = {
        {Axis::LeftX, 5000, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT, 5000 / kFull},
        {Axis::LeftX, 3000, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_RIGHT, 0.0f},
        {Axis::LeftX, -32768, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_LEFT, 1.0f},
        {Axis::LeftY, -32768, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_UP, 1.0f},
        {Axis::LeftY, -32768, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN, 0.0f},
        {Axis::LeftY, 16384, ZAV_XBOX_INPUT_ANALOG_LEFT_AXIS_DOWN, 16384 / kFull},
        {Axis::RightX, -10000, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_LEFT, 10000 / kFull},
        {Axis::RightY, 32767, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_DOWN, 1.0f},
        {Axis::RightY, -20000, ZAV_XBOX_INPUT_ANALOG_RIGHT_AXIS_UP, 20000 / kFull},
    };
    for (const auto& c : cases) {
        Sys_SetVirtualPadAxisForTesting(c.axis, c.sdlValue);
        EXPECT_NEAR(pad->GetInput(c.code), c.expected, 1e-4) << ZAV_XBOXControllerGetInputName(c.code) << " "
                                                              << c.sdlValue;
        Sys_SetVirtualPadAxisForTesting(c.axis, 0);
    }
}

// Angles run clockwise from up. The position keeps its raw share inside the dead zone, where only
// the strength drops to 0: 5000 still gives x = 0.153. At 16384 x is 0.5, but the strength is 8535
// / 24918 = 0.343.
TEST_F(Pad, StickDirectionPositionAndStrength) {
    const struct {
        int sdlX, sdlY;  // SDL: Y grows downward
        float angle, x, y, strength;
    } cases[] = {
        {0, -32768, 0.0f, 0.0f, 1.0f, 1.0f},         // pushed up
        {32767, 0, 90.0f, 1.0f, 0.0f, 1.0f},         // right
        {0, 32767, 180.0f, 0.0f, -1.0f, 1.0f},       // down
        {-32768, 0, 270.0f, -1.0f, 0.0f, 1.0f},      // left
        {5000, 0, 90.0f, 5000 / kFull, 0.0f, 0.0f},  // inside the dead zone
        {16384, 0, 90.0f, 16384 / kFull, 0.0f, (16384 - kLeftDeadZone) / (kFull - kLeftDeadZone)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sdlX << "," << c.sdlY);
        Stick(Axis::LeftX, c.sdlX, Axis::LeftY, c.sdlY);
        float angle, x, y;
        EXPECT_NEAR(pad->GetInputAnalogLeft(angle, x, y), c.strength, 1e-4);
        // Tight enough that SDL's centred Y must arrive as exactly 0: a single count off at full
        // right would already turn the angle by 0.0017 degrees.
        EXPECT_NEAR(angle, c.angle, 1e-3);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
    }
    // The right stick has the larger dead zone.
    Stick(Axis::LeftX, 0, Axis::LeftY, 0);
    // 8500 lies between the two dead zones, so the left stick's limit would give some strength
    // here and only the right stick's own gives 0.
    Stick(Axis::RightX, 8500, Axis::RightY, 0);
    float angle, x, y;
    EXPECT_EQ(pad->GetInputAnalogRight(angle, x, y), 0.0f);
    Stick(Axis::RightX, 20000, Axis::RightY, 0);
    EXPECT_NEAR(pad->GetInputAnalogRight(angle, x, y), (20000 - kRightDeadZone) / (kFull - kRightDeadZone), 1e-4);
}

// Inputs are clamped to 0..1, then scaled by 65535 with the fraction cut off: 2 becomes 65535, -1
// becomes 0, 0.5 becomes 32767 and 0.25 becomes 16383. Left drives the low motor, right the high
// one.
TEST_F(Pad, VibrationIsClampedAndReachesTheMotors) {
    const struct {
        float left, right;
        uint16_t low, high;
    } cases[] = {{2, -1, 65535, 0}, {0.5f, 0.25f, 32767, 16383}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        pad->SetVibration(c.left, c.right);
        // No row expects 1, so a read that leaves these untouched fails, even in the row of zeros.
        uint16_t low = 1, high = 1;
        Sys_GetVirtualPadRumbleForTesting(low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

// A name belongs to one single bit, up to 8388608 (2 to the 23rd). 3 joins two bits and 0 has
// none, so both get the fallback name.
TEST(PadNames, KnownCodesAndTheRest) {
    EXPECT_STREQ(ZAV_XBOXControllerGetInputName(1), "XINPUT_UP");
    EXPECT_STREQ(ZAV_XBOXControllerGetInputName(1024), "XINPUT_ANALOG_LEFT_TRIGGRER");
    EXPECT_STREQ(ZAV_XBOXControllerGetInputName(8388608), "XINPUT_ANALOG_RIGHT_AXIS_DOWN");
    EXPECT_STREQ(ZAV_XBOXControllerGetInputName(3), "XINPUT_UNKNOWN");
    EXPECT_STREQ(ZAV_XBOXControllerGetInputName(0), "XINPUT_UNKNOWN");
}

}  // namespace
