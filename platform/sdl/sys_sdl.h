// Shared by the files of our SDL layer only; the engine never includes it.
#pragma once

struct SDL_Window;

// SDL's video subsystem with the driver the engine wants. Once up it stays up
// until the program ends: the connection to the display is made once.
bool Sys_VideoInit();

// The engine's one window, null while none is open.
SDL_Window* Sys_SdlWindow();

// Forgets the held keys and buttons and the messages not yet read: called when
// the window goes away, so nothing of it leaks into the next one.
void Sys_ResetInputState();
