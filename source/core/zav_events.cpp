// The event pump and the window procedure behind it: key, character, mouse and
// window messages become the polled arrays the game asks by key code.
#include <cstring>

#include "sys_input.h"
#include "sys_quit.h"
#include "sys_window.h"
#include "core/zav.h"

// Three views of the keyboard: input holds the presses of the current pump, ascii the characters
// of that pump, and state the keys held at the last active poll.
uint8_t ZAV_global_input[ZAV_MAX_INPUT] = {};
uint8_t ZAV_global_ascii[ZAV_MAX_INPUT] = {};
uint8_t ZAV_global_state[ZAV_MAX_INPUT] = {};
ZAV_Mouse ZAV_global_mouse = {};
bool ZAV_global_grab_mouse = false;
bool ZAV_KEY_REPEAT = false;
const char* ZAV_input_name[ZAV_MAX_INPUT_NAME];

namespace {

// ---- key names ----------------------------------------------------------------------

struct KeyName {
    int code;
    const char* name;
};

// Codes not listed here or in the runs below keep the name "?". Codes 256 and 257 are the ones
// ZAV_GetKeyLastKeyNum returns for the wheel.
const KeyName kKeyNames[] = {
    {1, "Mouse1"},      {2, "Mouse2"},       {4, "Mouse3"},     {5, "Mouse4"},       {6, "Mouse5"},
    {8, "Backspace"},   {9, "Tab"},          {12, "Clear"},     {13, "Enter"},       {19, "Pause"},
    {20, "Caps Lock"},  {27, "Escape"},      {32, "Space"},     {33, "PageUp"},      {34, "PageDown"},
    {35, "End"},        {36, "Home"},        {37, "Left"},      {38, "Up"},          {39, "Right"},
    {40, "Down"},       {44, "Print Screen"}, {45, "Insert"},   {46, "Delete"},      {91, "LWin"},
    {92, "RWin"},       {93, "Menu"},        {106, "Num *"},    {107, "Num +"},      {109, "Num -"},
    {110, "Num ,"},     {111, "Num /"},      {144, "Num Lock"}, {160, "LShift"},     {161, "RShift"},
    {162, "LCtrl"},     {163, "RCtrl"},      {164, "LAlt"},     {165, "RAlt"},       {187, "+"},
    {188, ","},         {189, "-"},          {190, "."},        {191, "/"},          {192, "`"},
    {219, "["},         {220, "\\"},         {221, "]"},        {256, "Mouse Wheel Up"}, {257, "Mouse Wheel Down"},
};

const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kKeypad[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                               "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
const char* const kFunction[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// Names consecutive codes from first on, so each array must stay in code order: with first 65, "A"
// lands on 65 and "Z" on 90.
template <size_t N>
void NameRun(int first, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        ZAV_input_name[first + i] = names[i];
}

struct KeyNameTable {
    // Runs during static initialisation, before main. The "?" fill has to come first, since the
    // later steps overwrite it.
    KeyNameTable() {
        for (const char*& name : ZAV_input_name)
            name = "?";
        for (const KeyName& key : kKeyNames)
            ZAV_input_name[key.code] = key.name;
        NameRun(48, kDigits);
        NameRun(65, kLetters);
        NameRun(96, kKeypad);
        NameRun(112, kFunction);
    }
} g_keyNameTable;

// ---- window procedure ---------------------------------------------------------------

uint16_t LowWord(uintptr_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
uint16_t HighWord(uintptr_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }

// Buttons are not cleared at the start of a pump: a button reads as down until
// its button-up. A click quicker than a frame would then never be seen, so a
// release in the pump of the press waits for the start of the next pump.
const int kButtonSlots = 3;  // left, middle, right
// Set by a button-down and cleared when the next pump starts; tells SetMouseButton whether a
// release came too soon to be applied.
bool g_pressedThisPump[kButtonSlots] = {};
bool g_releaseAtNextPump[kButtonSlots] = {};

// A close request of the current pump, whatever message came after it.
bool g_closeRequested = false;

// The current pump's characters in arrival order, beside their flags.
char g_typed[ZAV_MAX_TYPED];
// The only mark of where the text ends: g_typed gets no terminator.
size_t g_typedCount = 0;

// Characters above 255 are dropped, as the flag array is indexed by the character itself. Once the
// text buffer is full, the flag is still set but the character is no longer added to the text.
void RecordCharacter(uintptr_t character) {
    if (character > 255)
        return;
    ZAV_global_ascii[character] = 1;
    if (g_typedCount < ZAV_MAX_TYPED)
        g_typed[g_typedCount++] = static_cast<char>(character);
}

// Down and up in one pump leave the button at 1 with a release pending, and the next pump clears
// it. A second down in that same pump cancels the pending release, so the button stays held. An up
// for a press from an earlier pump takes effect at once.
void SetMouseButton(const ZAV_Msg& msg, int slot, bool down) {
    ZAV_MESSAGE = static_cast<int>(msg.message);
    if (down) {
        ZAV_global_mouse.button[slot] = 1;
        g_pressedThisPump[slot] = true;
        g_releaseAtNextPump[slot] = false;
    } else if (g_pressedThisPump[slot]) {
        g_releaseAtNextPump[slot] = true;
    } else {
        ZAV_global_mouse.button[slot] = 0;
    }
}

// Has to run before new messages are handled. Otherwise a press left over from the last pump would
// still count as fresh, and its release would be put off by one more pump.
void ReleaseQuickClicks() {
    for (int slot = 0; slot < kButtonSlots; ++slot) {
        if (g_releaseAtNextPump[slot])
            ZAV_global_mouse.button[slot] = 0;
        g_pressedThisPump[slot] = false;
        g_releaseAtNextPump[slot] = false;
    }
}

// The keyboard and mouse rows: an inactive window records nothing.
bool InputMessage(const ZAV_Msg& msg) {
    // Inactive input is still reported as handled below, so it never falls through to
    // WindowMessage.
    const bool active = ZAV_WIN_STATUS;
    switch (msg.message) {
    case SYS_WM_KEYDOWN:
        // The code is an unchecked number from the message, so it is bounded before it indexes the
        // array.
        if (active && msg.wParam <= 255)
            ZAV_global_input[msg.wParam] = 1;
        return true;
    case SYS_WM_KEYUP:
        // Leaves the event alone: the pump clears events at its start, and a
        // key pressed and released within one pump still counts for that frame.
        return true;
    case SYS_WM_CHAR:
        if (active)
            RecordCharacter(msg.wParam);
        return true;
    case SYS_WM_MOUSEMOVE:
        if (active) {
            // The position is packed into one value, x in the low 16 bits and y in the next 16.
            ZAV_global_mouse.x = LowWord(static_cast<uintptr_t>(msg.lParam));
            ZAV_global_mouse.y = HighWord(static_cast<uintptr_t>(msg.lParam));
        }
        return true;
    case SYS_WM_LBUTTONDOWN:
    case SYS_WM_LBUTTONUP:
        if (active)
            SetMouseButton(msg, ZAV_MOUSE1, msg.message == SYS_WM_LBUTTONDOWN);
        return true;
    case SYS_WM_MBUTTONDOWN:
    case SYS_WM_MBUTTONUP:
        if (active)
            SetMouseButton(msg, ZAV_MOUSE2, msg.message == SYS_WM_MBUTTONDOWN);
        return true;
    case SYS_WM_RBUTTONDOWN:
    case SYS_WM_RBUTTONUP:
        if (active)
            SetMouseButton(msg, ZAV_MOUSE3, msg.message == SYS_WM_RBUTTONDOWN);
        return true;
    case SYS_WM_MOUSEWHEEL:
        if (active) {
            // The cast to a signed 16-bit number carries the direction: 0xFF88 becomes -120, wheel
            // down, where unsigned it would be 65416 and read as up. The wheel has no release
            // message; ZAV_GetEvent clears both slots at its start.
            const int16_t delta = static_cast<int16_t>(HighWord(msg.wParam));
            if (delta > 0)
                ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_UP] = 1;
            else if (delta < 0)
                ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_DOWN] = 1;
        }
        return true;
    }
    return false;
}

void WindowMessage(const ZAV_Msg& msg) {
    switch (msg.message) {
    case SYS_WM_SIZE:
        // A full-screen window keeps the size of its display mode.
        if (ZAV_fullscreen)
            break;
        // A plain resize is assumed first, and a minimise or maximise then replaces the code. The
        // new client size is stored in all three cases.
        ZAV_MESSAGE = ZAV_MSG_WIN_SIZE;
        ZAV_WIN_W = LowWord(static_cast<uintptr_t>(msg.lParam));
        ZAV_WIN_H = HighWord(static_cast<uintptr_t>(msg.lParam));
        if (msg.wParam == SYS_SIZE_MINIMIZED)
            ZAV_MESSAGE = ZAV_MSG_WIN_MINIMIZE;
        else if (msg.wParam == SYS_SIZE_MAXIMIZED)
            ZAV_MESSAGE = ZAV_MSG_WIN_MAXIMIZE;
        break;
    case SYS_WM_ACTIVATE:
        // Active means the low word reports activation and the high word, the minimised flag, is
        // zero. This status gates input recording, the key poll and the mouse position.
        ZAV_WIN_STATUS = LowWord(msg.wParam) != 0 && HighWord(msg.wParam) == 0;
        break;
    case SYS_WM_CLOSE:
        // Only noted: the program decides whether and when to shut down.
        ZAV_MESSAGE = ZAV_MSG_WIN_CLOSE;
        // Kept apart from ZAV_MESSAGE, which a later message in the same pump may overwrite.
        g_closeRequested = true;
        break;
    case SYS_WM_DROPFILES: {
        ZAV_MESSAGE = SYS_WM_DROPFILES;
        const char* path = reinterpret_cast<const char*>(msg.wParam);
        // Counts at most 254 bytes, leaving the terminator to be written after them. A null path
        // counts as zero bytes, and the copy still gets a valid pointer.
        const size_t kept = path ? strnlen(path, 254) : 0;
        memcpy(ZAV_DragFileName, path ? path : "", kept);
        ZAV_DragFileName[kept] = '\0';
        break;
    }
    }
}

// Held as the rebinding screen asks: right and left Alt, Ctrl and Shift before
// the generic codes the poll sets with them.
const int kModifiersFirst[] = {165, 164, 163, 162, 161, 160};

}  // namespace

// Input messages are tried first; only what InputMessage doesn't claim goes on to the window
// handling.
void WndProc(const ZAV_Msg& msg) {
    if (!InputMessage(msg))
        WindowMessage(msg);
}

// ---- the pump -------------------------------------------------------------------------

int ZAV_GetEventFull(ZAV_Event& event) {
    // Taken before the next message is handled. When a drain ends on an empty queue, the final
    // call therefore leaves the code set by the messages handled before it. The return value is
    // the raw message number, with 0 for an empty queue.
    event.event = ZAV_MESSAGE;
    Sys_Message message;
    if (!Sys_PollMessage(message))
        return 0;
    event.msg.message = message.message;
    event.msg.wParam = message.wParam;
    event.msg.lParam = message.lParam;
    WndProc(event.msg);
    return static_cast<int>(message.message);
}

// Runs one pump, normally once a frame: clear what lasts a single pump, handle the messages, then
// poll the held keys. Clearing any later would wipe out presses that had just arrived.
void ZAV_GetEvent(ZAV_Event& event) {
    ZAV_MESSAGE = 0;
    g_closeRequested = false;
    ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_UP] = 0;
    ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_DOWN] = 0;
    memset(ZAV_global_input, 0, sizeof(ZAV_global_input));
    memset(ZAV_global_ascii, 0, sizeof(ZAV_global_ascii));
    g_typedCount = 0;
    ReleaseQuickClicks();
    // With key repeat on, a call handles at most one message and leaves the rest queued; with it
    // off, the loop runs until ZAV_GetEventFull returns 0.
    if (ZAV_KEY_REPEAT) {
        ZAV_GetEventFull(event);
    } else {
        while (ZAV_GetEventFull(event) != 0) {
        }
    }
    // Polled last, so an activation change among this pump's messages already decides whether the
    // poll happens.
    ZAV_GetKeyState();
}

