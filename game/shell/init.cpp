// The time base, the settings file "ini.gam" with the settings it keeps, and
// the video modes the options page offers.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_endian.h"
#include "core/zav_fps.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "sys_clock.h"
#include "sys_files.h"

// ---- time base ------------------------------------------------------------------

// The clock counts nanoseconds from the start of the program.
uint64_t ticksPerSecond = 1000000000;
int64_t timeAtGameStart = 0;
float fpspart12 = 0;
float fpspart22 = 0;

namespace {

int64_t RawClock() { return Sys_NanosecondsSinceStart(); }

}  // namespace

void InitFPS() {
    if (!ZAV_InitFPS())
        FatalError("no high-resolution timer");
    ZAV_StartFPS();
}

void InitGameTime() { timeAtGameStart = RawClock(); }

float GetGameTime() {
    // The span is taken in whole ticks before it becomes a float, so a
    // millisecond still shows however large the counter has grown.
    const int64_t ticks = RawClock() - timeAtGameStart;
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(ticksPerSecond));
}

float CheckPerf2() {
    const float now = GetGameTime();
    fpspart22 = now;
    const float elapsed = now - fpspart12;
    fpspart12 = now;
    return elapsed < 0 ? 0 : elapsed;
}

float GetFakeCamTime() { return fakecam.change; }

// ---- settings -------------------------------------------------------------------

int scwidth = 1024, scheight = 768;
bool fullscreen = true;
int antialias = 0;
bool anisotropy = false;
bool showbloom = true;
int GFXDETAILS = 2;
int DRAWRANGE = 300;
int MAXTREESRANGE = 50;
int mousesens = 5;
bool invertyaxis = false;
int maxlevels = 5;
bool showmotionblur = true;
float soundvolume = 0.7f;
float musicvolume = 0.4f;
int texturedetails = 1;
bool showdof = false;
bool g_heli_control_easy = true;
int FX_PCF_QUALITY = 2048;

std::string szPathini;

