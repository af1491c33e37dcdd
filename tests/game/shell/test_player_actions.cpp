// The player actions over SDL's virtual joystick and pad, with keys pressed
// through the platform's injected key events. No window: the test starts the
// actions (which starts SDL's events), marks the window active so that keys
// reach the key arrays, and pumps by itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_joypad.h"
#include "core/zav_keyboard.h"
#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"
#include "menus/menus.h"
#include "shell/input.h"
#include "sys_gamecontroller.h"
#include "sys_input.h"
#include "sys_joystick.h"

namespace {

using PadButton = Sys_TestPadButton;
using PadAxis = Sys_TestPadAxis;

const char* const kStickName = "Flight Stick";

enum class Devices { None, Joystick, Pad, JoystickAndPad };

// Each test calls StartUp with the devices it wants and TearDown shuts everything down again, so a
// test that needs a second set of devices calls ShutDown itself in between. The state lives in
// globals such as g_player_input and steeringtype, which is why steeringtype goes back to 0 on
// both sides of a test.
class PlayerActions : public testing::Test {
protected:
    // A skip here leaves the test body out, but GoogleTest still runs TearDown, so ShutDown must
    // cope with a fixture that never went through StartUp: nothing is held and stick is -1.
    void SetUp() override {
        ZAV_XBOXController probe(0);
        if (probe.IsConnected())
            GTEST_SKIP() << "a real pad is attached; these tests count on virtual devices only";
        // The answer is kept in a bool so that the joystick system is closed again on both paths
        // before StartUp opens it with the virtual devices.
        const bool realJoystick = ZAV_JoypadInit() > 0;
        ZAV_JoypadFree();
        if (realJoystick)
            GTEST_SKIP() << "a real joystick is attached; these tests count on virtual devices only";
        steeringtype = 0;
    }
    void TearDown() override {
        ShutDown();
        steeringtype = 0;
    }

    // The game sees only the devices that were there at start-up. The plain
    // joystick attaches first, so that it is joystick 0, the one the game reads.
    void StartUp(Devices devices) {
        if (devices == Devices::Joystick || devices == Devices::JoystickAndPad) {
            stick = Sys_AttachVirtualJoystickForTesting(kStickName, 3, 16);
            ASSERT_GE(stick, 0);
        }
        if (devices == Devices::Pad || devices == Devices::JoystickAndPad)
            ASSERT_TRUE(Sys_AttachVirtualPadForTesting("Virtual Pad"));
        PlayerInputInit();
        if (stick >= 0)
            ASSERT_STREQ(ZAV_JoypadName(0), kStickName);
        // Key messages reach the key arrays only while the window is active.
        ZAV_WIN_STATUS = true;
    }
    // Keys come up first, while the actions still exist and the window is still active, because
    // Key injects an event and then runs PlayerInputUpdate. The loop walks a copy, since Key
    // erases each code from held and would pull the element out from under the iterator.
    void ShutDown() {
        for (int vk : std::set<int>(held))
            Key(vk, false);
        PlayerInputFree();
        Sys_DetachVirtualPadForTesting();
        Sys_DetachVirtualJoysticksForTesting();
        stick = -1;
        ZAV_WIN_STATUS = false;
    }

    // Presses or lets go of a key and runs a frame's pump.
    void Key(int vk, bool down) {
        ASSERT_TRUE(Sys_InjectKeyForTesting(vk, down)) << vk;
        if (down)
            held.insert(vk);
        else
            held.erase(vk);
        PlayerInputUpdate();
    }
    // Buttons count from 1 in the game's codes and from 0 on the virtual device, so button 4 here
    // is the device's button 3.
    void JoystickButton(int button, bool down) { Sys_SetVirtualJoystickButtonForTesting(stick, button - 1, down); }

    static float Action(int action) { return g_player_input->GetState(action); }
    // Gathers every action with a strength above 0, so that comparing the set catches an action
    // that wrongly fires as well as one that stays silent.
    static std::set<int> ActiveActions() {
        std::set<int> active;
        for (int action = 0; action < MAX_KEY; ++action)
            if (Action(action) > 0)
                active.insert(action);
        return active;
    }
    // The code of action n stands at position n, so one comparison covers a whole slot.
    static std::vector<int> Codes(int slot) {
        std::vector<int> codes;
        for (int action = 0; action < MAX_KEY; ++action)
            codes.push_back(g_player_input->GetIndex(action, slot));
        return codes;
    }

