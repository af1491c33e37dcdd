// The engine's one window with its OpenGL context, over SDL2.
#pragma once

#include <string>

struct Sys_WindowRequest {
    const char* title = "";
    int width = 0;       // client area in pixels
    int height = 0;
    int colourBits = 32;
    int samples = 0;     // multisample samples per pixel; 0 for an ordinary frame buffer
    bool resizable = false;
};

// Opens the window shown and centred on the desktop, windowed. False when the
// video system (without an X display, say) or the window cannot be had;
// `error` then says why.
bool Sys_CreateWindow(const Sys_WindowRequest& request, std::string& error);
// Closes the window (and its context, if any); leaving full screen first gives
// the desktop its display mode back.
void Sys_DestroyWindow();
bool Sys_HasWindow();

// A compatibility-profile context on the window, made current. On failure
// `error` says why.
bool Sys_CreateGLContext(std::string& error);
// Makes no context current and deletes it; false when letting go of it failed.
bool Sys_DeleteGLContext();

// Whether a window of that colour depth can have `samples` samples per
// pixel: tried on a hidden window that is closed again.
bool Sys_ProbeMultisample(int samples, int colourBits);

// Switches the display to exactly width x height x bits and the window to full
// screen over it. False, with nothing changed, when the display has no such mode
// or refuses it.
bool Sys_EnterFullscreen(int width, int height, int bits);
// Back to a window on the desktop's own display mode.
void Sys_LeaveFullscreen();

// Where the client area lies on the screen, in pixels.
void Sys_GetWindowRect(int& x, int& y, int& width, int& height);
void Sys_SetWindowRect(int x, int y, int width, int height);
// A borderless window kept above the others, or back to an ordinary one.
void Sys_SetWindowPlain(bool plain);

// For tests: the next context cannot be made, as on a display without the
// OpenGL the window asks for.
void Sys_FailNextGLContextForTesting();

// How many display refreshes a buffer swap waits for (0: none). False without
// a context, or when the driver refuses the interval (Xvfb refuses any).
bool Sys_SetSwapInterval(int interval);
// The current context's swap interval; -1 without a context.
int Sys_GetSwapInterval();
// Whether the current context offers the named OpenGL extension.
bool Sys_GLExtensionSupported(const char* name);

// Shows the window, raises it and gives it the keyboard.
void Sys_ShowWindow();
void Sys_SwapWindow();

// A frame the game chose not to draw ends here: nothing reaches the window,
// but the test hook below sees the frame end as it sees a swap.
void Sys_EndFrameUndrawn();

// For tests: called after every buffer swap of a window (every screen of the
// game swaps once a frame) and at the end of every frame not drawn, so a test
// harness can step its clock and input. Null removes the hook.
using Sys_SwapHook = void (*)();
void Sys_SetSwapHookForTesting(Sys_SwapHook hook);
