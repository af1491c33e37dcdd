// The per-user folder, the profiles' files and the profile screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/input.h"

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
// nothing (logged unless empty); every field outside what play can produce
// (a NaN or an infinity among them) is brought into range, each with a log line.
#define STATS_FILE_SIZE 56
// What one "stats.txt" holds: the statistics and the helicopter, map and
// mission saved beside them.
struct saved_progress {
    statistics stats;
    int numheli;
    int level;
    int mission;  // g_mission.m_num
};
// The progress in force: stats, numheli, level and g_mission.m_num.
saved_progress CurrentProgress();
// Into `progress` alone, which a short file leaves as it was.
bool LoadStatsFromBytes(const unsigned char* data, size_t size, saved_progress& progress);
// Into the progress in force.
bool LoadStatsFromBytes(const unsigned char* data, size_t size);
// Reads the slot's "stats.txt" into `progress` without touching the progress
// in force, the map or the loading picture: a look at another profile. False
// when the file is missing or short.
bool ReadStatsFile(int slot, saved_progress& progress);
// Before a new profile is written into a free slot: a non-empty "stats.txt" or
// "keys.txt" left there (an interrupted first save leaves them beside an empty
// "profile.txt") is kept as "stats.txt.bak" or "keys.txt.bak", replacing an
// older one, with a log line. False when one cannot be kept: nothing may be
// written over it then.
bool KeepLeftoverProfileFiles(int slot);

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

// ==== profile screen (shell/profiles_screen.cpp) =======================================

extern float m_pp_noise;  // the menu screens' noise phase, advanced every frame

// The modal screen on which the player picks, creates or deletes one of the
// ten profiles. Returns 1 with a profile chosen and loaded (activeprofile, its
// bindings, statistics, vehicle data and preview model), or 10 for the quit
// row, a close request of the window, or `done` already set; `done` is then set.
#define PROFILES_CHOSEN 1
#define PROFILES_QUIT 10
int ShowProfiles();
