/*
 * Turns SDL events into the window, key and mouse messages of the original platform and tracks
 * which keys and buttons are held. Sys_PollMessage hands out queued messages first and, once the
 * queue is empty, pulls SDL events through Translate, which may queue none, one or several
 * messages per event. The same translation updates the down and pressed arrays, so Sys_GetHeldKeys
 * sees only what earlier Sys_PollMessage calls have processed. The key, text, mouse button,
 * motion, wheel, window and drop injectors push SDL events, so what they inject takes the same
 * path and needs a poll before it shows.
 */
#include "sys_input.h"
#include "sys_quit.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <string>

#include "sys_sdl.h"

namespace {

// ---- key translation -------------------------------------------------------------

struct KeyPair {
    SDL_Scancode scancode;
    uint8_t vk;
};

// Virtual-key codes of the original platform for a US keyboard. Where two keys
// share a code (Enter and the keypad's Enter) the first listed is the one tests
// press. The keypad always reports its digits, as with Num Lock on.
const KeyPair kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, 8},  {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_CLEAR, 12},
    {SDL_SCANCODE_RETURN, 13},    {SDL_SCANCODE_KP_ENTER, 13},    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},  {SDL_SCANCODE_ESCAPE, 27},      {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},    {SDL_SCANCODE_PAGEDOWN, 34},    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},      {SDL_SCANCODE_LEFT, 37},        {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},     {SDL_SCANCODE_DOWN, 40},        {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},    {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_1, 49},         {SDL_SCANCODE_2, 50},           {SDL_SCANCODE_3, 51},
    {SDL_SCANCODE_4, 52},         {SDL_SCANCODE_5, 53},           {SDL_SCANCODE_6, 54},
    {SDL_SCANCODE_7, 55},         {SDL_SCANCODE_8, 56},           {SDL_SCANCODE_9, 57},
    {SDL_SCANCODE_A, 65},         {SDL_SCANCODE_B, 66},           {SDL_SCANCODE_C, 67},
    {SDL_SCANCODE_D, 68},         {SDL_SCANCODE_E, 69},           {SDL_SCANCODE_F, 70},
    {SDL_SCANCODE_G, 71},         {SDL_SCANCODE_H, 72},           {SDL_SCANCODE_I, 73},
    {SDL_SCANCODE_J, 74},         {SDL_SCANCODE_K, 75},           {SDL_SCANCODE_L, 76},
    {SDL_SCANCODE_M, 77},         {SDL_SCANCODE_N, 78},           {SDL_SCANCODE_O, 79},
    {SDL_SCANCODE_P, 80},         {SDL_SCANCODE_Q, 81},           {SDL_SCANCODE_R, 82},
    {SDL_SCANCODE_S, 83},         {SDL_SCANCODE_T, 84},           {SDL_SCANCODE_U, 85},
    {SDL_SCANCODE_V, 86},         {SDL_SCANCODE_W, 87},           {SDL_SCANCODE_X, 88},
    {SDL_SCANCODE_Y, 89},         {SDL_SCANCODE_Z, 90},           {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},      {SDL_SCANCODE_APPLICATION, 93}, {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},      {SDL_SCANCODE_KP_2, 98},        {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},     {SDL_SCANCODE_KP_5, 101},       {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},     {SDL_SCANCODE_KP_8, 104},       {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107}, {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},   {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, 112},       {SDL_SCANCODE_F2, 113},         {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},       {SDL_SCANCODE_F5, 116},         {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},       {SDL_SCANCODE_F8, 119},         {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},      {SDL_SCANCODE_F11, 122},        {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},      {SDL_SCANCODE_F14, 125},        {SDL_SCANCODE_F15, 126},
    {SDL_SCANCODE_F16, 127},      {SDL_SCANCODE_F17, 128},        {SDL_SCANCODE_F18, 129},
    {SDL_SCANCODE_F19, 130},      {SDL_SCANCODE_F20, 131},        {SDL_SCANCODE_F21, 132},
    {SDL_SCANCODE_F22, 133},      {SDL_SCANCODE_F23, 134},        {SDL_SCANCODE_F24, 135},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_LSHIFT, 160},   {SDL_SCANCODE_RSHIFT, 161},     {SDL_SCANCODE_LCTRL, 162},
    {SDL_SCANCODE_RCTRL, 163},    {SDL_SCANCODE_LALT, 164},       {SDL_SCANCODE_RALT, 165},
    {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_EQUALS, 187},    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},    {SDL_SCANCODE_PERIOD, 190},     {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},    {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

const int kVkShift = 16, kVkControl = 17, kVkMenu = 18, kVkF10 = 121;
const int kVkLeftShift = 160, kVkRightShift = 161, kVkLeftControl = 162, kVkRightControl = 163;
const int kVkLeftAlt = 164, kVkRightAlt = 165;

// The code the original platform put into key messages: the generic modifier
// codes, where the held-key poll also knows the side-specific ones.
int GenericKey(int vk) {
    if (vk == kVkLeftShift || vk == kVkRightShift)
        return kVkShift;
    if (vk == kVkLeftControl || vk == kVkRightControl)
        return kVkControl;
    if (vk == kVkLeftAlt || vk == kVkRightAlt)
        return kVkMenu;
    return vk;
}

// ---- state ----------------------------------------------------------------------

std::deque<Sys_Message> g_pending;
// Indexed by scancode rather than virtual key, because two keys may share a code: with both Enter
// keys down, releasing one leaves the other held.
bool g_scancodeDown[SDL_NUM_SCANCODES] = {};
bool g_buttonDown[SDL_BUTTON_X2 + 1] = {};  // by SDL button number
// Went down since the last held-key poll, even if already up again: at a low
// frame rate a whole tap fits between two polls, and the game reads most keys
// only by their held state.
bool g_scancodePressed[SDL_NUM_SCANCODES] = {};
bool g_buttonPressed[SDL_BUTTON_X2 + 1] = {};
// Owns the path that SYS_WM_DROPFILES points to, so that pointer holds only until the next
// reported drop assigns the string.
std::string g_droppedFile;
bool g_inDrop = false;       // between SDL's drop-begin and drop-complete
bool g_dropReported = false;  // the current drop's first file went out
// Zero or above means the cursor is shown; Sys_ResetInputState leaves the count alone.
int g_cursorCounter = 0;

void Post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    Sys_Message m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    g_pending.push_back(m);
}

