// The event pump with keyboard, characters, mouse and wheel: SDL events pushed
// into the queue of a real window under Xvfb, read back as the game reads them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "gl_window.h"
#include "sys_input.h"
#include "sys_window.h"
#include "core/zav.h"
#include "core/zav_keyboard.h"

namespace {

void Pump() {
    ZAV_Event events{};
    ZAV_GetEvent(events);
}

void Press(int vk) { ASSERT_TRUE(Sys_InjectKeyForTesting(vk, true)) << vk; }
void Release(int vk) { ASSERT_TRUE(Sys_InjectKeyForTesting(vk, false)) << vk; }

// Keys and buttons the tests hold; each test starts with all of them up.
const int kKeysUsed[] = {ZAVK_a, ZAVK_b, ZAVK_c, ZAVK_n, ZAVK_x, ZAVK_F10, ZAVK_LSHIFT, ZAVK_RCTRL,
                         ZAVK_LALT, ZAVK_BACKSPACE, ZAVK_TAB, ZAVK_ENTER, ZAVK_ESCAPE};
const int kButtonsUsed[] = {1, 2, 4, 5, 6};

class Events : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() {
        OpenSuiteWindow(320, 240);
        // The window system gives the new window the keyboard once; had that
        // arrived during a test it would undo the test's own focus changes.
        EXPECT_TRUE(koravel_test::PumpUntil([] { return ZAV_WIN_STATUS; })) << "the window never got the keyboard";
    }

    void SetUp() override {
        GLWindowTest::SetUp();
        ZAV_KeyRepeat(false);
        ZAV_GrabMouse(false);
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
        for (int vk : kKeysUsed)
            Release(vk);
        for (int vk : kButtonsUsed)
            Sys_InjectMouseButtonForTesting(vk, false);
        Pump();
        Pump();
        ASSERT_TRUE(ZAV_WIN_STATUS);
    }
};

// A tap quicker than a frame (100 ms at 10 fps, 500 ms at 2): the key-down and
// key-up arrive in one pump, and the tap must still reach the game that frame,
// also where it asks by the held state, and only that frame.
TEST_F(Events, KeyTappedWithinOnePumpIsAnEventAndHeldForThatPumpOnly) {
    for (int vk : {ZAVK_ESCAPE, ZAVK_ENTER, ZAVK_a}) {
        SCOPED_TRACE(vk);
        Press(vk);
        Release(vk);
        Pump();
        EXPECT_TRUE(ZAV_GetKeyboardEvent(vk));
        EXPECT_TRUE(ZAV_GetKeyboardState(vk));
        Pump();
        EXPECT_FALSE(ZAV_GetKeyboardEvent(vk));
        EXPECT_FALSE(ZAV_GetKeyboardState(vk)) << "a tap counts once";
    }
}

// Buttons, unlike keys, are not cleared by the pump: a click within one pump
// reads as pressed for that pump and as released from the next, unless the
// button went down again before the pump ended.
TEST_F(Events, ButtonClickedWithinOnePumpIsPressedForThatPump) {
    const struct {
        int vk;
        int slot;
    } buttons[] = {{1, ZAV_MOUSE1}, {4, ZAV_MOUSE2}, {2, ZAV_MOUSE3}};
    const struct {
        std::vector<bool> downs;  // the button messages of one pump
        bool pressedNextPump;
    } clicks[] = {{{true, false}, false}, {{true, false, true}, true}};
    for (const auto& b : buttons) {
        for (const auto& click : clicks) {
            SCOPED_TRACE(testing::Message() << "button " << b.vk << ", " << click.downs.size() << " messages");
            for (bool down : click.downs)
                ASSERT_TRUE(Sys_InjectMouseButtonForTesting(b.vk, down));
            Pump();
            EXPECT_TRUE(ZAV_GetMouseButton(b.slot));
            Pump();
            EXPECT_EQ(ZAV_GetMouseButton(b.slot), click.pressedNextPump);
            Sys_InjectMouseButtonForTesting(b.vk, false);
            Pump();
            EXPECT_FALSE(ZAV_GetMouseButton(b.slot));
        }
    }
}

