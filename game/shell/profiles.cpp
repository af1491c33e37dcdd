// The per-user folder "Koravel" with its first-run files and the log redirect,
// and the three files of each profile slot: "profile.txt" (the name),
// "stats.txt" (the statistics) and "keys.txt" (the key bindings).
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/zav.h"
#include "core/zav_endian.h"
#include "core/zav_playerinput.h"
#include "menus/hangar.h"
#include "missions/missions.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sys_files.h"
#include "world/world.h"

std::string szPathfolder;
std::string szPathsave;
std::string szPathfolderdefault;
std::string szPathfolderdefault2;

prof profile[MAX_PROFILES];
int activeprofile = 0;
const char g_gamever2[g_gamever2_len] = "Keybinds v2.0\0";

statistics stats = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
int numheli = 0;
int level = 1;

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < MAX_PROFILES; }

// Writes `size` bytes through a temporary file renamed over `path`; `mode` "w"
// writes in text mode, "wb" as the bytes are.
Sys_WriteResult WriteReplacing(const std::string& path, const void* data, size_t size, const char* mode) {
    if (path.empty())
        return Sys_WriteResult{ENOENT};
    return Sys_WriteReplacing(path.c_str(), [&](const char* temporary) {
        FILE* file = Sys_OpenFile(temporary, mode);
        if (!file)
            return false;
        const bool written = size == 0 || fwrite(data, 1, size, file) == size;
        return fclose(file) == 0 && written;
    });
}

}  // namespace

std::string UserFilePath(const char* name) {
    return szPathfolder.empty() ? std::string() : szPathfolder + "/Koravel/" + name;
}

std::string ProfileFilePath(int slot, const char* name) {
    return szPathfolder.empty() ? std::string() : szPathfolder + "/Koravel/" + std::to_string(slot) + "/" + name;
}

bool ZAV_IsSupportedAscii(int c) { return c != 9 && c != 27; }

// ---- the per-user folder ----------------------------------------------------------

namespace {

// Opening for appending makes a missing file empty and keeps an existing one
// as it is. A failure is logged as what it is: a file that is there but cannot
// be opened for writing (a folder, or read-only) was not "not created".
void MakeEmptyFileIfMissing(const std::string& path) {
    const bool existed = Sys_StatPath(path.c_str()).exists;
    if (Sys_OpenOwnedFile(path.c_str(), "ab"))
        return;
    const std::string reason = strerror(errno);
    AddToLog((existed ? path + " exists but cannot be opened for writing: " + reason
                      : "cannot create " + path + ": " + reason)
                 .c_str());
}

// The folder tree and the two empty files of each slot; what exists stays as it is.
void MakeProfileSlots() {
    for (int slot = 0; slot < MAX_PROFILES; ++slot) {
        Sys_MakeDirectory(UserFilePath(std::to_string(slot).c_str()).c_str());
        for (const char* name : {"profile.txt", "stats.txt"})
            MakeEmptyFileIfMissing(ProfileFilePath(slot, name));
    }
}

}  // namespace

void CheckProfilesDir() {
    char folder[ZAV_MAX_PATH];
    if (!ZAV_GetSystemPath(folder))
        FatalError("no per-user folder: HOME (or an absolute XDG_DATA_HOME) must name a folder "
                   "whose path is shorter than 260 characters");
    // Every step runs at every start: each leaves what already exists as it is.
    const std::string root = std::string(folder) + "/Koravel";
    Sys_MakeDirectory(root.c_str());
    if (!Sys_StatPath(root.c_str()).isDirectory)
        FatalError(("the per-user folder " + root + " cannot be made").c_str());
    szPathfolder = folder;
    // The log is emptied first, so every later step can report into it.
    szPathfolderdefault2 = UserFilePath("debug.txt");
    if (!RedirectOutputToLog(szPathfolderdefault2))
        fprintf(stderr, "Koravel: the log %s cannot be written\n", szPathfolderdefault2.c_str());
    MakeProfileSlots();
    szPathfolderdefault = UserFilePath("ini.gam");
    if (!Sys_StatPath(szPathfolderdefault.c_str()).exists)
        ReportIfNotSaved("the settings", szPathfolderdefault, WriteOptionsFile(szPathfolderdefault, scwidth, scheight));
}

