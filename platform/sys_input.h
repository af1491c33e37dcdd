// Keyboard, mouse and window events over SDL2, handed to the engine as the
// window messages of its original platform: the message numbers, virtual-key
// codes and parameter packing the engine's window procedure reads.
#pragma once

#include <cstdint>

// Message numbers.
enum : uint32_t {
    SYS_WM_SIZE = 0x0005,
    SYS_WM_ACTIVATE = 0x0006,
    SYS_WM_CLOSE = 0x0010,
    SYS_WM_QUIT = 0x0012,
    SYS_WM_KEYDOWN = 0x0100,
    SYS_WM_KEYUP = 0x0101,
    SYS_WM_CHAR = 0x0102,
    SYS_WM_SYSKEYDOWN = 0x0104,  // F10, Alt and keys pressed with Alt
    SYS_WM_SYSKEYUP = 0x0105,
    SYS_WM_MOUSEMOVE = 0x0200,
    SYS_WM_LBUTTONDOWN = 0x0201,
    SYS_WM_LBUTTONUP = 0x0202,
    SYS_WM_RBUTTONDOWN = 0x0204,
    SYS_WM_RBUTTONUP = 0x0205,
    SYS_WM_MBUTTONDOWN = 0x0207,
    SYS_WM_MBUTTONUP = 0x0208,
    SYS_WM_MOUSEWHEEL = 0x020A,
    SYS_WM_XBUTTONDOWN = 0x020B,
    SYS_WM_XBUTTONUP = 0x020C,
    SYS_WM_DROPFILES = 0x0233,
};

// The first parameter of SYS_WM_SIZE.
enum : uint32_t { SYS_SIZE_RESTORED = 0, SYS_SIZE_MINIMIZED = 1, SYS_SIZE_MAXIMIZED = 2 };

// One message. Parameters, by message:
//   SIZE       wParam kind; lParam width in the low word, height in the high word
//   ACTIVATE   wParam: low word 1 activated / 0 deactivated, high word non-zero when minimised
//   KEYDOWN..  wParam the virtual-key code (Shift and Ctrl as the generic 16 and 17);
//              lParam bit 30 set on an auto-repeat
//   CHAR       wParam the character in Windows-1252
//   MOUSEMOVE  lParam x in the low word, y in the high word
//   MOUSEWHEEL wParam high word: signed delta, 120 per notch, positive away from the user
//   XBUTTON..  wParam high word: 1 first extra button, 2 second
//   DROPFILES  wParam a const char* path, valid until the next dropped file
struct Sys_Message {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Takes the next message; false when none is waiting.
bool Sys_PollMessage(Sys_Message& out);
// Queues the quit message the engine reads once its window is gone.
void Sys_PostQuitMessage();

// Held keys by virtual-key code, as of the messages read so far: the
// side-specific modifiers 160..165 together with the generic 16, 17, 18, and
// the mouse buttons as 1 left, 2 right, 4 middle, 5 and 6 the extra ones.
// A key that went down since the last call reads as held in this call even
// if it is already up again, so no tap is lost between two polls; the next
// call sees it up.
void Sys_GetHeldKeys(uint8_t held[256]);

// The virtual-key code of a key by SDL scancode (US layout: codes follow the
// key's place, not its label); 0 for keys the original platform had no code for.
int Sys_VirtualKeyFromScancode(int scancode);
// The Windows-1252 byte of a Unicode character; -1 when the code page lacks it.
int Sys_Windows1252FromCodePoint(uint32_t codePoint);

// Files dropped on the window are reported only while this is on.
void Sys_AcceptDroppedFiles(bool accept);

// ---- mouse ----------------------------------------------------------------------
// Cursor on the screen, in pixels.
void Sys_GetGlobalMouse(int& x, int& y);
// The cursor is over the engine's window and no other window covers it there.
bool Sys_MouseOverWindow();
// Puts the cursor at a point of the window's client area.
void Sys_WarpMouseInWindow(int x, int y);
// Shows or hides the cursor through a display counter (shown while >= 0,
// starting at 0) and returns the new counter.
int Sys_ShowCursor(bool show);

// ---- for tests: events pushed into SDL's queue, read like a person's ------------
// `vk` names the key by its virtual-key code (a side-specific code for modifiers).
bool Sys_InjectKeyForTesting(int vk, bool down, bool repeat = false);
void Sys_InjectTextForTesting(const char* utf8);
// `vk` is 1, 2, 4, 5 or 6, as in Sys_GetHeldKeys.
bool Sys_InjectMouseButtonForTesting(int vk, bool down);
void Sys_InjectMouseMotionForTesting(int x, int y);
void Sys_InjectWheelForTesting(int notches);  // positive: away from the user
enum class Sys_TestWindowEvent { FocusGained, FocusLost, Minimized, Maximized, Restored, Resized, Close, Quit };
void Sys_InjectWindowEventForTesting(Sys_TestWindowEvent event, int width = 0, int height = 0);
void Sys_InjectDroppedFileForTesting(const char* path);
void Sys_WarpMouseGlobalForTesting(int x, int y);
