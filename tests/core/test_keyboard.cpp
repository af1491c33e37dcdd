// Key codes, key names, key translation and characters: no window needed.
#include <gtest/gtest.h>

#include <string>

#include "sys_input.h"
#include "core/zav.h"
#include "core/zav_keyboard.h"

namespace {

// Two kinds of missing name must stay apart: an unnamed code inside the table gives "?", and a
// code outside it gives null. The last code inside is 257, the wheel's downward step.
TEST(KeyNames, NamedCodesAndTheRest) {
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "?"},         {1, "Mouse1"},     {3, "?"},          {16, "?"},       {20, "Caps Lock"},
        {44, "Print Screen"}, {48, "0"},     {57, "9"},         {65, "A"},       {90, "Z"},
        {96, "Num 0"},    {105, "Num 9"},    {110, "Num ,"},    {112, "F1"},     {123, "F12"},
        {124, "?"},       {160, "LShift"},   {165, "RAlt"},     {192, "`"},      {220, "\\"},
        {256, "Mouse Wheel Up"}, {257, "Mouse Wheel Down"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ZAV_GetKeyboardKeyName(c.code), c.name) << c.code;
    EXPECT_EQ(ZAV_GetKeyboardKeyName(258), nullptr);
    EXPECT_EQ(ZAV_GetKeyboardKeyName(-1), nullptr);

    int named = 0;
    // Building a std::string from null is undefined, so this loop relies on a non-null name for
    // every code below ZAV_MAX_INPUT_NAME. The total catches a name gained or lost at a code the
    // table above does not list.
    for (int code = 0; code < ZAV_MAX_INPUT_NAME; ++code)
        named += std::string(ZAV_GetKeyboardKeyName(code)) != "?";
    EXPECT_EQ(named, 108);
}

// Codes with equal values cannot be told apart after translation, and two of them cannot be case
// labels in one switch.
TEST(KeyCodes, SharedValuesStayShared) {
    EXPECT_EQ(ZAVK_EXCLAIM, ZAVK_PAGEUP);
    EXPECT_EQ(ZAVK_KP_ENTER, ZAVK_ENTER);
    EXPECT_EQ(ZAVK_KP_EQUALS, ZAVK_F1);
    EXPECT_EQ(ZAVK_PLUS, ZAVK_EQUALS);
    EXPECT_EQ(ZAVK_CARET, 190);
    EXPECT_EQ(ZAVK_UNDERSCORE, 191);
}

TEST(KeyTranslation, KeysGetTheCodesOfTheirPlaceOnAUsKeyboard) {
    // SDL scancodes are USB usage numbers.
    const struct {
        // Letters keep their order, so usage 4 to 65 and 29 to 90 are the same shift of 61. Digits
        // do not: 0 comes after 9 in usage order but has the lowest code, 48.
        int usage;
        // Zero stands for a key without a code, whether the usage is unknown or merely unmapped.
        int vk;
    } cases[] = {
        {4, 65},     // A
        {29, 90},    // Z
        {30, 49},    // 1
        {39, 48},    // 0
        {40, 13},    // Return
        {88, 13},    // keypad Enter
        {41, 27},    // Escape
        {45, 189},   // minus
        {46, 187},   // equals
        {53, 192},   // grave accent
        {58, 112},   // F1
        {67, 121},   // F10
        {75, 33},    // Page Up
        {98, 96},    // keypad 0
        {89, 97},    // keypad 1
        {84, 111},   // keypad divide
        {225, 160},  // left Shift
        {229, 161},  // right Shift
        {224, 162},  // left Ctrl
        {230, 165},  // right Alt
        {227, 91},   // left Windows key
        {0, 0},      // unknown
        {103, 0},    // keypad equals: the original had no code for it
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sys_VirtualKeyFromScancode(c.usage), c.vk) << "usage " << c.usage;
}

// Code points up to 0x7E and from 0xA0 to 0xFF keep their value. Bytes 0x80 to 0x9F hold
// characters from elsewhere in Unicode, so the euro sign 0x20AC becomes 0x80, while code point
// 0x80 itself, a control character, gives -1 like anything else the code page lacks.
TEST(KeyTranslation, CharactersBecomeWindows1252) {
    const struct {
        uint32_t codePoint;
        int expected;
    } cases[] = {
        {'a', 'a'},     {0x7E, 0x7E},   {0xE9, 0xE9},   {0xFF, 0xFF},  {0xA0, 0xA0},
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0160, 0x8A}, {0x2122, 0x99}, {0x0178, 0x9F},
        {0x80, -1},     {0x9F, -1},     {0x03A9, -1},   {0x1F600, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sys_Windows1252FromCodePoint(c.codePoint), c.expected) << std::hex << c.codePoint;
}

TEST(MouseButtons, SlotsOutsideTheRecordAreNeverSet) {
    // The first slot past the mouse record is 5, and the first key code past the keyboard record
    // is 258, so both limits are tried together with a negative index.
    for (int slot : {-1, 5, 6, 1000})
        EXPECT_FALSE(ZAV_GetMouseButton(slot)) << slot;
    for (int code : {-1, 258})
        EXPECT_FALSE(ZAV_GetKeyboardState(code)) << code;
}

}  // namespace