// ---- profile names ----------------------------------------------------------------

namespace {

// The name line is read with a line reader limited to this many characters.
constexpr size_t kNameLineLimit = 11;

}  // namespace

void ProfileNameFromText(const char* data, size_t size, char (&name)[PROFILE_NAME_SIZE]) {
    char line[PROFILE_NAME_SIZE] = {};
    for (size_t n = 0; n < kNameLineLimit && n < size; ++n) {
        line[n] = data[n];
        if (data[n] == '\n')
            break;
    }
    // An empty file or a line end alone marks a free slot; a name keeps its line end.
    if (strlen(line) <= 1)
        strcpy(line, PROFILE_EMPTY_NAME);
    memcpy(name, line, sizeof(line));
}

int CheckProfileName(int slot) {
    if (!ValidSlot(slot))
        return 0;
    szPathsave = ProfileFilePath(slot, "profile.txt");
    Sys_File file = Sys_OpenOwnedFile(szPathsave.c_str(), "r");
    if (!file)
        return 0;
    char first[kNameLineLimit];
    const size_t got = fread(first, 1, sizeof(first), file.get());
    ProfileNameFromText(first, got, profile[slot].name);
    return 1;
}

int SaveProfiles(int slot) {
    if (!ValidSlot(slot))
        return 0;
    szPathsave = ProfileFilePath(slot, "profile.txt");
    const char* name = profile[slot].name;
    const std::string line = std::string(name, strnlen(name, PROFILE_NAME_SIZE)) + "\n";
    return ReportIfNotSaved("the profile", szPathsave, WriteReplacing(szPathsave, line.data(), line.size(), "w")) ? 1 : 0;
}

void DeleteProfile(int slot) {
    if (!ValidSlot(slot) || szPathfolder.empty())
        return;
    // An empty "profile.txt" reads as a free slot; the folder stays.
    const std::string name = ProfileFilePath(slot, "profile.txt");
    ReportIfNotSaved("the profile", name, WriteReplacing(name, nullptr, 0, "wb"));
    Sys_RemoveFile(ProfileFilePath(slot, "quick.bin").c_str());
    for (int snapshot = 0; snapshot < 10; ++snapshot)
        Sys_RemoveFile(ProfileFilePath(slot, ("slot" + std::to_string(snapshot) + ".bin").c_str()).c_str());
    Sys_RemoveFile(ProfileFilePath(slot, "keys.txt").c_str());
    Sys_RemoveFile(ProfileFilePath(slot, "stats.txt").c_str());
}

// ---- statistics ---------------------------------------------------------------------