// Puts x in the low 16 bits and y in the next 16: (10, 20) becomes 0x0014000A. A negative
// coordinate keeps its low 16 bits, so -1 is stored as 0xFFFF and the reader must sign-extend each
// half.
intptr_t PackPoint(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// The event's modifiers alone are not enough: Sys_InjectKeyForTesting leaves them zero, so an
// injected Alt is known only through the tracked scancodes.
bool AltHeld(Uint16 modifiers) {
    return (modifiers & KMOD_ALT) || g_scancodeDown[SDL_SCANCODE_LALT] || g_scancodeDown[SDL_SCANCODE_RALT];
}

// Keys the original platform delivered as system keys: F10, Alt itself and
// anything pressed with Alt. The engine records none of them as events.
bool IsSystemKey(int vk, Uint16 modifiers) {
    return vk == kVkF10 || vk == kVkLeftAlt || vk == kVkRightAlt || AltHeld(modifiers);
}

// Control characters that typing delivered as characters, which the
// profile-name entry relies on.
bool IsControlCharacterKey(int vk) { return vk == 8 || vk == 9 || vk == 13 || vk == 27; }

void TranslateKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode scancode = key.keysym.scancode;
    // The state is recorded before the table lookup and before IsSystemKey, which reads it through
    // AltHeld.
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) {
        g_scancodeDown[scancode] = down;
        // Only ever sets the flag, so a release leaves the tap visible until Sys_GetHeldKeys
        // clears it.
        g_scancodePressed[scancode] |= down;
    }
    // A key missing from the table produces no message.
    const int vk = Sys_VirtualKeyFromScancode(scancode);
    if (vk == 0)
        return;
    // Needs the side-specific code: IsSystemKey tests for 164 and 165, not for the 18 that
    // GenericKey turns them into. This is what makes the release of Alt a system key, since by
    // then its down flag is already cleared.
    const bool system = IsSystemKey(vk, key.keysym.mod);
    const uint32_t message =
        down ? (system ? SYS_WM_SYSKEYDOWN : SYS_WM_KEYDOWN) : (system ? SYS_WM_SYSKEYUP : SYS_WM_KEYUP);
    // Bit 30 of lParam marks an auto-repeat; a first press and a release carry 0.
    Post(message, static_cast<uintptr_t>(GenericKey(vk)), key.repeat ? (1 << 30) : 0);
    // SDL sends no text event for these keys, so the character is made here, after its key
    // message: Enter gives SYS_WM_KEYDOWN 13, then SYS_WM_CHAR 13. Repeats give one each time, and
    // Alt+Enter gives none.
    if (down && !system && IsControlCharacterKey(vk))
        Post(SYS_WM_CHAR, static_cast<uintptr_t>(vk));
}

