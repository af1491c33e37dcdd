// The game's shared records and globals. Each global is defined once, in the
// file of the part that writes it (named in each section); every part reads the
// others' through this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/zav.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"

// ==== frame loop (shell/main.cpp) ======================================================

// Frame timing.
extern float fps;                   // frames per second of the last frame
extern unsigned int g_time_real;    // wall milliseconds at the start of the frame
extern unsigned int g_timer;        // play milliseconds, paused spans taken out
extern unsigned int g_time_pause;   // total milliseconds spent paused
extern unsigned int g_time_pause_start;
extern bool g_pause;
extern float badan_fps[32];         // the last 20 frame rates, oldest first
extern float suma_fps;
extern float granica_fps;           // their average
extern float renum_fps;             // 60 / average, before clamping
extern float g_rt;                  // the time scale: 1 at 60 frames per second
extern float wykres_fps[32];        // the developer overlay's frame-rate graph (30 samples)
extern float ilebadanwykres;

// Number of frame rates the time scale averages over, and its clamp.
#define FPS_HISTORY 20
#define RT_MIN 0.01f
#define RT_MAX 60.0f

// World refresh.
extern int ramx, ramz;
extern float ramr;
extern float updatetime2, updatetime3;

// Time of day and light.
extern double possx, posmx;
extern float lp[4], mp[4];
extern float col_r, col_g, col_b;
extern float ef_con;
extern float mnoznik;
extern float shadowalpha;
extern float skyboxchange;
extern float raindensity;
extern int atmtype;
extern float raysvis;
extern float globalminsize;

// Shadows.
extern float g_shadow_power;
extern int g_cascaded_shadow_split;
extern int g_cascaded_shadow_size;
extern float g_cascaded_shadow_far;
extern float g_cascaded_shadow_near;
extern float g_cascaded_shadow_step;
extern bool g_pcf_shadow;
extern bool g_cascaded_shadow_debug;

// Projection.
extern float g_perspective;
extern float minpersp, maxpersp;

// Heads-up state owned by the loop.
struct dialogs {
    float time;
    int which;
    int localisation;
};
extern dialogs dialog;
extern float nextconsoletext;
extern float nextwarnsound;
extern int timerlotu;
extern float xlotu, zlotu;
extern float windparam;
extern float mainrotate;
extern bool cinematicmode;
extern float cinematictime;
extern bool lektorsound;

// The view frustum, refreshed from the GL matrices.
extern ZAV_Frustum g_Frustum;
extern float returnmodelview[16];

// Program state.
extern bool done;      // the quit flag every loop honours
extern bool devmode;   // "devmode" on the command line
extern bool editmode;  // F11 in developer mode

// The time scale for a frame rate: 60 / fps, clamped to RT_MIN..RT_MAX when asked.
float GameTimeScale(float framesPerSecond, bool clamp);
// Puts fps into the 20-frame history and returns the new g_rt (also stored),
// with suma_fps, granica_fps and renum_fps updated as the frame loop does.
float UpdateTimeScale(float framesPerSecond);

void UpdateFrustum();
void FastInvert4(float* mat, float* ret);
void FastInvert4b(float* mat);

// ==== log and on-screen console (shell/textfile.cpp) ==================================

// Appends one line to "debug.txt" in the per-user folder; 0 when the log cannot be
// opened, and before the per-user folder is known. The number forms write
// "%s %d" and "%s %.3f"; a line is written whole, whatever its length.
int AddToLog(const char* logtext);
int AddToLog(const char* logtext, int ile);
int AddToLog(const char* logtext, float ile);
// Appends the header of renderer, vendor, GL version, system and processor.
int CreateLog();

extern std::string szPathlogg;  // the log's full path, rebuilt by every AddToLog

// Empties the log once, then sends standard output and standard error into it,
// both appending (so lines AddToLog appends in between are never written over),
// standard output line by line. A copy of the original standard error is kept
// for FatalError. False when the log cannot be opened.
bool RedirectOutputToLog(const std::string& logPath);
// Ends the program on an error nobody can play past: a log line, the message on
// the console the program was started from, an "ERROR" box, exit status 1.
[[noreturn]] void FatalError(const char* text);

