// The settings "ini.gam" keeps, the video modes and the text-file helpers.
#pragma once

#include <cstddef>
#include <string>

struct Sys_WriteResult;

// ==== settings, language texts and video modes (shell/init.cpp, shell/textfile.cpp) ====

// The settings that "ini.gam" keeps, with their built-in values until it is read.
extern int scwidth, scheight;   // the window opened at start-up
extern bool fullscreen;
extern int antialias;           // -1 none, 0 the final smoothing pass, 1 or more also the second
extern bool anisotropy;
extern bool showbloom;
extern int GFXDETAILS;          // 0..2
extern int DRAWRANGE;           // vegetation draw range: 100, 200 or 300
extern int MAXTREESRANGE;       // 50, 100 or 150, from DRAWRANGE
extern int mousesens;           // 0..10
extern bool invertyaxis;
extern int maxlevels;           // highest map of the developer map choice
extern bool showmotionblur;
extern float soundvolume;
extern float musicvolume;
extern int texturedetails;      // 0..2, the shadow-quality preset
extern bool showdof;
extern bool g_heli_control_easy;
extern int FX_PCF_QUALITY;      // soft-shadow map edge: 4096 when GFXDETAILS is not 0, else 2048

extern std::string szPathini;   // the settings file's full path

// "ini.gam": 17 little-endian 4-byte fields. A value the game cannot work with
// is refused, with one log line, and the value in force kept: a window size
// beyond the display's largest mode (or MAX_SCREEN_SIZE without a mode list) or
// below 1, an anti-aliasing code other than 0..2, a draw range other than 100,
// 200 or 300, a graphics or texture detail other than 0..2.
#define OPTIONS_FILE_SIZE 68
#define MAX_SCREEN_SIZE 16384
void LoadOptions();
void SaveOptions();
// The reader's part after the file is read: a block of any other size than
// OPTIONS_FILE_SIZE changes nothing (logged). False when anything was refused;
// LoadOptions then writes the file again with the settings in force.
bool LoadOptionsFromBytes(const unsigned char* data, size_t size);
// Writes the settings in force, with the given window size, through a
// temporary file renamed over `path`; the result says why it failed.
Sys_WriteResult WriteOptionsFile(const std::string& path, int width, int height);

// The video modes the options page offers: the engine's list, its first 200.
#define MAX_RESOLUTIONS 200
extern int resolutionsx[MAX_RESOLUTIONS];
extern int resolutionsy[MAX_RESOLUTIONS];
extern int maxresolutions;
extern int menures;             // the mode shown on the options page
void CheckResolutions();
// Start-up's size on a machine without settings: the first mode wider than
// 1024 whose height / width is below 0.74; 1024 x 768 stays when none is.
void ChooseDefaultScreenSize();

// fgets over a block of text read whole: at most size - 1 characters, up to
// and including a line feed. False at the end of the block, the buffer then
// left as it was.
bool ReadBlockLine(const char* data, size_t length, size_t& position, char* buffer, size_t size);
// A whole text file (text mode) in a new zero-terminated block that the caller
// releases with free(); null for a null name, a missing or an empty file.
char* textFileRead(const char* fn);
// Replaces the file's contents with s (text mode); 1 when all of it was written.
int textFileWrite(const char* fn, const char* s);