    int stick = -1;
    std::set<int> held;
};

// ZAVK_w must raise two actions at once and ZAVK_q, which is bound to nothing, none. The check
// after letting go keeps one case from leaking into the next.
TEST_F(PlayerActions, AKeyActsForEveryActionBoundToIt) {
    StartUp(Devices::None);
    const struct {
        int vk;
        std::set<int> actions;
    } cases[] = {
        {ZAVK_w, {KEY_COLLECTIVE_RAISE, KEY_FORWARD}},
        {ZAVK_SPACE, {KEY_FLY_PRECISION, KEY_JUMP}},
        {ZAVK_UP, {KEY_CYCLIC_FORWARD}},
        {ZAVK_g, {KEY_ROPE}},
        {ZAVK_LSHIFT, {KEY_RUN}},
        {ZAVK_BACKQUOTE, {KEY_SEARCHLIGHT}},
        {ZAVK_KP6, {KEY_ROTATE_RIGHT}},
        {ZAVK_q, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ZAV_GetKeyboardKeyName(c.vk));
        Key(c.vk, true);
        EXPECT_EQ(ActiveActions(), c.actions);
        Key(c.vk, false);
        EXPECT_EQ(ActiveActions(), std::set<int>());
    }
}

TEST_F(PlayerActions, WithoutPadOrJoystickOnlyTheKeyboardSteers) {
    StartUp(Devices::None);
    EXPECT_EQ(g_xbox_controler, nullptr);
    EXPECT_FALSE(czyjoypad);
    EXPECT_TRUE(g_player_input->GetStateEnabled(INPUT_STATE_KEYBOARD));
    EXPECT_FALSE(g_player_input->GetStateEnabled(INPUT_STATE_JOYPAD));
    EXPECT_FALSE(g_player_input->GetStateEnabled(INPUT_STATE_XBOXCONTROLLER));
}

TEST_F(PlayerActions, APadAtStartUpShutsTheJoystickOutAndSteersBesideTheKeyboard) {
    StartUp(Devices::JoystickAndPad);
    ASSERT_NE(g_xbox_controler, nullptr);
    EXPECT_TRUE(czyjoypad);
    EXPECT_TRUE(g_player_input->GetStateEnabled(INPUT_STATE_KEYBOARD));
    EXPECT_FALSE(g_player_input->GetStateEnabled(INPUT_STATE_JOYPAD));
    EXPECT_TRUE(g_player_input->GetStateEnabled(INPUT_STATE_XBOXCONTROLLER));

    // 32767 is the axis's far end and reads as 1. No PlayerInputUpdate is needed between setting
    // the pad and asking for the action, unlike with the joystick, whose values change only when
    // it is polled.
    Sys_SetVirtualPadAxisForTesting(PadAxis::TriggerRight, 32767);
    EXPECT_FLOAT_EQ(Action(KEY_COLLECTIVE_RAISE), 1);
    Sys_SetVirtualPadAxisForTesting(PadAxis::TriggerRight, 0);
    EXPECT_EQ(Action(KEY_COLLECTIVE_RAISE), 0);
    Key(ZAVK_s, true);
    EXPECT_FLOAT_EQ(Action(KEY_COLLECTIVE_LOWER), 1);
    Key(ZAVK_s, false);

    // The joystick's button 1 (the rope's and the jump's) is down and read in,
    // yet acts for nothing.
    JoystickButton(1, true);
    // With steeringtype 0 PlayerInputUpdate would not poll the joystick, so the test polls it
    // directly. The assertion after it matters: without a button that is really read as down, the
    // two zeros below would prove nothing.
    ZAV_JoypadUpdate();
    ASSERT_EQ(ZAV_GetJoypadEvent(0, 1), 1.0f);
    EXPECT_EQ(Action(KEY_ROPE), 0);
    EXPECT_EQ(Action(KEY_JUMP), 0);
}

// A steeringtype of 0 picks the keyboard even beside a pad. With 1 the pad comes before the
// joystick, and with neither attached there is no name and a rebinding goes nowhere.
TEST_F(PlayerActions, TheActiveDeviceDecidesWhatTheKeyPagesSeeAndChange) {
    const struct {
        const char* what;
        Devices devices;
        int steering;
        const char* ropeName;  // null: no device to name
        int changedSlot;       // -1: nothing changes
    } cases[] = {
        {"keyboard steering", Devices::None, 0, "G", INPUT_STATE_KEYBOARD},
        {"keyboard steering beside a pad", Devices::Pad, 0, "G", INPUT_STATE_KEYBOARD},
        {"pad steering without devices", Devices::None, 1, nullptr, -1},
        {"pad steering with a joystick", Devices::Joystick, 1, "Button 1", INPUT_STATE_JOYPAD},
        {"pad steering with a pad", Devices::Pad, 1, "XINPUT_DOWN", INPUT_STATE_XBOXCONTROLLER},
        {"pad steering with both", Devices::JoystickAndPad, 1, "XINPUT_DOWN", INPUT_STATE_XBOXCONTROLLER},
    };
    const int kNewCode = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartUp(c.devices);
        steeringtype = c.steering;
        const char* name = PlayerInputGetInputName(KEY_ROPE);
        // A std::string cannot be built from a null pointer, so a null name on either side is
        // turned into the text "(null)" first.
        EXPECT_EQ(name ? std::string(name) : "(null)", c.ropeName ? std::string(c.ropeName) : "(null)");

        std::vector<int> before[INPUT_STATE_MAX];
        for (int slot = 0; slot < INPUT_STATE_MAX; ++slot)
            before[slot] = Codes(slot);
        PlayerInputSetInputIndex(KEY_ROPE, kNewCode);
        for (int slot = 0; slot < INPUT_STATE_MAX; ++slot) {
            // Whole slots are compared, so a change to another action or another device fails too.
            // For pad steering with a joystick only the rope's entry in the joystick slot becomes
            // 5.
            std::vector<int> expected = before[slot];
            if (slot == c.changedSlot)
                expected[KEY_ROPE] = kNewCode;
            EXPECT_EQ(Codes(slot), expected) << "slot " << slot;
        }
        PlayerInputResetToDefault();
        for (int slot = 0; slot < INPUT_STATE_MAX; ++slot)
            EXPECT_EQ(Codes(slot), before[slot]) << "slot " << slot << " after the reset";
        ShutDown();
    }
}