namespace {

// Field offsets of "stats.txt".
enum StatsField {
    kHeli = 0,
    kTime = 4,
    kDistance = 8,
    kMissionsDone = 12,
    kCrashes = 16,
    kReputation = 20,
    kTons = 24,
    kMaxHeli = 28,
    kMaxLevel = 32,
    kLevel = 36,
    kMaxMission = 40,
    kMission = 44,
    kDelivered = 48,
    kTutorialDone = 52,
};

int32_t Field(const unsigned char* data, int offset) { return ZAV_GetLEInt32(data + offset); }
void PutField(unsigned char* data, int offset, int32_t value) { ZAV_PutLEInt32(data + offset, value); }

// The most that play can produce, so that a damaged file neither unlocks what
// was never earned nor goes back to disk as garbage; the least is 0 for every
// count. The frame loop adds a second of flight time for each second of the
// game clock while flying: 100,000 hours is more than anyone flies. It adds
// the ground distance moved each frame, 100 units to the kilometre: no vehicle
// covers a kilometre a second, so that speed over the most flight time bounds
// it. Each completed mission adds one mission done and its reputation, which
// the missions set at tens to a few hundred (1,000 is generous); a replay
// counts again, so the 45 missions do not bound them, a million does. A crash
// ends the flight it happens in: a million of them too. Deliveries and tons
// are only kept, never raised: bounded as that many missions would bound them.
constexpr int32_t kMostFlightSeconds = 360'000'000;
constexpr float kFastestUnitsPerSecond = 100;
constexpr float kMostDistance = static_cast<float>(kMostFlightSeconds) * kFastestUnitsPerSecond;
constexpr int32_t kMostMissionsDone = 1'000'000;
constexpr int32_t kMostReputation = kMostMissionsDone * 1'000;
constexpr int32_t kMostCrashes = 1'000'000;
constexpr int32_t kMostDelivered = kMostMissionsDone * MISSION_TARGET_ACTOR_MAX;
constexpr float kMostTons = static_cast<float>(kMostMissionsDone) * 100;
// A map's missions are numbered from 1 (the hangar's computer steps through
// nine); replays can raise the unlocked mission past the last one, which
// unlocks nothing more.
constexpr int32_t kMostMissionNumber = 99;

void LogOutOfRange(const char* name, const std::string& value, const std::string& kept) {
    AddToLog(("stats.txt: " + std::string(name) + " " + value + " is out of range, " + kept + " used").c_str());
}

// A field outside low..high is brought to the nearer end, with a log line.
int InRange(const char* name, int32_t value, int32_t low, int32_t high) {
    const int32_t kept = std::clamp(value, low, high);
    if (kept != value)
        LogOutOfRange(name, std::to_string(value), std::to_string(kept));
    return kept;
}

// The same for a float; NaN counts as out of range and becomes `low`.
float InRange(const char* name, float value, float low, float high) {
    const float kept = std::isnan(value) ? low : std::clamp(value, low, high);
    if (!(kept == value))
        LogOutOfRange(name, std::to_string(value), std::to_string(kept));
    return kept;
}

}  // namespace

int SaveStats(int slot) {
    if (!ValidSlot(slot))
        return 0;
    unsigned char data[STATS_FILE_SIZE];
    PutField(data, kHeli, std::min(numheli, stats.maxheli));
    PutField(data, kTime, stats.time);
    ZAV_PutLEFloat(data + kDistance, stats.distance);
    PutField(data, kMissionsDone, stats.missions_done);
    PutField(data, kCrashes, stats.crashes);
    PutField(data, kReputation, stats.reputation);
    ZAV_PutLEFloat(data + kTons, stats.tons);
    PutField(data, kMaxHeli, stats.maxheli);
    PutField(data, kMaxLevel, stats.maxlevel);
    PutField(data, kLevel, level);
    PutField(data, kMaxMission, stats.maxmission);
    PutField(data, kMission, g_mission.m_num);
    PutField(data, kDelivered, stats.delivered);
    PutField(data, kTutorialDone, stats.tutorialdone);
    szPathsave = ProfileFilePath(slot, "stats.txt");
    return ReportIfNotSaved("the statistics", szPathsave, WriteReplacing(szPathsave, data, sizeof(data), "wb")) ? 1 : 0;
}

saved_progress CurrentProgress() { return {stats, numheli, level, g_mission.m_num}; }

namespace {

void UseProgress(const saved_progress& progress) {
    stats = progress.stats;
    numheli = progress.numheli;
    level = progress.level;
    g_mission.m_num = progress.mission;
}

}  // namespace