TEST_F(Events, HeldKeyIsAnEventOnlyWhenAKeyDownArrived) {
    Press(ZAVK_b);
    Pump();
    EXPECT_TRUE(ZAV_GetKeyboardEvent(ZAVK_b));
    EXPECT_TRUE(ZAV_GetKeyboardState(ZAVK_b));
    Pump();
    EXPECT_FALSE(ZAV_GetKeyboardEvent(ZAVK_b));
    EXPECT_TRUE(ZAV_GetKeyboardState(ZAVK_b));
    ASSERT_TRUE(Sys_InjectKeyForTesting(ZAVK_b, true, /*repeat=*/true));
    Pump();
    EXPECT_TRUE(ZAV_GetKeyboardEvent(ZAVK_b));
    Release(ZAVK_b);
    Pump();
    EXPECT_FALSE(ZAV_GetKeyboardState(ZAVK_b));
}

TEST_F(Events, RepeatModeHandlesOneMessagePerPump) {
    ZAV_KeyRepeat(true);
    Press(ZAVK_a);
    Press(ZAVK_b);
    Press(ZAVK_c);
    ZAV_Event events{};
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        ZAV_GetEvent(events);
        for (int vk : {ZAVK_a, ZAVK_b, ZAVK_c})
            if (ZAV_GetKeyboardEvent(vk))
                seen.push_back(vk);
    }
    EXPECT_EQ(seen, (std::vector<int>{ZAVK_a, ZAVK_b, ZAVK_c}));
    EXPECT_EQ(events.msg.message, static_cast<uint32_t>(SYS_WM_KEYDOWN));
    EXPECT_EQ(events.msg.wParam, static_cast<uintptr_t>(ZAVK_c));
}

TEST_F(Events, InactiveWindowRecordsNothingAndKeepsTheLastPoll) {
    Press(ZAVK_a);
    ASSERT_TRUE(Sys_InjectMouseButtonForTesting(1, true));
    Pump();
    ASSERT_TRUE(ZAV_GetKeyboardState(ZAVK_a));
    ASSERT_TRUE(ZAV_GetMouseButton(ZAV_MOUSE1));

    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusLost);
    Release(ZAVK_a);
    Press(ZAVK_b);
    Sys_InjectTextForTesting("b");
    Sys_InjectMouseButtonForTesting(1, false);
    Sys_InjectWheelForTesting(1);
    Pump();
    EXPECT_FALSE(ZAV_WIN_STATUS);
    EXPECT_TRUE(ZAV_GetKeyboardState(ZAVK_a)) << "held as of the last active poll";
    EXPECT_FALSE(ZAV_GetKeyboardEvent(ZAVK_b));
    EXPECT_FALSE(ZAV_GetKeyboardAscii('b'));
    EXPECT_TRUE(ZAV_GetTypedText().empty());
    EXPECT_TRUE(ZAV_GetMouseButton(ZAV_MOUSE1)) << "released while inactive";
    EXPECT_FALSE(ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_UP));

    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
    Pump();
    EXPECT_FALSE(ZAV_GetKeyboardState(ZAVK_a));
    EXPECT_TRUE(ZAV_GetKeyboardState(ZAVK_b));
    EXPECT_TRUE(ZAV_GetMouseButton(ZAV_MOUSE1)) << "until the next button message while active";
    Sys_InjectMouseButtonForTesting(1, false);
    Pump();
    EXPECT_FALSE(ZAV_GetMouseButton(ZAV_MOUSE1));
}

// What one held key does: the codes its key-down sets as events and the codes
// the held poll reports. Shift and Ctrl arrive as the generic 16 and 17; Alt,
// F10 and keys pressed with Alt are system keys, seen only by the poll.
struct KeyCase {
    std::vector<int> pressed;
    std::vector<int> events;
    std::vector<int> held;
    int lastKey;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << "keys";
    for (int vk : c.pressed)
        *out << " " << vk;
}

class HeldKeys : public Events, public testing::WithParamInterface<KeyCase> {};