void ZAV_GetKeyState() {
    // While inactive the last active poll stands.
    if (!ZAV_WIN_STATUS)
        return;
    uint8_t held[256];
    Sys_GetHeldKeys(held);
    // Replaces only codes 0 to 255; any higher entries are not part of the poll.
    memcpy(ZAV_global_state, held, sizeof(held));
}

void ZAV_KeyRepeat(bool on) { ZAV_KEY_REPEAT = on; }

// A quit from outside stays asked for: it may have come in a pump nobody read.
bool ZAV_GetWindowCloseRequest() { return g_closeRequested || Sys_QuitRequested(); }

// True for a key pressed in the latest pump, even if it is already up again; ZAV_GetKeyboardState
// tells whether it is held. The range check comes first, so a bad code never indexes the array.
bool ZAV_GetKeyboardEvent(int code) { return code >= 0 && code < ZAV_MAX_INPUT && ZAV_global_input[code]; }
bool ZAV_GetKeyboardAscii(int code) { return code >= 0 && code < ZAV_MAX_INPUT && ZAV_global_ascii[code]; }
// The view points into g_typed, which the next pump overwrites; copy the text to keep it longer.
std::string_view ZAV_GetTypedText() { return std::string_view(g_typed, g_typedCount); }
bool ZAV_GetKeyboardState(int code) { return code >= 0 && code < ZAV_MAX_INPUT && ZAV_global_state[code]; }