namespace {

// Field offsets of "ini.gam".
enum OptionsField {
    kWidth = 0,
    kHeight = 4,
    kFullscreen = 8,
    kAntialias = 12,
    kAnisotropy = 16,
    kBloom = 20,
    kDetails = 24,
    kDrawRange = 28,
    kMouseSens = 32,
    kInvertY = 36,
    kMaxLevels = 40,
    kMotionBlur = 44,
    kSoundVolume = 48,
    kMusicVolume = 52,
    kTextureDetails = 56,
    kDof = 60,
    kEasyControl = 64,
};

int32_t Field(const unsigned char* data, int offset) { return ZAV_GetLEInt32(data + offset); }
void PutField(unsigned char* data, int offset, int32_t value) { ZAV_PutLEInt32(data + offset, value); }

// -1 (none) is stored as 0, 0 (the final pass) as 1, anything else as 2.
int32_t AntialiasCode(int value) { return value == -1 ? 0 : value == 0 ? 1 : 2; }

// Only the codes 0..2 reach here.
int AntialiasFromCode(int32_t code) { return code == 2 ? 8 : code - 1; }

// The largest width and height the display's modes reach: a window beyond
// them cannot be shown, and its screen-size targets can take longer to make
// than anyone waits. Without a mode list, the largest size a window may have.
int LargestModeWidth() {
    int largest = 0;
    for (int i = 0; i < std::min(maxresolutions, MAX_RESOLUTIONS); ++i)
        largest = std::max(largest, resolutionsx[i]);
    return largest > 0 ? std::min(largest, MAX_SCREEN_SIZE) : MAX_SCREEN_SIZE;
}

int LargestModeHeight() {
    int largest = 0;
    for (int i = 0; i < std::min(maxresolutions, MAX_RESOLUTIONS); ++i)
        largest = std::max(largest, resolutionsy[i]);
    return largest > 0 ? std::min(largest, MAX_SCREEN_SIZE) : MAX_SCREEN_SIZE;
}

void LogRefused(const char* field, int32_t value) {
    AddToLog(("ini.gam " + std::string(field) + " " + std::to_string(value) +
              " refused, the value in force is kept")
                 .c_str());
}

// Whether `value` lies in first..last; a refused one is logged.
bool Offered(const char* field, int32_t value, int32_t first, int32_t last) {
    if (value >= first && value <= last)
        return true;
    LogRefused(field, value);
    return false;
}

// The screen size is one choice: both fields are taken or neither is.
bool ReadScreenSize(const unsigned char* data) {
    const int32_t width = Field(data, kWidth), height = Field(data, kHeight);
    const bool widthFits = Offered("screen width", width, 1, LargestModeWidth());
    const bool heightFits = Offered("screen height", height, 1, LargestModeHeight());
    if (!widthFits || !heightFits)
        return false;
    scwidth = width;
    scheight = height;
    return true;
}

// The options page offers the codes 0, 1 and 2 (none, the final pass, both passes).
bool ReadAntialias(const unsigned char* data) {
    const int32_t code = Field(data, kAntialias);
    if (!Offered("anti-aliasing code", code, 0, 2))
        return false;
    antialias = AntialiasFromCode(code);
    return true;
}

// The draw range sizes the terrain's walk: only the page's three, each with
// its tree range (100 gives 50, 200 100, 300 150).
bool ReadDrawRange(const unsigned char* data) {
    const int32_t range = Field(data, kDrawRange);
    if (range != 100 && range != 200 && range != 300) {
        LogRefused("draw range", range);
        return false;
    }
    DRAWRANGE = range;
    MAXTREESRANGE = range / 2;
    return true;
}

bool ReadDetail(const unsigned char* data, int offset, const char* field, int& detail) {
    const int32_t value = Field(data, offset);
    if (!Offered(field, value, 0, 2))
        return false;
    detail = value;
    return true;
}

}  // namespace

bool LoadOptionsFromBytes(const unsigned char* data, size_t size) {
    if (size != OPTIONS_FILE_SIZE) {
        AddToLog("ini.gam is not 68 bytes long, the settings in force are kept; bytes:", static_cast<int>(size));
        return false;
    }
    bool taken = ReadScreenSize(data);
    fullscreen = Field(data, kFullscreen) != 0;
    taken = ReadAntialias(data) && taken;
    anisotropy = Field(data, kAnisotropy) > 0;
    showbloom = Field(data, kBloom) > 0;
    taken = ReadDetail(data, kDetails, "graphics detail", GFXDETAILS) && taken;
    taken = ReadDrawRange(data) && taken;
    mousesens = Field(data, kMouseSens);
    invertyaxis = Field(data, kInvertY) > 0;
    maxlevels = Field(data, kMaxLevels);
    showmotionblur = Field(data, kMotionBlur) > 0;
    soundvolume = ZAV_GetLEFloat(data + kSoundVolume);
    musicvolume = ZAV_GetLEFloat(data + kMusicVolume);
    taken = ReadDetail(data, kTextureDetails, "texture detail", texturedetails) && taken;
    showdof = Field(data, kDof) > 0;
    g_heli_control_easy = Field(data, kEasyControl) > 0;
    FX_PCF_QUALITY = GFXDETAILS != 0 ? 4096 : 2048;
    return taken;
}

namespace {

// A file the reader could not take whole is written again with the settings
// in force, so the next start finds a file it takes as it is.
void RewriteOptionsFile() {
    if (WriteOptionsFile(szPathini, scwidth, scheight))
        AddToLog("ini.gam written again with the settings in force");
    else
        AddToLog("ini.gam could not be written again");
}

}  // namespace