TEST_F(PlayerActions, RebindingTheRopeOnThePadLeavesTheKeyboardsG) {
    StartUp(Devices::Pad);
    steeringtype = 1;
    PlayerInputSetInputIndex(KEY_ROPE, ZAV_XBOX_INPUT_A);
    EXPECT_EQ(g_player_input->GetIndex(KEY_ROPE, INPUT_STATE_XBOXCONTROLLER), ZAV_XBOX_INPUT_A);
    EXPECT_EQ(g_player_input->GetIndex(KEY_ROPE, INPUT_STATE_KEYBOARD), ZAVK_g);
    EXPECT_EQ(g_player_input->GetIndex(KEY_ROPE, INPUT_STATE_JOYPAD), 1);

    Key(ZAVK_g, true);
    EXPECT_FLOAT_EQ(Action(KEY_ROPE), 1);
    Key(ZAVK_g, false);
    Sys_SetVirtualPadButtonForTesting(PadButton::A, true);
    EXPECT_FLOAT_EQ(Action(KEY_ROPE), 1);
    Sys_SetVirtualPadButtonForTesting(PadButton::A, false);
    Sys_SetVirtualPadButtonForTesting(PadButton::DpadDown, true);  // the old binding
    EXPECT_EQ(Action(KEY_ROPE), 0);
}

TEST_F(PlayerActions, HelpAndHudHaveNoPadBindingAndNameItUnknown) {
    StartUp(Devices::Pad);
    steeringtype = 1;
    for (int action : {KEY_HELP, KEY_HUD_DISPLAY}) {
        EXPECT_EQ(g_player_input->GetIndex(action, INPUT_STATE_XBOXCONTROLLER), 0) << action;
        EXPECT_STREQ(PlayerInputGetInputName(action), "XINPUT_UNKNOWN") << action;
    }
    EXPECT_STREQ(PlayerInputGetInputName(KEY_COLLECTIVE_RAISE), "XINPUT_ANALOG_RIGHT_TRIGGRER");
}