// Decodes one UTF-8 sequence at `text`; returns its length (at least 1 so
// that broken input still moves on) and the character, or -1 when malformed.
int DecodeUtf8(const unsigned char* text, int32_t& codePoint) {
    const unsigned char lead = text[0];
    // The lead byte's top bits give the length: 0x41 is 1, 0xC3 is 2, 0xE2 is 3, 0xF0 is 4. A
    // stray continuation byte such as 0x80 gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0) {
        codePoint = -1;
        return 1;
    }
    // The mask strips the length bits, leaving 0x1F, 0x0F or 0x07 for lengths 2 to 4. For C3 A9
    // the lead leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    int32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // The terminating zero fails this test too, so a sequence cut short never reads past the
        // end of the string. Returning i leaves the offending byte to be decoded afresh as a lead.
        if ((text[i] & 0xC0) != 0x80) {
            codePoint = -1;
            return i;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    codePoint = value;
    return length;
}

void TranslateText(const char* utf8) {
    // With Alt held the original platform sent system characters, which the engine ignores.
    if (AltHeld(SDL_GetModState()))
        return;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text) {
        int32_t codePoint;
        text += DecodeUtf8(text, codePoint);
        // Malformed input and characters that Windows-1252 lacks are skipped without a message.
        // The euro sign, E2 82 AC, decodes to 0x20AC and is posted as 128.
        const int character = codePoint < 0 ? -1 : Sys_Windows1252FromCodePoint(static_cast<uint32_t>(codePoint));
        if (character >= 0)
            Post(SYS_WM_CHAR, static_cast<uintptr_t>(character));
    }
}

void TranslateButton(const SDL_MouseButtonEvent& button) {
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // The array holds one-byte bools, so its size is also its element count. Buttons beyond X2 are
    // not tracked, and the switch below posts nothing for them.
    if (button.button < sizeof(g_buttonDown)) {
        g_buttonDown[button.button] = down;
        // As with keys, a release does not clear the flag, so a quick click survives until the
        // next held-key poll.
        g_buttonPressed[button.button] |= down;
    }
    const intptr_t where = PackPoint(button.x, button.y);
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        Post(down ? SYS_WM_LBUTTONDOWN : SYS_WM_LBUTTONUP, 0, where);
        break;
    case SDL_BUTTON_MIDDLE:
        Post(down ? SYS_WM_MBUTTONDOWN : SYS_WM_MBUTTONUP, 0, where);
        break;
    case SDL_BUTTON_RIGHT:
        Post(down ? SYS_WM_RBUTTONDOWN : SYS_WM_RBUTTONUP, 0, where);
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
        // Both extra buttons share one message; the high half of wParam tells them apart, 0x10000
        // for X1 and 0x20000 for X2.
        Post(down ? SYS_WM_XBUTTONDOWN : SYS_WM_XBUTTONUP,
             static_cast<uintptr_t>(button.button == SDL_BUTTON_X1 ? 1 : 2) << 16, where);
        break;
    }
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel) {
    // With a flipped direction SDL reports the opposite sign, and negating restores the usual one.
    // Purely horizontal scrolling has y = 0 and posts nothing.
    int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0)
        return;
    int delta = notches * 120;
    // The delta has to fit a signed 16-bit half: 273 notches give 32760, while 274 would give
    // 32880 and are held at 32767.
    delta = delta > 32767 ? 32767 : delta < -32768 ? -32768 : delta;
    // Going through uint16_t keeps a negative delta from spreading its sign into higher bits: one
    // notch down is -120, stored as 0xFF88 and sent as 0xFF880000.
    Post(SYS_WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16);
}

