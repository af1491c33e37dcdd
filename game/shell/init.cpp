// The time base, the settings file "ini.gam" with the settings it keeps, and
// the video modes the options page offers.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/zav_endian.h"
#include "core/zav_fps.h"
#include "main.h"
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

int AntialiasFromCode(int32_t code) {
    // Code minus one, computed without overflow for any stored value.
    return code == 2 ? 8 : static_cast<int>(static_cast<uint32_t>(code) - 1u);
}

void SetDrawRange(int range) {
    DRAWRANGE = range;
    if (range == 100 || range == 200 || range == 300)
        MAXTREESRANGE = range / 2;
}

bool ScreenSizeFits(int32_t size) { return size >= 1 && size <= MAX_SCREEN_SIZE; }

}  // namespace

bool LoadOptionsFromBytes(const unsigned char* data, size_t size) {
    if (size != OPTIONS_FILE_SIZE) {
        AddToLog("ini.gam is not 68 bytes long, the settings in force are kept; bytes:", static_cast<int>(size));
        return false;
    }
    const int32_t width = Field(data, kWidth), height = Field(data, kHeight);
    if (ScreenSizeFits(width) && ScreenSizeFits(height)) {
        scwidth = width;
        scheight = height;
    } else {
        AddToLog(("ini.gam screen size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is out of range, the size in force is kept")
                     .c_str());
    }
    fullscreen = Field(data, kFullscreen) != 0;
    antialias = AntialiasFromCode(Field(data, kAntialias));
    anisotropy = Field(data, kAnisotropy) > 0;
    showbloom = Field(data, kBloom) > 0;
    GFXDETAILS = Field(data, kDetails);
    SetDrawRange(Field(data, kDrawRange));
    mousesens = Field(data, kMouseSens);
    invertyaxis = Field(data, kInvertY) > 0;
    maxlevels = Field(data, kMaxLevels);
    showmotionblur = Field(data, kMotionBlur) > 0;
    soundvolume = ZAV_GetLEFloat(data + kSoundVolume);
    musicvolume = ZAV_GetLEFloat(data + kMusicVolume);
    texturedetails = Field(data, kTextureDetails);
    showdof = Field(data, kDof) > 0;
    g_heli_control_easy = Field(data, kEasyControl) > 0;
    FX_PCF_QUALITY = GFXDETAILS != 0 ? 4096 : 2048;
    return true;
}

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
        return;
    }
    if (read != Sys_ReadResult::Ok) {
        AddToLog((std::string("ini.gam not read: ") + Sys_ReadResultText(read)).c_str());
        return;
    }
    LoadOptionsFromBytes(bytes.data(), bytes.size());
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
