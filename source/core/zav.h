// The engine's core header: system utilities, files, clocks, chance and flags;
// the window with its OpenGL context, the event pump with keyboard and mouse,
// and the display modes with the gamma ramp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Buffers that receive a path from the engine hold at least this many bytes.
#define ZAV_MAX_PATH 260
// ZAV_GetOSName writes at most this many bytes, terminator included.
#define ZAV_OS_NAME_SIZE 1250
// ZAV_GetProcessorName writes at most this many bytes, terminator included.
#define ZAV_PROCESSOR_NAME_SIZE 256

// A block of memory read like a file.
struct ZAV_MemResource {
    const char* data = nullptr;  // first byte, read only, not owned
    int size = 0;                // bytes
    int position = 0;            // read offset
};

// ---- engine warnings --------------------------------------------------------
// One line on standard error; the game sends standard error into its log.
void ZAV_Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The one line every loader writes when it refuses a file, so the log shows each
// refusal once and in one shape: "Error: Unable to load <path>: <reason>".
// Without a reason the line ends after the path.
void ZAV_ReportLoadFailure(const char* path, const char* reason);
// While a thread has a sink, its refusal lines are appended there instead of
// written: a worker that reads files ahead hands them to the thread that uses
// the files, which writes them where a serial load would have. Null: write again.
void ZAV_SetLoadFailureSink(std::string* sink);

// ---- clocks and waiting -------------------------------------------------------
uint32_t ZAV_GetTime();  // milliseconds since the program started; wraps after 49.7 days
void ZAV_Delay(unsigned ms);
void ZAV_StartTicks();
int64_t ZAV_GetTicks();  // milliseconds since ZAV_StartTicks
void ZAV_GetTimeHMS(unsigned long ms, unsigned long& h, unsigned long& m, unsigned long& s);
void ZAV_GetTimeMSM(unsigned long ms, unsigned long& m, unsigned long& s, unsigned long& hundredths);

// ---- random numbers -----------------------------------------------------------
// The engine's one generator, 0..ZAV_RAND_MAX, the same sequence for the same
// seed on every machine. The game seeds it once at start-up and draws every
// random number of the engine and the game from it.
#define ZAV_RAND_MAX 32767
void ZAV_Srand(unsigned seed);
int ZAV_Rand();
int ZAV_Rndi(int a, int b);
unsigned ZAV_Rndl(unsigned a, unsigned b);
float ZAV_Rndf(float a, float b);

// ---- files --------------------------------------------------------------------
// Paths may use back-slashes and any letter case (see sys_files.h).
int ZAV_GetFileSize(const char* path);
bool ZAV_ExistFile(const char* path);       // a readable file, never a folder
bool ZAV_ExistDirectory(const char* path);  // anything at that path, files included
bool ZAV_CreateDirectory(const char* path);
int ZAV_DeleteFile(const char* path);  // non-zero on success
bool ZAV_RenameFile(const char* from, const char* to);
void ZAV_CopyFile(const char* from, const char* to, unsigned chunk);
bool ZAV_WriteBinFile(const char* path, const char* data, long length);

// ---- bit flags ----------------------------------------------------------------
bool ZAV_IsFlag(int value, int mask);
void ZAV_AddFlag(int& value, int mask);
void ZAV_RemoveFlag(int& value, int mask);

// ---- per-user folder ----------------------------------------------------------
// $XDG_DATA_HOME, else ~/.local/share, created when missing. `path` holds ZAV_MAX_PATH bytes.
bool ZAV_GetSystemPath(char* path);
bool ZAV_GetSystemPath(char* path, const char* a, const char* b);

// ---- resources compiled into the program ------------------------------------------
// The data lies in the program's read-only image: it is never written or freed.
int ZAV_ExtractBinResource(const char*& data, int id);  // the size, 0 (data untouched) when absent
bool ZAV_ExtractBinResource(ZAV_MemResource& res, int id);
void ZAV_DeleteBinResource(const char*& data);
void ZAV_DeleteBinResource(ZAV_MemResource& res);

// ---- system information -------------------------------------------------------
bool ZAV_GetOSName(char* out);         // out holds ZAV_OS_NAME_SIZE bytes
bool ZAV_GetProcessorName(char* out);  // out holds ZAV_PROCESSOR_NAME_SIZE bytes

// ==== window and OpenGL context ======================================================
// One window with a compatibility-profile OpenGL context, opened once at start-up.