// Asks the window itself, for the maximized and restored events, which bring no size in their
// data.
intptr_t CurrentSize(SDL_Window* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return PackPoint(width, height);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    SDL_Window* window = Sys_SdlWindow();
    // Events queued for a window that has since gone, or for another window, are dropped here.
    if (!window || event.windowID != SDL_GetWindowID(window))
        return;
    // These are the window's flags at translation time, which may already be newer than the event.
    const Uint32 flags = SDL_GetWindowFlags(window);
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The low half of wParam says active, the high half minimized: 0x10001 is a window that
        // has the focus while minimized.
        Post(SYS_WM_ACTIVATE, (flags & SDL_WINDOW_MINIMIZED) ? 0x10001 : 1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(SYS_WM_ACTIVATE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Inactive and minimized: the low half is 0, the high half 1. The size message that
        // follows carries a zero size.
        Post(SYS_WM_ACTIVATE, 0x10000);
        Post(SYS_WM_SIZE, SYS_SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Post(SYS_WM_SIZE, SYS_SIZE_MAXIMIZED, CurrentSize(window));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Post(SYS_WM_SIZE, SYS_SIZE_RESTORED, CurrentSize(window));
        // A window can be restored without getting the focus, so activation is reported only when
        // it has it.
        if (flags & SDL_WINDOW_INPUT_FOCUS)
            Post(SYS_WM_ACTIVATE, 1);
        break;
    // SDL sends this for every size change, whether the user or the program made it, so
    // SDL_WINDOWEVENT_RESIZED needs no case of its own.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Post(SYS_WM_SIZE, (flags & SDL_WINDOW_MAXIMIZED) ? SYS_SIZE_MAXIMIZED : SYS_SIZE_RESTORED,
             PackPoint(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(SYS_WM_CLOSE);
        break;
    }
}

// The original platform reported a drop of several files as one message.
void TranslateDroppedFile(char* file) {
    // Between drop-begin and drop-complete only the first file passes. Outside such a pair, as
    // with an injected file, each file is reported, because g_inDrop is false.
    if (file && !(g_inDrop && g_dropReported)) {
        g_droppedFile = file;
        g_dropReported = true;
        Post(SYS_WM_DROPFILES, reinterpret_cast<uintptr_t>(g_droppedFile.c_str()));
    }
    // SDL leaves the event's string to its receiver, so it is freed whether or not it was
    // reported; g_droppedFile has its own copy by now.
    SDL_free(file);
}

void Translate(SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        Post(SYS_WM_MOUSEMOVE, 0, PackPoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_QUIT:  // the session or a signal asks the program to end
        // Both this and SDL_WINDOWEVENT_CLOSE post SYS_WM_CLOSE, but only this one also notes a
        // quit request.
        Sys_NoteQuitRequest();
        Post(SYS_WM_CLOSE);
        break;
    case SDL_DROPBEGIN:
        g_inDrop = true;
        g_dropReported = false;
        break;
    case SDL_DROPCOMPLETE:
        g_inDrop = false;
        g_dropReported = false;
        break;
    case SDL_DROPFILE:
        TranslateDroppedFile(event.drop.file);
        break;
    case SDL_DROPTEXT:
        // Dropped text is not used, but its string is allocated like a file's and has to be freed
        // here.
        SDL_free(event.drop.file);
        break;
    }
}

// The first match wins, so the table's order matters: 13 gives Return rather than the keypad's
// Enter, and 220 gives backslash. The generic codes 16 to 18 are not in the table and give
// SDL_SCANCODE_UNKNOWN; callers must name a side, such as 160.
SDL_Scancode ScancodeFromVirtualKey(int vk) {
    for (const KeyPair& pair : kKeyTable)
        if (pair.vk == vk)
            return pair.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

Uint32 WindowId() {
    SDL_Window* window = Sys_SdlWindow();
    return window ? SDL_GetWindowID(window) : 0;
}

}  // namespace

// ---- messages -------------------------------------------------------------------------

bool Sys_PollMessage(Sys_Message& out) {
    // Loops because an event may translate to no message at all; a false result therefore means
    // that SDL's queue ran dry too, or that its event subsystem is not up. Messages already queued
    // are delivered even without that subsystem.
    while (g_pending.empty()) {
        if (!SDL_WasInit(SDL_INIT_EVENTS))
            return false;
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            return false;
        Translate(event);
    }
    out = g_pending.front();
    g_pending.pop_front();
    return true;
}

// Queued behind the messages already translated but ahead of events still waiting in SDL. A
// Sys_ResetInputState before it is read discards it.
void Sys_PostQuitMessage() { Post(SYS_WM_QUIT); }

void Sys_ResetInputState() {
    g_pending.clear();
    memset(g_scancodeDown, 0, sizeof(g_scancodeDown));
    memset(g_buttonDown, 0, sizeof(g_buttonDown));
    memset(g_scancodePressed, 0, sizeof(g_scancodePressed));
    memset(g_buttonPressed, 0, sizeof(g_buttonPressed));
    // Clearing both flags keeps a drop cut off halfway from suppressing files of a later one.
    g_inDrop = g_dropReported = false;
}

// Reading consumes the taps: a second call before new events are polled reports only what is still
// down.
void Sys_GetHeldKeys(uint8_t held[256]) {
    memset(held, 0, 256);
    for (const KeyPair& pair : kKeyTable) {
        if (!g_scancodeDown[pair.scancode] && !g_scancodePressed[pair.scancode])
            continue;
        // Entries are only ever set to 1 in this loop, so an idle key cannot clear a code it
        // shares with a held one. Left Shift sets both 160 and 16; for a key with no generic code
        // the two writes hit the same entry.
        held[pair.vk] = 1;
        held[GenericKey(pair.vk)] = 1;
    }
    // Pairs of SDL button and virtual key. The numbering differs: right is 2 and middle is 4, and
    // 3 belongs to no button.
    const int buttonKeys[][2] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4},
                                 {SDL_BUTTON_X1, 5},   {SDL_BUTTON_X2, 6}};
    for (const auto& [button, vk] : buttonKeys)
        held[vk] = g_buttonDown[button] || g_buttonPressed[button];
    // Each tap is reported by one poll only.
    memset(g_scancodePressed, 0, sizeof(g_scancodePressed));
    memset(g_buttonPressed, 0, sizeof(g_buttonPressed));
}

// Returns the side-specific code, or 0 for a scancode not in the table; no entry uses 0, so
// callers can test for it. Out-of-range values simply match nothing.
int Sys_VirtualKeyFromScancode(int scancode) {
    for (const KeyPair& pair : kKeyTable)
        if (pair.scancode == scancode)
            return pair.vk;
    return 0;
}

int Sys_Windows1252FromCodePoint(uint32_t codePoint) {
    // Windows-1252 is Latin-1 except for 0x80..0x9F, which hold typographic
    // characters; five of those places are unused.
    static const uint16_t kHighBlock[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    // Code points 0x80 to 0x9F are left out on purpose: they are control characters in Unicode,
    // match nothing in the table and end as -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // The index is the byte's offset from 0x80: 0x2019 stands at index 18, so the result is 0x92.
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] != 0 && kHighBlock[i] == codePoint)
            return 0x80 + i;
    return -1;
}