TEST_P(HeldKeys, EventsPollAndLastKey) {
    const KeyCase& c = GetParam();
    for (int vk : c.pressed)
        Press(vk);
    Pump();
    std::vector<int> events, held;
    for (int code = 0; code < ZAV_MAX_INPUT; ++code) {
        if (ZAV_GetKeyboardEvent(code))
            events.push_back(code);
        if (ZAV_GetKeyboardState(code))
            held.push_back(code);
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(ZAV_GetKeyLastKeyNum(), c.lastKey);
}

// Pressed and released again before the pump: the same codes for that pump,
// system keys and modifiers included, and nothing from the next.
TEST_P(HeldKeys, ATapWithinOnePumpReadsAsHeldForThatPumpOnly) {
    const KeyCase& c = GetParam();
    for (int vk : c.pressed)
        Press(vk);
    for (int vk : c.pressed)
        Release(vk);
    Pump();
    std::vector<int> held;
    for (int code = 0; code < ZAV_MAX_INPUT; ++code)
        if (ZAV_GetKeyboardState(code))
            held.push_back(code);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(ZAV_GetKeyLastKeyNum(), c.lastKey) << "a tap binds on the rebinding screens";
    Pump();
    for (int code = 0; code < ZAV_MAX_INPUT; ++code)
        EXPECT_FALSE(ZAV_GetKeyboardState(code)) << code;
}

INSTANTIATE_TEST_SUITE_P(
    Events, HeldKeys,
    testing::Values(KeyCase{{ZAVK_a}, {ZAVK_a}, {ZAVK_a}, ZAVK_a},
                    KeyCase{{ZAVK_b, ZAVK_a}, {ZAVK_a, ZAVK_b}, {ZAVK_a, ZAVK_b}, ZAVK_a},
                    KeyCase{{ZAVK_LSHIFT}, {16}, {16, ZAVK_LSHIFT}, ZAVK_LSHIFT},
                    KeyCase{{ZAVK_a, ZAVK_LSHIFT}, {16, ZAVK_a}, {16, ZAVK_a, ZAVK_LSHIFT}, ZAVK_LSHIFT},
                    KeyCase{{ZAVK_RCTRL}, {17}, {17, ZAVK_RCTRL}, ZAVK_RCTRL},
                    KeyCase{{ZAVK_LALT}, {}, {18, ZAVK_LALT}, ZAVK_LALT},
                    KeyCase{{ZAVK_LALT, ZAVK_x}, {}, {18, ZAVK_x, ZAVK_LALT}, ZAVK_LALT},
                    KeyCase{{ZAVK_F10}, {}, {ZAVK_F10}, ZAVK_F10}));

TEST_F(Events, MouseButtonsAreSlotsAndHeldVirtualKeys) {
    // Slots run left, middle, right; virtual keys 1 left, 2 right, 4 middle, 5 and 6 the extras.
    const struct {
        int vk;
        int slot;
    } buttons[] = {{1, ZAV_MOUSE1}, {2, ZAV_MOUSE3}, {4, ZAV_MOUSE2}, {5, -1}, {6, -1}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.vk);
        ASSERT_TRUE(Sys_InjectMouseButtonForTesting(b.vk, true));
        Pump();
        EXPECT_TRUE(ZAV_GetKeyboardState(b.vk));
        EXPECT_EQ(ZAV_GetKeyLastKeyNum(), b.vk);
        if (b.slot >= 0) {
            EXPECT_TRUE(ZAV_GetMouseButton(b.slot));
            EXPECT_NE(ZAV_GetMessage(), 0);
        }
        Sys_InjectMouseButtonForTesting(b.vk, false);
        Pump();
        EXPECT_FALSE(ZAV_GetKeyboardState(b.vk));
        if (b.slot >= 0) {
            EXPECT_FALSE(ZAV_GetMouseButton(b.slot));
        }
        // A click within one pump is held for that pump, like a key's tap.
        Sys_InjectMouseButtonForTesting(b.vk, true);
        Sys_InjectMouseButtonForTesting(b.vk, false);
        Pump();
        EXPECT_TRUE(ZAV_GetKeyboardState(b.vk));
        Pump();
        EXPECT_FALSE(ZAV_GetKeyboardState(b.vk));
    }
    EXPECT_FALSE(ZAV_GetMouseButton(5));
}