TEST_F(PlayerActions, ResetWithKeyboardSteeringRestoresAllKeysAndLeavesThePads) {
    StartUp(Devices::JoystickAndPad);
    const std::vector<int> keyboard = Codes(INPUT_STATE_KEYBOARD);
    // Every slot is filled with 1 for action 0, 2 for action 1 and so on. The keyboard's defaults
    // are copied before this and the other two slots after it, because the reset must bring back
    // the former and leave the latter as filled.
    for (int action = 0; action < MAX_KEY; ++action)
        for (int slot = 0; slot < INPUT_STATE_MAX; ++slot)
            g_player_input->SetIndex(action, slot, 1 + action);
    const std::vector<int> joystick = Codes(INPUT_STATE_JOYPAD), pad = Codes(INPUT_STATE_XBOXCONTROLLER);
    PlayerInputResetToDefault();
    EXPECT_EQ(Codes(INPUT_STATE_KEYBOARD), keyboard);
    EXPECT_EQ(Codes(INPUT_STATE_JOYPAD), joystick);
    EXPECT_EQ(Codes(INPUT_STATE_XBOXCONTROLLER), pad);
}

TEST_F(PlayerActions, JoystickAxesSteerAndArePolledOnlyWhileTheJoystickSteers) {
    StartUp(Devices::Joystick);
    EXPECT_TRUE(czyjoypad);
    EXPECT_TRUE(g_player_input->GetStateEnabled(INPUT_STATE_JOYPAD));
    steeringtype = 1;
    // Z pulled to its low end is Analog 5, the collective.
    Sys_SetVirtualJoystickAxisForTesting(stick, 2, -32768);
    PlayerInputUpdate();
    EXPECT_NEAR(Action(KEY_COLLECTIVE_RAISE), 1, 1e-4);
    EXPECT_EQ(Action(KEY_COLLECTIVE_LOWER), 0);
    Sys_SetVirtualJoystickAxisForTesting(stick, 2, 0);
    PlayerInputUpdate();
    EXPECT_EQ(Action(KEY_COLLECTIVE_RAISE), 0);

    // With keyboard steering the joystick keeps what it last read.
    steeringtype = 0;
    // The press goes unseen while steeringtype is 0, shows at the first update after it turns 1,
    // and the release, made under 0 again, leaves the action at 1.
    JoystickButton(1, true);
    PlayerInputUpdate();
    EXPECT_EQ(Action(KEY_ROPE), 0);
    steeringtype = 1;
    PlayerInputUpdate();
    EXPECT_FLOAT_EQ(Action(KEY_ROPE), 1);
    steeringtype = 0;
    JoystickButton(1, false);
    PlayerInputUpdate();
    EXPECT_FLOAT_EQ(Action(KEY_ROPE), 1);
}

TEST_F(PlayerActions, TheInputToBindComesFromTheActiveDevice) {
    StartUp(Devices::Joystick);
    EXPECT_EQ(PlayerInputGetInputIndex(), 0);
    Key(ZAVK_g, true);
    EXPECT_EQ(PlayerInputGetInputIndex(), ZAVK_g);
    Key(ZAVK_g, false);

    steeringtype = 1;
    Sys_SetVirtualJoystickAxisForTesting(stick, 0, -32768);  // X to the left: Analog 1
    // Button 4 and Analog 1, which is code 33, are now held together: the lower code 4 wins, and
    // 33 comes out once the button is let go.
    JoystickButton(4, true);
    PlayerInputUpdate();
    EXPECT_EQ(PlayerInputGetInputIndex(), 4) << "the lowest code held";
    JoystickButton(4, false);
    PlayerInputUpdate();
    EXPECT_EQ(PlayerInputGetInputIndex(), 33);
    ShutDown();

    StartUp(Devices::Pad);
    steeringtype = 1;
    Key(ZAVK_g, true);
    EXPECT_EQ(PlayerInputGetInputIndex(), 0) << "the keyboard is not the active device";
    Sys_SetVirtualPadButtonForTesting(PadButton::B, true);
    Sys_SetVirtualPadButtonForTesting(PadButton::Y, true);
    EXPECT_EQ(PlayerInputGetInputIndex(), ZAV_XBOX_INPUT_B);
}