void Sys_AcceptDroppedFiles(bool accept) { SDL_EventState(SDL_DROPFILE, accept ? SDL_ENABLE : SDL_DISABLE); }

// ---- mouse ----------------------------------------------------------------------------

void Sys_GetGlobalMouse(int& x, int& y) {
    x = y = 0;
    SDL_GetGlobalMouseState(&x, &y);
}

bool Sys_MouseOverWindow() {
    SDL_Window* window = Sys_SdlWindow();
    // The null check matters: with no window open and the pointer over none of ours, both sides
    // would be null and compare equal.
    return window && SDL_GetMouseFocus() == window;
}

void Sys_WarpMouseInWindow(int x, int y) {
    if (SDL_Window* window = Sys_SdlWindow())
        SDL_WarpMouseInWindow(window, x, y);
}

int Sys_ShowCursor(bool show) {
    // Calls nest: after two hides the count is -2, one show makes it -1 with the cursor still
    // hidden, and a second show brings it back at 0.
    g_cursorCounter += show ? 1 : -1;
    SDL_ShowCursor(g_cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorCounter;
}

// ---- for tests ------------------------------------------------------------------------

bool Sys_InjectKeyForTesting(int vk, bool down, bool repeat) {
    const SDL_Scancode scancode = ScancodeFromVirtualKey(vk);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // SDL_PushEvent returns 1 only when the event was queued; a filtered event gives 0 and an
    // error a negative value.
    return SDL_PushEvent(&event) == 1;
}

void Sys_InjectTextForTesting(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId();
    // Text longer than the event's buffer is cut. If the cut falls inside a character,
    // TranslateText skips the incomplete rest.
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    SDL_PushEvent(&event);
}

bool Sys_InjectMouseButtonForTesting(int vk, bool down) {
    // Indexed by virtual key, the reverse of the pairs in Sys_GetHeldKeys; the 0 at index 3 makes
    // that code be refused. The position stays (0, 0).
    const int buttons[7] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, 0, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
    if (vk < 1 || vk > 6 || buttons[vk] == 0)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = static_cast<Uint8>(buttons[vk]);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    return SDL_PushEvent(&event) == 1;
}

// Only queues the event; the real pointer stays where it is, so Sys_GetGlobalMouse does not see
// the move.
void Sys_InjectMouseMotionForTesting(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void Sys_InjectWheelForTesting(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    event.wheel.y = notches;
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void Sys_InjectWindowEventForTesting(Sys_TestWindowEvent kind, int width, int height) {
    SDL_Event event{};
    // Quit is an event type of its own and works without a window. The others go out with window
    // id 0 in that case, and TranslateWindowEvent drops them.
    if (kind == Sys_TestWindowEvent::Quit) {
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return;
    }
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    // Only Resized takes its size from here; Maximized and Restored make the translator ask the
    // real window.
    event.window.data1 = width;
    event.window.data2 = height;
    switch (kind) {
    case Sys_TestWindowEvent::FocusGained: event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case Sys_TestWindowEvent::FocusLost: event.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case Sys_TestWindowEvent::Minimized: event.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case Sys_TestWindowEvent::Maximized: event.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
    case Sys_TestWindowEvent::Restored: event.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case Sys_TestWindowEvent::Resized: event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED; break;
    case Sys_TestWindowEvent::Close: event.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case Sys_TestWindowEvent::Quit: break;
    }
    SDL_PushEvent(&event);
}

void Sys_InjectDroppedFileForTesting(const char* path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.windowID = WindowId();
    // Must come from SDL's allocator, because TranslateDroppedFile releases it with SDL_free. If
    // the push fails nobody else will see the event, so the copy is freed here.
    event.drop.file = SDL_strdup(path);
    if (SDL_PushEvent(&event) != 1)
        SDL_free(event.drop.file);
}

void Sys_WarpMouseGlobalForTesting(int x, int y) { SDL_WarpMouseGlobal(x, y); }