// Flags of ZAV_OpenWindow.
#define ZAV_WIN_FULLSCREEN 1   // change the display mode and cover the screen
#define ZAV_WIN_MULTISAMPLE 2  // anti-aliased frame buffer as chosen by ZAV_SetAntiAliasingSample
#define ZAV_WIN_MINIMIZEBOX 4  // windowed: minimise box (the window manager decides here)
#define ZAV_WIN_MAXIMIZEBOX 8  // windowed: maximise box (the window manager decides here)
#define ZAV_WIN_SIZEBOX 16     // windowed: the player may resize the window

// Engine message codes in ZAV_MESSAGE; only the last one written in a pump survives.
// Mouse-button message numbers (0x201..0x208) and 0x233 (files dropped) are written too.
#define ZAV_MSG_WIN_ACTIVATE 0  // reset at the start of every pump
#define ZAV_MSG_WIN_DISABLED 1
#define ZAV_MSG_WIN_MINIMIZE 2
#define ZAV_MSG_WIN_MAXIMIZE 4
#define ZAV_MSG_WIN_SIZE 8
#define ZAV_MSG_WIN_PAUSE 15
#define ZAV_MSG_WIN_CLOSE 16  // the player asked to close the window; it stays open

extern int ZAV_WIN_W;        // client area in pixels
extern int ZAV_WIN_H;
extern int ZAV_WIN_D;        // requested colour depth in bits per pixel
extern bool ZAV_fullscreen;  // the window covers the screen in its own display mode
extern bool ZAV_WIN_STATUS;  // the window is active: it has the keyboard and is not minimised
extern int ZAV_MESSAGE;      // engine message code of the current pump
// The gamma ramp found when the window opened (red, green, blue), put back at close.
extern uint16_t ZAV_StoreGammaArray[3][256];
extern char ZAV_DragFileName[256];  // the first file of the last drop on the window

// Anti-aliasing: 0 off, 1 multisample, 2 coverage sample, 3 best available.
// Coverage sampling is not offered on this platform: mode 2 falls back to
// multisampling with the stored sample count, mode 3 to the best multisampling.
extern int8_t zav_anti_aliasing_mode;
extern int zav_anti_aliasing_msaa_sample;
extern int zav_anti_aliasing_csaa_sample;
extern bool zav_sample_nmsc;           // coverage sampling was found available
extern char g_szAAPixelFormat[32];     // "8x MSAA"; empty when no anti-aliased format was chosen

// Opens the window and its context. False when no window could be had, or when
// the context could not be made (then the window is closed again, the display
// mode put back and the reason shown in an "ERROR" box).
bool ZAV_OpenWindow(const char* title, int width, int height, int bits, long flags);
// Puts back the gamma ramp and the display mode and releases context and window.
void ZAV_CloseWindow();
bool ZAV_SwapBuffers();
void ZAV_ToggleFullScreen();
int ZAV_GetMessage();
// True when the player asked to close the window during the last pump. Only the
// last message of a pump stays in ZAV_GetMessage, so a click after the request
// would hide it there; this keeps it for the whole pump. A quit from outside
// (SIGTERM, SIGINT, the session) stays true from then on.
bool ZAV_GetWindowCloseRequest();
// -1 off; 0..3 multisampling with 2, 4, 8, 16 samples; 4..7 coverage modes 0..3;
// 8 and above the best available.
void ZAV_SetAntiAliasingSample(int sample);
const char* ZAV_GetAntiAliasingPixelFormatString();

// The desktop of the primary display: width, height, bits per pixel.
int ZAV_GetSysW();
int ZAV_GetSysH();
int ZAV_GetSysD();

// Modal boxes. Unattended (CI or KORAVEL_UNATTENDED set, or no display) no box
// is shown: caption and text go to standard error and the default button answers.
int ZAV_RequestOK(const char* text, const char* caption);   // 1, the OK button
bool ZAV_RequestYN(const char* text, const char* caption);  // true for Yes
bool ZAV_RequestOC(const char* text, const char* caption);  // true for OK
// True when nobody is there to answer a box: CI or KORAVEL_UNATTENDED is set, or
// there is no display.
bool ZAV_IsUnattended();
// True when a window can be opened on this machine.
bool ZAV_HasDisplay();

// ==== event pump, keyboard and mouse ===================================================
// Polled input: each screen loop runs ZAV_GetEvent once per frame, then asks by
// key code. Key codes are the original platform's virtual-key codes 0..255
// (zav_keyboard.h), 256 the wheel turned up and 257 turned down.