void LoadOptions() {
    szPathini = UserFilePath("ini.gam");
    if (szPathini.empty()) {
        AddToLog("no ini.gam");
        return;
    }
    std::vector<unsigned char> bytes;
    // A file many times the right size is refused before it is read.
    const Sys_ReadResult read = Sys_ReadWholeFile(szPathini.c_str(), bytes, "rb", 16 * OPTIONS_FILE_SIZE);
    if (read == Sys_ReadResult::NotFound) {
        AddToLog("no ini.gam");
        // One that is there but cannot be opened is broken, not missing.
        if (Sys_StatPath(szPathini.c_str()).exists)
            RewriteOptionsFile();
        return;
    }
    if (read != Sys_ReadResult::Ok) {
        AddToLog((std::string("ini.gam not read: ") + Sys_ReadResultText(read)).c_str());
        RewriteOptionsFile();
        return;
    }
    if (!LoadOptionsFromBytes(bytes.data(), bytes.size()))
        RewriteOptionsFile();
}

Sys_WriteResult WriteOptionsFile(const std::string& path, int width, int height) {
    unsigned char data[OPTIONS_FILE_SIZE];
    PutField(data, kWidth, width);
    PutField(data, kHeight, height);
    PutField(data, kFullscreen, fullscreen ? 1 : 0);
    PutField(data, kAntialias, AntialiasCode(antialias));
    PutField(data, kAnisotropy, anisotropy ? 1 : 0);
    PutField(data, kBloom, showbloom ? 1 : 0);
    PutField(data, kDetails, GFXDETAILS);
    PutField(data, kDrawRange, DRAWRANGE);
    PutField(data, kMouseSens, mousesens);
    PutField(data, kInvertY, invertyaxis ? 1 : 0);
    PutField(data, kMaxLevels, maxlevels);
    PutField(data, kMotionBlur, showmotionblur ? 1 : 0);
    ZAV_PutLEFloat(data + kSoundVolume, soundvolume);
    ZAV_PutLEFloat(data + kMusicVolume, musicvolume);
    PutField(data, kTextureDetails, texturedetails);
    PutField(data, kDof, showdof ? 1 : 0);
    PutField(data, kEasyControl, g_heli_control_easy ? 1 : 0);
    if (path.empty())
        return Sys_WriteResult{ENOENT};
    return Sys_WriteFileReplacing(path.c_str(), data, sizeof(data));
}

void SaveOptions() {
    szPathini = UserFilePath("ini.gam");
    // The size chosen on the options page, which the next start opens; without
    // a mode list, the size in force.
    const bool chosen = menures >= 0 && menures < maxresolutions;
    const int width = chosen ? resolutionsx[menures] : scwidth;
    const int height = chosen ? resolutionsy[menures] : scheight;
    ReportIfNotSaved("the settings", szPathini, WriteOptionsFile(szPathini, width, height));
}

// ---- video modes ----------------------------------------------------------------

int resolutionsx[MAX_RESOLUTIONS];
int resolutionsy[MAX_RESOLUTIONS];
int maxresolutions = 0;
int menures = 0;

void CheckResolutions() {
    maxresolutions = std::min(ZAV_GetVideoResolutionMax(), MAX_RESOLUTIONS);
    for (int i = 0; i < maxresolutions; ++i) {
        resolutionsx[i] = ZAV_GetVideoResolutionW(i);
        resolutionsy[i] = ZAV_GetVideoResolutionH(i);
        if (resolutionsx[i] == scwidth && resolutionsy[i] == scheight)
            menures = i;
    }
}

void ChooseDefaultScreenSize() {
    // 4:3 and 5:4 modes never qualify; 16:9 and 16:10 modes wider than 1024 do.
    for (int i = 0; i < maxresolutions; ++i) {
        if (resolutionsx[i] > 1024 &&
            static_cast<float>(resolutionsy[i]) / static_cast<float>(resolutionsx[i]) < 0.74f) {
            scwidth = resolutionsx[i];
            scheight = resolutionsy[i];
            return;
        }
    }
}