// The on-screen console: row 0 is the newest line. Only `y` of rows 0 (the
// newest line's slide-in, 100 down to 0) and 1 (the whole console's
// visibility, 5 down to 0) carry meaning.
#define CONSOLE_ROWS 10
#define CONSOLE_TEXT_SIZE 100
struct consol {
    char text[CONSOLE_TEXT_SIZE];
    float y;
};
extern consol console[CONSOLE_ROWS];
// Puts txt (its first 99 characters) into the console as the newest line; the
// same text again shows afresh, without a new row, once nextconsoletext ran out.
// Nothing while the pilot walks or the rotors are below flying speed.
void AddTextToConsole(const char* txt);

// ==== time base (shell/init.cpp) =======================================================

// The game's wall clock in seconds, counted from InitGameTime on a clock that
// starts with the program, so it keeps its resolution however long the machine
// has been running.
extern uint64_t ticksPerSecond;   // counter ticks per second
extern int64_t timeAtGameStart;   // the clock's origin, in counter ticks
extern float fpspart12;           // the clock at the previous CheckPerf2 (0 before the first)
extern float fpspart22;           // the clock at the latest CheckPerf2

// Starts the engine's frame timer; without a usable counter the program ends
// through FatalError.
void InitFPS();
void InitGameTime();
float GetGameTime();
// Seconds since the previous call (since InitGameTime the first time); never below 0.
float CheckPerf2();
float GetFakeCamTime();

// ==== camera (shell/camera.cpp) ========================================================

// The view camera. Angles in degrees: rotx the heading (about the vertical
// axis), roty the pitch, rotz the roll; the letters name fields, not axes.
struct camera {
    float x, y, z;
    float cenx, ceny, cenz;  // a centre kept for the editor camera and level preparation
    float rotx, roty, rotz;
    float crotx, croty, crotz;
    float remxmouse, remymouse;  // mouse position remembered by the mouse look
};
extern camera cam;

// The menu background's cinematic camera: the point it looks at, the heading
// of its slow drift in degrees and the time left of the current shot.
struct fake_camera {
    float x, y, z;
    float mrot;
    float change;
};
extern fake_camera fakecam;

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

// "ini.gam": 17 little-endian 4-byte fields. The window size read from it must
// lie within 1..MAX_SCREEN_SIZE each way.
#define OPTIONS_FILE_SIZE 68
#define MAX_SCREEN_SIZE 16384
void LoadOptions();
void SaveOptions();
// The reader's part after the file is read: a block of any other size than
// OPTIONS_FILE_SIZE changes nothing (false, logged).
bool LoadOptionsFromBytes(const unsigned char* data, size_t size);
// Writes the settings in force, with the given window size, through a
// temporary file renamed over `path`.
bool WriteOptionsFile(const std::string& path, int width, int height);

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

// The language table: each file section fills one column from row 0 down.
#define MAXTEXTS 1000
struct texts {
    char menu[400];
    char script[40];
    char ingame[400];
    char keyname[100];
    char stats[100];
    char tutorial[400];
    char helidata[100];
};
extern texts text[MAXTEXTS];
// Reads "data/menu.gam" (script, menu, stats, helidata) and "data/keys.gam" (keyname).
void LoadLocal();
// One column of a language file: each line is cut to `size` - 1 characters
// (the rest reads as the next row), and the first line with a '-' ends it.
struct text_section {
    char* (*row)(int index);
    size_t size;
};
// Reads the sections in order from a file's text (line ends as LF). A section
// ends at its '-' line; one still open at the end of the text, or past row
// MAXTEXTS - 1, ends there with one log line (the rest of an overlong section
// is skipped to its '-' line). Returns the rows stored.
int LoadTextSections(const char* data, size_t size, const text_section* sections, int count,
                     const char* fileName);

// A whole text file (text mode) in a new zero-terminated block that the caller
// releases with free(); null for a null name, a missing or an empty file.
char* textFileRead(const char* fn);
// Replaces the file's contents with s (text mode); 1 when all of it was written.
int textFileWrite(const char* fn, const char* s);

// ==== per-user folder and profile files (shell/profiles.cpp) ===========================

// The folder under which "Koravel" lies: $XDG_DATA_HOME (absolute), else
// ~/.local/share. Empty until CheckProfilesDir has found it.
extern std::string szPathfolder;
extern std::string szPathsave;            // the last profile file's full path
extern std::string szPathfolderdefault;   // "ini.gam"
extern std::string szPathfolderdefault2;  // "debug.txt"