bool LoadStatsFromBytes(const unsigned char* data, size_t size, saved_progress& progress) {
    if (size < STATS_FILE_SIZE) {
        // The first run leaves the file empty: nothing to say about that.
        if (size > 0)
            AddToLog("stats.txt is shorter than 56 bytes, the statistics are kept; bytes:", static_cast<int>(size));
        return false;
    }
    statistics& s = progress.stats;
    s.time = InRange("time", Field(data, kTime), 0, kMostFlightSeconds);
    s.distance = InRange("distance", ZAV_GetLEFloat(data + kDistance), 0.0f, kMostDistance);
    s.missions_done = InRange("missions_done", Field(data, kMissionsDone), 0, kMostMissionsDone);
    s.crashes = InRange("crashes", Field(data, kCrashes), 0, kMostCrashes);
    s.reputation = InRange("reputation", Field(data, kReputation), 0, kMostReputation);
    s.tons = InRange("tons", ZAV_GetLEFloat(data + kTons), 0.0f, kMostTons);
    s.delivered = InRange("delivered", Field(data, kDelivered), 0, kMostDelivered);
    s.tutorialdone = InRange("tutorialdone", Field(data, kTutorialDone), 0, 1);
    // These pick folders, models and tables, so they must name ones that exist.
    s.maxheli = InRange("maxheli", Field(data, kMaxHeli), 0, MAX_HELI_TYPE);
    progress.numheli = InRange("numheli", Field(data, kHeli), 0, s.maxheli);
    s.maxlevel = InRange("maxlevel", Field(data, kMaxLevel), 1, MAX_LEVEL);
    progress.level = InRange("level", Field(data, kLevel), 1, MAX_LEVEL);
    s.maxmission = InRange("maxmission", Field(data, kMaxMission), 1, kMostMissionNumber);
    progress.mission = InRange("mission", Field(data, kMission), 1, kMostMissionNumber);
    return true;
}

bool LoadStatsFromBytes(const unsigned char* data, size_t size) {
    saved_progress progress = CurrentProgress();
    if (!LoadStatsFromBytes(data, size, progress))
        return false;
    UseProgress(progress);
    return true;
}

namespace {

// The slot's "stats.txt" into `progress`; false when it cannot be opened (the
// bytes read decide the rest, see LoadStatsFromBytes).
bool OpenAndReadStats(int slot, saved_progress& progress, bool& read) {
    szPathsave = ProfileFilePath(slot, "stats.txt");
    Sys_File file = Sys_OpenOwnedFile(szPathsave.c_str(), "rb");
    if (!file)
        return false;
    unsigned char data[STATS_FILE_SIZE];
    const size_t got = fread(data, 1, sizeof(data), file.get());
    read = LoadStatsFromBytes(data, got, progress);
    return true;
}

void LogKept(int slot, const char* name, const std::string& kept, bool done) {
    AddToLog(("new profile in slot " + std::to_string(slot) + ": the " + name + " left there " +
              (done ? "is kept as " : "cannot be kept as ") + kept)
                 .c_str());
}

}  // namespace

bool ReadStatsFile(int slot, saved_progress& progress) {
    bool read = false;
    return ValidSlot(slot) && OpenAndReadStats(slot, progress, read) && read;
}

void LoadStats(int slot) {
    if (!ValidSlot(slot))
        return;
    saved_progress progress = CurrentProgress();
    bool read = false;
    if (!OpenAndReadStats(slot, progress, read))
        return;
    if (read)
        UseProgress(progress);
    remlastheli = numheli;
    LoadMapData(level);
    ChangeLoadingTexture(level);
}

bool KeepLeftoverProfileFiles(int slot) {
    if (!ValidSlot(slot) || szPathfolder.empty())
        return false;
    for (const char* name : {"stats.txt", "keys.txt"}) {
        const std::string path = ProfileFilePath(slot, name);
        const Sys_PathInfo info = Sys_StatPath(path.c_str());
        if (!info.exists || info.size == 0)
            continue;
        // The newest leftovers are what the player last had: they replace an older copy.
        const std::string kept = path + ".bak";
        const bool done = Sys_RenamePath(path.c_str(), kept.c_str());
        LogKept(slot, name, kept, done);
        if (!done)
            return false;
    }
    return true;
}

// ---- key bindings -------------------------------------------------------------------

