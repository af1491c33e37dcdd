// Joysticks through SDL's virtual devices: codes, dead zones, names.
#include <gtest/gtest.h>

#include <string>

#include "sys_joystick.h"
#include "core/zav_joypad.h"

namespace {

// Raw positions are SDL's axis value + 32768.
int SdlAxis(int raw) { return raw - 32768; }

// Each test attaches its own virtual sticks first and then calls ZAV_JoypadInit itself, because
// that call returns the number of devices it found. Pads attached later would be absent from the
// count the tests assert.
class Joypads : public testing::Test {
protected:
    void SetUp() override {
        // No virtual stick exists yet here, so a positive count means hardware, which would shift
        // the pad numbers and totals the tests expect. GTEST_SKIP returns from SetUp at once;
        // TearDown still runs and does the freeing.
        if (ZAV_JoypadInit() > 0)
            GTEST_SKIP() << "a real joystick is attached; these tests count on virtual ones only";
        ZAV_JoypadFree();
    }
    void TearDown() override {
        ZAV_JoypadFree();
        // A virtual stick left attached would be counted by the next test's SetUp and make it skip
        // as if it were real hardware.
        Sys_DetachVirtualJoysticksForTesting();
    }
    // Sets a value and reads it in, as the game's frame does.
    void Update() { ZAV_JoypadUpdate(); }
};

TEST_F(Joypads, NoneAttachedReadsAsNothing) {
    EXPECT_EQ(ZAV_JoypadInit(), 0);
    // ZAV_JoypadWarning answers true for a pad number that cannot be used, so with no devices even
    // pad 0 is refused.
    EXPECT_TRUE(ZAV_JoypadWarning(0));
    EXPECT_EQ(ZAV_JoypadName(0), nullptr);
    EXPECT_EQ(ZAV_GetJoypadEvent(0, 1), 0.0f);
    EXPECT_EQ(ZAV_GetJoypadAnalog(0, 0), 0);
    EXPECT_EQ(GetAnyInput(0), 0);
    // Nothing is asserted after this call: the test is that a frame without devices gets through
    // it.
    ZAV_JoypadUpdate();
}

TEST_F(Joypads, HalfAxesAroundTheDeadZone) {
    const int stick = Sys_AttachVirtualJoystickForTesting("Flight Stick", 2, 4);
    ASSERT_GE(stick, 0);
    ASSERT_EQ(ZAV_JoypadInit(), 1);
    // Each axis feeds two codes, one per direction, and at most one is above zero. Raw 40000 gives
    // 40000 / 32767 - 1, about 0.22, on code 34 and 0 on code 33. Raw 30000 would give about 0.08
    // on code 33, but the dead zone turns it into 0.
    const struct {
        int raw;
        float below, above;  // codes 33 and 34 (X left, X right)
    } cases[] = {
        {0, 1.0f, 0.0f},                      // full left
        {32767, 0.0f, 0.0f},                  // centre
        {32768, 0.0f, 0.0f},                  // SDL's centre
        {30000, 0.0f, 0.0f},                  // inside the dead zone
        {28000, 1 - 28000 / 32767.0f, 0.0f},  // just outside it: the value jumps to about 0.12 and more
        {65535, 0.0f, 1.0f},                  // full right
        {40000, 0.0f, 40000 / 32767.0f - 1},
    };
    for (const auto& c : cases) {
        Sys_SetVirtualJoystickAxisForTesting(stick, 0, SdlAxis(c.raw));
        Update();
        // The tolerance is needed at the far end: 65535 / 32767 - 1 is about 1.00003, not exactly
        // 1.
        EXPECT_NEAR(ZAV_GetJoypadEvent(0, 33), c.below, 1e-4) << c.raw;
        EXPECT_NEAR(ZAV_GetJoypadEvent(0, 34), c.above, 1e-4) << c.raw;
        // The analog reading skips the dead zone: raw 30000 comes back as 30000 although both
        // half-axis codes read 0.
        EXPECT_EQ(ZAV_GetJoypadAnalog(0, 0), c.raw);
    }
    // Y keeps SDL's direction: pulled toward the player is down, code 36.
    Sys_SetVirtualJoystickAxisForTesting(stick, 1, 32767);
    Update();
    EXPECT_EQ(ZAV_GetJoypadEvent(0, 35), 0.0f);
    EXPECT_NEAR(ZAV_GetJoypadEvent(0, 36), 1.0f, 1e-4);
    // Axes the device lacks stay 0.
    EXPECT_EQ(ZAV_GetJoypadEvent(0, 37), 0.0f);
    // Axis n owns codes 33 + 2n and 34 + 2n, so code 37 and analog 2 both mean the third axis,
    // which this two-axis stick does not have.
    EXPECT_EQ(ZAV_GetJoypadAnalog(0, 2), 0);
}

TEST_F(Joypads, ButtonsAndTheLowestActiveCode) {
    const int stick = Sys_AttachVirtualJoystickForTesting("Pad", 2, 4);
    ASSERT_GE(stick, 0);
    ASSERT_EQ(ZAV_JoypadInit(), 1);
    Sys_SetVirtualJoystickButtonForTesting(stick, 2, true);  // button 3
    Sys_SetVirtualJoystickAxisForTesting(stick, 0, 32767);   // X fully right
    Update();
    EXPECT_EQ(ZAV_GetJoypadEvent(0, 3), 1.0f);
    // Code 3 and code 34 are both active now, and the lower one is returned.
    EXPECT_EQ(GetAnyInput(0), 3);
    // The pad has four buttons, so button codes from 5 up have nothing behind them.
    for (int code = 5; code <= 32; ++code)
        EXPECT_EQ(ZAV_GetJoypadEvent(0, code), 0.0f) << code;
    Sys_SetVirtualJoystickButtonForTesting(stick, 2, false);
    Update();
    EXPECT_EQ(GetAnyInput(0), 34);
    // Code 57 is the first past the last half axis, 56; codes outside the range read as 0.
    EXPECT_EQ(ZAV_GetJoypadEvent(0, 57), 0.0f);
    EXPECT_EQ(ZAV_GetJoypadEvent(0, -1), 0.0f);
}

// Pad numbers start at 0 and follow the order of attachment here.
TEST_F(Joypads, SecondDeviceIsPadOneAndFreeingForgetsThem) {
    ASSERT_GE(Sys_AttachVirtualJoystickForTesting("First Stick", 2, 2), 0);
    const int second = Sys_AttachVirtualJoystickForTesting("Second Stick", 2, 2);
    ASSERT_GE(second, 0);
    ASSERT_EQ(ZAV_JoypadInit(), 2);
    EXPECT_STREQ(ZAV_JoypadName(0), "First Stick");
    EXPECT_STREQ(ZAV_JoypadName(1), "Second Stick");
    EXPECT_TRUE(ZAV_JoypadWarning(ZAV_numjoypads));
    EXPECT_TRUE(ZAV_JoypadWarning(-1));
    Sys_SetVirtualJoystickButtonForTesting(second, 0, true);
    Update();
    EXPECT_EQ(ZAV_GetJoypadEvent(1, 1), 1.0f);
    EXPECT_EQ(ZAV_GetJoypadEvent(0, 1), 0.0f);

    // Both devices are still attached at this point, so the warnings and the zero below come from
    // the joypad side having dropped them.
    ZAV_JoypadFree();
    EXPECT_TRUE(ZAV_JoypadWarning(0));
    EXPECT_TRUE(ZAV_JoypadWarning(1));
    EXPECT_EQ(ZAV_GetJoypadEvent(1, 1), 0.0f);
}

// Code 0 is inside the table but has no name, hence "?", while codes outside it give null. Analog
// names count from code 33, so 56 is number 24.
TEST(JoypadNames, ButtonsAnalogsAndTheEnds) {
    const struct {
        short code;
        const char* name;
    } cases[] = {{0, "?"}, {1, "Button 1"}, {32, "Button 32"}, {33, "Analog 1"}, {56, "Analog 24"},
                 {57, nullptr}, {58, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        const char* name = ZAV_GetJoypadKeyName(c.code);
        if (c.name) {
            EXPECT_STREQ(name, c.name) << c.code;
        } else {
            EXPECT_EQ(name, nullptr) << c.code;
        }
    }
}

}  // namespace