// "<folder>/Koravel/<name>", or empty while the folder is not known.
std::string UserFilePath(const char* name);
// "<folder>/Koravel/<slot>/<name>", or empty while the folder is not known.
std::string ProfileFilePath(int slot, const char* name);

#define MAX_PROFILES 10
#define PROFILE_NAME_SIZE 20
#define PROFILE_EMPTY_NAME "!EMPTY!_"
struct prof {
    char name[PROFILE_NAME_SIZE];
};
extern prof profile[MAX_PROFILES];
extern int activeprofile;

// The header of "keys.txt": "Keybinds v2.0" and two NUL bytes.
#define g_gamever2_len 15
extern const char g_gamever2[g_gamever2_len];

// The active profile's progress.
struct statistics {
    int32_t time;  // seconds of flight
    int missions_done;
    int crashes;
    int delivered;
    float tons;
    int reputation;
    float distance;
    int maxheli;     // helicopters unlocked beyond the first, 0..7
    int maxlevel;    // highest map unlocked, 1..6
    int maxmission;  // highest mission unlocked on maxlevel, from 1
    int tutorialdone;
};
extern statistics stats;
// Saved with the statistics: the chosen helicopter and the current map.
extern int numheli;
extern int level;
#define MAX_HELI_TYPE 7
#define MAX_LEVEL 6

// Builds the folder tree with its first-run files and sends standard output
// and error into a fresh "debug.txt". Without a per-user folder the program
// ends through FatalError.
void CheckProfilesDir();
int CheckProfileName(int slot);
int SaveProfiles(int slot);
int SaveStats(int slot);
void LoadStats(int slot);
int SaveProfileKeybinds(int slot);
bool LoadProfileKeybinds(int slot);
void DeleteProfile(int slot);
// Typed text takes every character but Tab and Esc.
bool ZAV_IsSupportedAscii(int c);

// The readers' parts after the file is read, for the files of a profile slot.
// "profile.txt": the first line, at most 11 characters; a text of 0 or 1
// characters names a free slot (PROFILE_EMPTY_NAME).
void ProfileNameFromText(const char* data, size_t size, char (&name)[PROFILE_NAME_SIZE]);
// "stats.txt": 14 little-endian fields. Fewer than STATS_FILE_SIZE bytes change
// nothing (logged unless empty); values that would pick a missing helicopter,
// map or mission are brought into range, each with a log line.
#define STATS_FILE_SIZE 56
bool LoadStatsFromBytes(const unsigned char* data, size_t size);

// "keys.txt" as the program sees it (the file itself is text mode, so each
// 0x0A of it is stored as 0x0D 0x0A): the header, the steering device, and the
// bound code of every action on each of its three input slots, action by action.
#define KEYBINDS_ACTIONS 31
#define KEYBINDS_SLOTS 3
#define KEYBINDS_FILE_SIZE (g_gamever2_len + 4 + 4 * KEYBINDS_ACTIONS * KEYBINDS_SLOTS)
struct keybinds {
    int32_t steeringtype;
    int32_t code[KEYBINDS_ACTIONS][KEYBINDS_SLOTS];
};
void EncodeKeybinds(const keybinds& binds, unsigned char (&out)[KEYBINDS_FILE_SIZE]);
// False, with a log line, for fewer than KEYBINDS_FILE_SIZE bytes, another
// header, or a code its slot cannot hold (keyboard 0..257, joystick 0..56,
// pad 0 or one button mask); `binds` is then unchanged.
bool DecodeKeybinds(const unsigned char* data, size_t size, keybinds& binds);

// From the player actions (shell/PlayerInput.cpp): the action map, 31 actions by
// 3 slots, whose bindings travel in "keys.txt", and the steering device.
class ZAV_PlayerInput;
extern ZAV_PlayerInput* g_player_input;
extern int steeringtype;

// ==== loading screen (shell/loading_screen.cpp) ========================================

extern unsigned int loadingTexture;  // the level-loading background, the map's picture
// Releases loadingTexture and loads "gfx/logo/w<level>.dds" into it; returns it.
unsigned int ChangeLoadingTexture(int level);

// ==== menus and hangar (menus/hangar.cpp) ===============================================

extern int remlastheli;   // the hangar's remembered helicopter

// ==== map data (world/generate.cpp) =====================================================

// Reads the description files and overview pictures of map `level`.
void LoadMapData(int level);