namespace {

constexpr int kSteeringOffset = g_gamever2_len;
constexpr int kCodesOffset = g_gamever2_len + 4;
constexpr char kKeybindsHeader[] = "Keybinds v2.0";

int CodeOffset(int action, int slot) { return kCodesOffset + 4 * (KEYBINDS_SLOTS * action + slot); }

// Keyboard codes 0..257 (256 and 257 the wheel), joystick 0..56, pad 0 or one
// of the 24 button masks 0x1..0x800000.
bool CodeFitsSlot(int slot, int32_t code) {
    switch (slot) {
    case 0:
        return code >= 0 && code <= 257;
    case 1:
        return code >= 0 && code <= 56;
    default:
        return code == 0 || (code > 0 && code <= 0x800000 && (code & (code - 1)) == 0);
    }
}

// The header as a zero-terminated string within its 15 bytes, without regard to case.
bool HeaderMatches(const unsigned char* data) {
    const char* header = reinterpret_cast<const char*>(data);
    return strnlen(header, g_gamever2_len) == strlen(kKeybindsHeader) &&
           strncasecmp(header, kKeybindsHeader, strlen(kKeybindsHeader)) == 0;
}

}  // namespace

void EncodeKeybinds(const keybinds& binds, unsigned char (&out)[KEYBINDS_FILE_SIZE]) {
    memcpy(out, g_gamever2, g_gamever2_len);
    PutField(out, kSteeringOffset, binds.steeringtype);
    for (int action = 0; action < KEYBINDS_ACTIONS; ++action)
        for (int slot = 0; slot < KEYBINDS_SLOTS; ++slot)
            PutField(out, CodeOffset(action, slot), binds.code[action][slot]);
}

bool DecodeKeybinds(const unsigned char* data, size_t size, keybinds& binds) {
    if (size < KEYBINDS_FILE_SIZE) {
        AddToLog("keys.txt is shorter than 391 bytes, the bindings are kept; bytes:", static_cast<int>(size));
        return false;
    }
    if (!HeaderMatches(data)) {
        AddToLog("keys.txt has another header, the bindings are kept");
        return false;
    }
    keybinds read;
    read.steeringtype = Field(data, kSteeringOffset);
    for (int action = 0; action < KEYBINDS_ACTIONS; ++action) {
        for (int slot = 0; slot < KEYBINDS_SLOTS; ++slot) {
            const int32_t code = Field(data, CodeOffset(action, slot));
            if (!CodeFitsSlot(slot, code)) {
                AddToLog(("keys.txt: code " + std::to_string(code) + " of action " + std::to_string(action) +
                          " does not fit input slot " + std::to_string(slot) + ", the bindings are kept")
                             .c_str());
                return false;
            }
            read.code[action][slot] = code;
        }
    }
    binds = read;
    return true;
}

int SaveProfileKeybinds(int slot) {
    if (!ValidSlot(slot) || !g_player_input)
        return 0;
    keybinds binds;
    binds.steeringtype = steeringtype;
    for (int action = 0; action < KEYBINDS_ACTIONS; ++action)
        for (int input = 0; input < KEYBINDS_SLOTS; ++input)
            binds.code[action][input] = g_player_input->GetIndex(action, input);
    unsigned char data[KEYBINDS_FILE_SIZE];
    EncodeKeybinds(binds, data);
    szPathsave = ProfileFilePath(slot, "keys.txt");
    // Text mode, as the file has always been kept: each 0x0A goes out as 0x0D 0x0A.
    return ReportIfNotSaved("the key bindings", szPathsave, WriteReplacing(szPathsave, data, sizeof(data), "w")) ? 1 : 0;
}

bool LoadProfileKeybinds(int slot) {
    if (!ValidSlot(slot) || !g_player_input)
        return false;
    szPathsave = ProfileFilePath(slot, "keys.txt");
    Sys_File file = Sys_OpenOwnedFile(szPathsave.c_str(), "r");
    if (!file)
        return false;
    unsigned char data[KEYBINDS_FILE_SIZE];
    const size_t got = fread(data, 1, sizeof(data), file.get());
    keybinds binds;
    if (!DecodeKeybinds(data, got, binds))
        return false;
    steeringtype = binds.steeringtype;
    for (int action = 0; action < KEYBINDS_ACTIONS; ++action)
        for (int input = 0; input < KEYBINDS_SLOTS; ++input)
            g_player_input->SetIndex(action, input, binds.code[action][input]);
    return true;
}