// Returns one code although several keys may be held: the modifiers first in their fixed order,
// then the lowest code, then the wheel. With A (65) and Left Shift (160) held it gives 160. The
// result 0 means nothing was found.
int ZAV_GetKeyLastKeyNum() {
    for (int code : kModifiersFirst)
        if (ZAV_GetKeyboardState(code))
            return code;
    for (int code = 0; code <= 255; ++code) {
        // These six were already tested in the first loop.
        if (code >= 160 && code <= 165)
            continue;
        if (ZAV_GetKeyboardState(code))
            return code;
    }
    // The wheel is not in the held-key array, so its two codes come from the mouse slots of the
    // current pump.
    if (ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_UP])
        return 256;
    if (ZAV_global_mouse.button[ZAV_MOUSE_WHEEL_DOWN])
        return 257;
    return 0;
}

// An unnamed code within range gives "?"; only a code outside the table gives null.
const char* ZAV_GetKeyboardKeyName(int code) {
    return code >= 0 && code < ZAV_MAX_INPUT_NAME ? ZAV_input_name[code] : nullptr;
}

// ---- mouse ------------------------------------------------------------------------------

void ZAV_GetMouseState(int& x, int& y) {
    // The caller's x and y keep their old values while the window is inactive.
    if (!ZAV_WIN_STATUS)
        return;
    int left, top, width, height, cursorX, cursorY;
    Sys_GetWindowRect(left, top, width, height);
    Sys_GetGlobalMouse(cursorX, cursorY);
    const int cx = cursorX - left, cy = cursorY - top;
    // Over the window, the position from the last move message is used. Elsewhere such messages
    // can't be relied on, so the position is worked out from the global cursor and the window's
    // corner.
    const bool inside = cx >= 0 && cx < width && cy >= 0 && cy < height;
    if (inside && Sys_MouseOverWindow()) {
        x = ZAV_global_mouse.x;
        y = ZAV_global_mouse.y;
    } else if (ZAV_global_grab_mouse) {
        // A grabbed mouse is held to the window's edges: in a window 800 wide, an offset of -20
        // gives 0 and 900 gives 800. Without the grab the raw offset is returned, negative values
        // included.
        x = cx < 0 ? 0 : cx > width ? width : cx;
        y = cy < 0 ? 0 : cy > height ? height : cy;
    } else {
        x = cx;
        y = cy;
    }
}