TEST_F(Events, LeftButtonDownIsTheMessageOfThePump) {
    Sys_InjectMouseButtonForTesting(1, true);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), 0x201);
    Sys_InjectMouseButtonForTesting(1, false);
    Pump();
    EXPECT_EQ(ZAV_GetMessage(), 0x202);
}

TEST_F(Events, CharactersArriveInWindows1252WithTheControlCharacters) {
    Sys_InjectTextForTesting(u8"é€Ω");  // Ω is not in the code page
    for (int vk : {ZAVK_BACKSPACE, ZAVK_TAB, ZAVK_ENTER, ZAVK_ESCAPE}) {
        Press(vk);
        Release(vk);
    }
    Pump();
    std::vector<int> characters;
    for (int code = 0; code < 256; ++code)
        if (ZAV_GetKeyboardAscii(code))
            characters.push_back(code);
    EXPECT_EQ(characters, (std::vector<int>{8, 9, 13, 27, 0x80, 0xE9}));
}

// A name, a slip, Backspace and Enter typed within one slow frame: the typed
// text holds every keystroke in its place, repeats included, while the flags
// keep one mark per character.
TEST_F(Events, TypedTextKeepsTheOrderAndRepeatsOfOnePump) {
    for (const char key : std::string("Annax\b\r")) {
        const bool control = key == '\b' || key == '\r';
        const int vk = control ? key : ZAVK_a + (key | 0x20) - 'a';
        Press(vk);
        if (!control)
            Sys_InjectTextForTesting(std::string(1, key).c_str());
        Release(vk);
    }
    Pump();
    EXPECT_EQ(ZAV_GetTypedText(), std::string_view("Annax\b\r"));
    std::vector<int> flagged;
    for (int code = 0; code < 256; ++code)
        if (ZAV_GetKeyboardAscii(code))
            flagged.push_back(code);
    EXPECT_EQ(flagged, (std::vector<int>{8, 13, 'A', 'a', 'n', 'x'}));

    Pump();
    EXPECT_TRUE(ZAV_GetTypedText().empty()) << "each pump starts empty";
}

TEST_F(Events, TypedTextKeepsItsFirstCharactersOfAnOverfullPump) {
    const std::string chunk(16, 'k');  // SDL carries at most 31 bytes a text event
    for (int i = 0; i < ZAV_MAX_TYPED / 16 + 2; ++i)
        Sys_InjectTextForTesting(chunk.c_str());
    Pump();
    EXPECT_EQ(ZAV_GetTypedText(), std::string(ZAV_MAX_TYPED, 'k'));
}

TEST_F(Events, TextTypedWithAltHeldIsNoCharacter) {
    Press(ZAVK_LALT);
    Sys_InjectTextForTesting("x");
    Pump();
    EXPECT_FALSE(ZAV_GetKeyboardAscii('x'));
}

TEST_F(Events, WheelIsSeenOnlyInThePumpItTurnedIn) {
    Sys_InjectWheelForTesting(1);
    Sys_InjectWheelForTesting(2);
    Pump();
    EXPECT_TRUE(ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_UP));
    EXPECT_FALSE(ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_DOWN));
    EXPECT_EQ(ZAV_GetKeyLastKeyNum(), 256);
    EXPECT_FALSE(ZAV_GetKeyboardState(256));
    Pump();
    EXPECT_FALSE(ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_UP));
    EXPECT_EQ(ZAV_GetKeyLastKeyNum(), 0);

    Sys_InjectWheelForTesting(-1);
    Pump();
    EXPECT_TRUE(ZAV_GetMouseButton(ZAV_MOUSE_WHEEL_DOWN));
    EXPECT_EQ(ZAV_GetKeyLastKeyNum(), 257);
    EXPECT_FALSE(ZAV_GetKeyboardState(257));
}

TEST_F(Events, EventFullReturnsEachMessageNumberThenZero) {
    Press(ZAVK_a);
    ZAV_Event events{};
    ZAV_MESSAGE = ZAV_MSG_WIN_SIZE;
    EXPECT_EQ(ZAV_GetEventFull(events), 0x100);
    EXPECT_EQ(events.msg.wParam, static_cast<uintptr_t>(ZAVK_a));
    EXPECT_EQ(ZAV_GetEventFull(events), 0);
    EXPECT_EQ(events.event, ZAV_MSG_WIN_SIZE) << "an empty queue leaves the engine's message code";
    Release(ZAVK_a);
}