#define ZAV_MAX_INPUT 258
#define ZAV_MAX_INPUT_NAME 258

// Slots of ZAV_global_mouse.button.
#define ZAV_MOUSE1 0  // left
#define ZAV_MOUSE2 1  // middle
#define ZAV_MOUSE3 2  // right
#define ZAV_MOUSE_WHEEL_UP 3
#define ZAV_MOUSE_WHEEL_DOWN 4

// One window message: the original platform's message number and parameters.
struct ZAV_Msg {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};
// The caller's event record of the pump: `event` holds the engine message code,
// until a message read overwrites the record.
union ZAV_Event {
    int event;
    ZAV_Msg msg;
};

struct ZAV_Mouse {
    // A button is down until its button-up; a click within one pump reads as
    // down for that pump and up from the next. The wheel slots are set only in
    // the pump the wheel turned in; slot 5 is never written.
    uint8_t button[6];
    int x, y;  // where the last mouse move inside the window was, client pixels
};

extern uint8_t ZAV_global_input[ZAV_MAX_INPUT];  // key went down in this pump, even if released again
extern uint8_t ZAV_global_ascii[ZAV_MAX_INPUT];  // character arrived in this pump (Windows-1252)
extern uint8_t ZAV_global_state[ZAV_MAX_INPUT];  // key held at the end of the last active pump, or tapped during it
extern ZAV_Mouse ZAV_global_mouse;
extern bool ZAV_global_grab_mouse;  // clamp a cursor outside the window to its edges
extern bool ZAV_KEY_REPEAT;         // read at most one message per pump
extern const char* ZAV_input_name[ZAV_MAX_INPUT_NAME];

// The engine window's message handler; the pump hands it every message.
void WndProc(const ZAV_Msg& msg);

void ZAV_GetEvent(ZAV_Event& event);
// Reads and handles one message; returns its number, 0 when none was waiting.
int ZAV_GetEventFull(ZAV_Event& event);
void ZAV_GetKeyState();
void ZAV_KeyRepeat(bool on);
bool ZAV_GetKeyboardEvent(int code);
bool ZAV_GetKeyboardAscii(int code);
// The characters of the current pump in the order they were typed (Windows-1252),
// repeats and the control characters Backspace 8, Tab 9, Enter 13 and Esc 27
// included. The flags of ZAV_GetKeyboardAscii keep neither order nor repeats,
// and a slow frame holds several keystrokes: text entry reads this instead.
// Valid until the next pump; a pump keeps its first ZAV_MAX_TYPED characters.
#define ZAV_MAX_TYPED 256
std::string_view ZAV_GetTypedText();
bool ZAV_GetKeyboardState(int code);
// The code to bind on a rebinding screen: a held key (side-specific modifiers
// first), else the wheel, else 0.
int ZAV_GetKeyLastKeyNum();
const char* ZAV_GetKeyboardKeyName(int code);  // null above 257

void ZAV_GetMouseState(int& x, int& y);  // client pixels; nothing written while inactive
bool ZAV_GetMouseButton(int slot);
void ZAV_GetSysMouseState(int& x, int& y);  // screen pixels
// Cursor movement since the last call, for mouse-look; the cursor goes back to
// the window's centre each time.
void ZAV_GetRelativeMouseState(int& dx, int& dy);
int ZAV_DisplayMouse(bool show);  // the cursor display counter after the change
void ZAV_GrabMouse(bool grab);

// ==== display modes and gamma ramps ==================================================

struct zav_video_mode {
    int width;
    int height;
    int bits;
    int frequency;  // hertz
};
extern zav_video_mode* zav_video_resolution;
extern int zav_video_resolution_max;

// Lists the primary display's modes at least this large, deep and fast, one
// per width x height x bits; false (list unchanged) when none qualifies.
bool ZAV_InitVideoResolution(int minWidth, int minHeight, int minBits, int minFrequency);
int ZAV_GetVideoResolutionMax();
int ZAV_GetVideoResolutionW(int i);  // -1 outside the list
int ZAV_GetVideoResolutionH(int i);
int ZAV_GetVideoResolutionD(int i);
int ZAV_GetVideoResolutionF(int i);
int ZAV_CompareVideoResolution(int width, int height);  // index, or the count when absent
void ZAV_FreeVideoResolution();

// Replace the window's gamma ramp with a curve; false without a window or when
// the display refuses it.
bool ZAV_SetBrightness(float brightness);
bool ZAV_SetGamma(float gamma);
float ZAV_GetDefaultGamma();