bool ZAV_GetMouseButton(int slot) { return slot >= 0 && slot <= 5 && ZAV_global_mouse.button[slot]; }

void ZAV_GetSysMouseState(int& x, int& y) { Sys_GetGlobalMouse(x, y); }

// Measures how far the cursor has moved from the window's centre, then puts it back there. Each
// call uses up the movement, so a second call in the same frame reports almost none.
void ZAV_GetRelativeMouseState(int& dx, int& dy) {
    dx = dy = 0;
    if (!ZAV_WIN_STATUS)
        return;
    int left, top, width, height, cursorX, cursorY;
    Sys_GetWindowRect(left, top, width, height);
    const int centreX = ZAV_WIN_W / 2, centreY = ZAV_WIN_H / 2;
    // Has to be read before the warp, or the distance would always be near zero. With the window
    // at left 100 and 800 wide, the centre is at 500 on the desktop, so a cursor at 510 gives dx =
    // 10.
    Sys_GetGlobalMouse(cursorX, cursorY);
    Sys_WarpMouseInWindow(centreX, centreY);
    dx = cursorX - (left + centreX);
    dy = cursorY - (top + centreY);
}

int ZAV_DisplayMouse(bool show) { return Sys_ShowCursor(show); }

// Only sets the flag that makes ZAV_GetMouseState clamp its result; the cursor itself is not
// confined here.
void ZAV_GrabMouse(bool grab) { ZAV_global_grab_mouse = grab; }