// The pad answers here although steeringtype is still 0, so this reader does not follow the active
// device. The joystick half sets steeringtype to 1 because PlayerInputUpdate would otherwise not
// poll the button.
TEST_F(PlayerActions, AnyInputAsksThePadThenTheJoystickThenTheKeyboard) {
    StartUp(Devices::Pad);
    EXPECT_EQ(PlayerInputGetAnyInput(), 0);
    Key(ZAVK_e, true);
    EXPECT_EQ(PlayerInputGetAnyInput(), ZAVK_e);
    Sys_SetVirtualPadButtonForTesting(PadButton::Start, true);
    EXPECT_EQ(PlayerInputGetAnyInput(), ZAV_XBOX_INPUT_START);
    ShutDown();

    StartUp(Devices::Joystick);
    steeringtype = 1;
    Key(ZAVK_e, true);
    EXPECT_EQ(PlayerInputGetAnyInput(), ZAVK_e);
    JoystickButton(7, true);
    PlayerInputUpdate();
    EXPECT_EQ(PlayerInputGetAnyInput(), 7);
}

TEST_F(PlayerActions, ReadersAnswerNothingForCodesOutsideTheirDevice) {
    StartUp(Devices::Joystick);
    steeringtype = 1;
    // Button 1 must be down for the wrapped codes to mean something: 65537 and -65535 both have 1
    // in their low 16 bits, so a reader that cut the code to a short would report the pressed
    // button.
    JoystickButton(1, true);
    PlayerInputUpdate();
    const struct {
        const char* what;
        ZAV_PlayerInputReader reader;
        int code;
        float expected;
    } cases[] = {
        {"joystick button 1", PlayerInputStateJoypad, 1, 1},
        {"a joystick code that a short would wrap to button 1", PlayerInputStateJoypad, 65537, 0},
        {"a negative joystick code", PlayerInputStateJoypad, -65535, 0},
        {"a key code past the mouse wheel", PlayerInputStateKeyboard, 300, 0},
        {"the pad's A with no pad", PlayerInputStateXBOXController, ZAV_XBOX_INPUT_A, 0},
        {"a stick with no pad", PlayerInputStateXBOXControllerAnalogLeft, 0, 0},
    };
    for (const auto& c : cases) {
        ZAV_PlayerInputStateData cell{};
        cell.m_index = c.code;
        // Starting from -1 shows that the reader itself writes the 0 and does not just leave the
        // cell alone.
        cell.m_state = -1;
        c.reader(&cell);
        EXPECT_EQ(cell.m_state, c.expected) << c.what;
    }
}

// Angles run clockwise from 0 at the top, so right is 90. SDL counts down as positive, while m_y
// is positive upwards: -32768 on the axis comes out as 1.
TEST_F(PlayerActions, StickReadersGiveDirectionAndPosition) {
    StartUp(Devices::Pad);
    Sys_SetVirtualPadAxisForTesting(PadAxis::LeftX, 32767);
    Sys_SetVirtualPadAxisForTesting(PadAxis::RightY, -32768);  // SDL's up
    const struct {
        const char* what;
        ZAV_PlayerInputReader reader;
        float angle, x, y;
    } cases[] = {
        {"left stick pushed right", PlayerInputStateXBOXControllerAnalogLeft, 90, 1, 0},
        {"right stick pushed up", PlayerInputStateXBOXControllerAnalogRight, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZAV_PlayerInputStateData cell{};
        c.reader(&cell);
        EXPECT_NEAR(cell.m_state, 1, 1e-4);
        EXPECT_NEAR(cell.m_angle, c.angle, 1e-3);
        EXPECT_NEAR(cell.m_x, c.x, 1e-4);
        EXPECT_NEAR(cell.m_y, c.y, 1e-4);
    }
}

}  // namespace
