// The per-user folder "Koravel" with its first-run files and the log redirect,
// and the three files of each profile slot: "profile.txt" (the name),
// "stats.txt" (the statistics) and "keys.txt" (the key bindings).
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/zav_endian.h"
#include "core/zav_playerinput.h"
#include "main.h"
#include "missions.h"
#include "sys_files.h"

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

// A value that picks a helicopter, map or mission is brought into low..high, with a log line.
int InRange(const char* name, int32_t value, int32_t low, int32_t high) {
    const int32_t kept = std::clamp(value, low, high);
    if (kept != value)
        AddToLog(("stats.txt: " + std::string(name) + " " + std::to_string(value) + " is out of range, " +
                  std::to_string(kept) + " used")
                     .c_str());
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

bool LoadStatsFromBytes(const unsigned char* data, size_t size) {
    if (size < STATS_FILE_SIZE) {
        // The first run leaves the file empty: nothing to say about that.
        if (size > 0)
            AddToLog("stats.txt is shorter than 56 bytes, the statistics are kept; bytes:", static_cast<int>(size));
        return false;
    }
    stats.time = Field(data, kTime);
    stats.distance = ZAV_GetLEFloat(data + kDistance);
    stats.missions_done = Field(data, kMissionsDone);
    stats.crashes = Field(data, kCrashes);
    stats.reputation = Field(data, kReputation);
    stats.tons = ZAV_GetLEFloat(data + kTons);
    stats.delivered = Field(data, kDelivered);
    stats.tutorialdone = Field(data, kTutorialDone);
    // These pick folders, models and tables, so they must name ones that exist.
    stats.maxheli = InRange("maxheli", Field(data, kMaxHeli), 0, MAX_HELI_TYPE);
    numheli = InRange("numheli", Field(data, kHeli), 0, stats.maxheli);
    stats.maxlevel = InRange("maxlevel", Field(data, kMaxLevel), 1, MAX_LEVEL);
    level = InRange("level", Field(data, kLevel), 1, MAX_LEVEL);
    stats.maxmission = InRange("maxmission", Field(data, kMaxMission), 1, INT32_MAX);
    g_mission.m_num = InRange("mission", Field(data, kMission), 1, INT32_MAX);
    return true;
}

void LoadStats(int slot) {
    if (!ValidSlot(slot))
        return;
    szPathsave = ProfileFilePath(slot, "stats.txt");
    Sys_File file = Sys_OpenOwnedFile(szPathsave.c_str(), "rb");
    if (!file)
        return;
    unsigned char data[STATS_FILE_SIZE];
    const size_t got = fread(data, 1, sizeof(data), file.get());
    file.reset();
    LoadStatsFromBytes(data, got);
    remlastheli = numheli;
    LoadMapData(level);
    ChangeLoadingTexture(level);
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