// The window lies at (480, 240) on Xvfb's 1280 x 720 screen.
class Mouse : public Events {
protected:
    void SetUp() override {
        Events::SetUp();
        int width, height;
        Sys_GetWindowRect(left, top, width, height);
    }
    // Puts the cursor somewhere on the screen and waits until the engine sees
    // it there: over the window or not, and, when it moved inside an active
    // window, at the point the window system's move reported.
    void MoveCursor(int x, int y) {
        int fromX, fromY;
        ZAV_GetSysMouseState(fromX, fromY);
        const bool moves = fromX != x || fromY != y;  // a warp on the spot reports nothing
        Sys_WarpMouseGlobalForTesting(x, y);
        int windowX, windowY, width, height;
        Sys_GetWindowRect(windowX, windowY, width, height);
        const int cx = x - windowX, cy = y - windowY;
        const bool inside = cx >= 0 && cx < width && cy >= 0 && cy < height;
        ASSERT_TRUE(koravel_test::PumpUntil([&] {
            if (Sys_MouseOverWindow() != inside)
                return false;
            if (!inside || !moves || !ZAV_WIN_STATUS)
                return true;
            int mx = -1, my = -1;
            ZAV_GetMouseState(mx, my);
            return mx == cx && my == cy;
        })) << "the cursor never reached " << x << "," << y;
    }
    int left = 0, top = 0;
};

TEST_F(Mouse, InsideTheWindowTheLastMoveCounts) {
    MoveCursor(left + 100, top + 100);
    Sys_InjectMouseMotionForTesting(5, 7);
    Pump();
    int x = -1, y = -1;
    ZAV_GetMouseState(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
}

TEST_F(Mouse, OutsideTheWindowTheGrabClampsToTheEdges) {
    struct {
        int screenX, screenY;
        bool grab;
        int x, y;
    } cases[] = {
        {10, 300, true, 0, 60},     // left of the window
        {1270, 300, true, 320, 60},  // right of it: x equals the width
        {10, 300, false, 10 - 480, 60},
        {600, 700, true, 120, 240},  // below it: y equals the height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenX << "," << c.screenY << " grab " << c.grab);
        ASSERT_EQ(left, 480);
        ASSERT_EQ(top, 240);
        ZAV_GrabMouse(c.grab);
        MoveCursor(c.screenX, c.screenY);
        int x = -1, y = -1;
        ZAV_GetMouseState(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        int sx, sy;
        ZAV_GetSysMouseState(sx, sy);
        EXPECT_EQ(sx, c.screenX);
        EXPECT_EQ(sy, c.screenY);
    }
}

TEST_F(Mouse, InactiveWindowWritesNoPosition) {
    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusLost);
    Pump();
    int x = -7, y = -7;
    ZAV_GetMouseState(x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST_F(Mouse, RelativeMovementReturnsTheCursorToTheCentre) {
    const int centreX = left + 160, centreY = top + 120;
    MoveCursor(centreX + 10, centreY - 5);
    int dx = 0, dy = 0;
    ZAV_GetRelativeMouseState(dx, dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -5);
    ZAV_GetRelativeMouseState(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusLost);
    Pump();
    MoveCursor(centreX + 7, centreY + 7);
    ZAV_GetRelativeMouseState(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    int sx, sy;
    ZAV_GetSysMouseState(sx, sy);
    EXPECT_EQ(sx, centreX + 7) << "an inactive window leaves the cursor alone";
    EXPECT_EQ(sy, centreY + 7);
}

TEST_F(Events, CursorDisplayCounterCountsLikeTheOriginal) {
    EXPECT_EQ(ZAV_DisplayMouse(false), -1);
    EXPECT_EQ(ZAV_DisplayMouse(false), -2);
    EXPECT_EQ(ZAV_DisplayMouse(true), -1);
    EXPECT_EQ(ZAV_DisplayMouse(true), 0);
}

}  // namespace
