// Starting a level from the menu: the map, its buildings and the helicopter
// loaded behind the loading screen, the level built, the mission or the free
// flight's weather applied, and play handed over behind a fade. Its rules
// (weather, when the model list loads, the editor's building choice, the
// briefing voice) stand apart so they test without a window.
#include <GL/glew.h>

#include <cstdio>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/fade.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "sound/zav_sound_openal.h"
#include "sys_memory.h"
#include "world/render_targets.h"
#include "world/world.h"

namespace {

// The weather board's choices: clear, clouds, heavy clouds, rain, heavy rain,
// snow, heavy snow, night.
constexpr LevelWeather kFreeFlightWeather[] = {
    {0, 0}, {0.5f, 0}, {1, 0}, {0.5f, 0.3f}, {1, 0.8f}, {0.5f, 0.3f}, {1, 0.8f}, {0, 0},
};
constexpr int kWeatherChoices = sizeof kFreeFlightWeather / sizeof kFreeFlightWeather[0];

}  // namespace

LevelWeather FreeFlightWeather(float pogodapos) {
    const int choice = static_cast<int>(pogodapos);
    if (choice < 0 || choice >= kWeatherChoices)
        return kFreeFlightWeather[0];  // a board value out of range flies in clear weather
    return kFreeFlightWeather[choice];
}

bool LevelStartLoadsMapModels(int map, int remlevel, bool first) { return first || map != remlevel; }

int LoadedBuildingSlot(int numbuild, bool (*has_geometry)(int)) {
    if (numbuild < 0 || numbuild >= MAXBUILDMODEL || has_geometry(numbuild))
        return numbuild;
    for (int slot = numbuild + 1; slot < MAXBUILDMODEL; ++slot) {
        if (has_geometry(slot))
            return slot;
    }
    return numbuild;  // nothing loaded after it: the choice stays
}

void BriefingVoicePath(int map, int mission, char* out, size_t size) {
    snprintf(out, size, "sfx/voices/map0%d/0%d.ogg", map, mission);
}

namespace {

// The game's sounds a level starts from silence: stopped, and the loops among
// them started again at volume 0 for the frame loop to raise.
constexpr int kStoppedSounds[] = {SFX_HELI,     SFX_HELILOW,     SFX_FIRES,   SFX_HELISTART, SFX_HELISTARTLOW,
                                  SFX_HELISTOP, SFX_HELISTOPLOW, SFX_AMBIENT, SFX_WAVES,     SFX_RAIN,
                                  SFX_RADIOBACKGROUND};
constexpr int kSilencedSounds[] = {SFX_HELI, SFX_HELILOW, SFX_AMBIENT, SFX_WAVES, SFX_RAIN};
constexpr int kRestartedLoops[] = {SFX_HELI, SFX_AMBIENT, SFX_WAVES, SFX_RAIN};

bool BuildingModelLoaded(int slot) { return b_model[slot].GetNumGroups() > 0; }

void BeginLoadingScreen(int chosen) {
    if (chosen == kStartFreeFlight)
        ZAV_MissionPartFree();
    UseFont(font_script, 1);
    LoadLoadingText(level);
    misjaczynie = chosen == kStartMission;
    czywmisji = false;
    actualloadingtext = static_cast<float>(ZAV_Rand() % 6);
    musicmenu = false;
    ZAV_StopSound(music[MUSIC_MENU]);

    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    loadingtab();
}

void LoadHelicopter() {
    LoadVehicleData(0, numheli, true);
    AddToLog("vehicle data loaded");
    LoadVehicleModel(numheli, true, 0);
    AddToLog("vehicle model loaded");
}

// The map's own buildings, then the helicopter; the editor's building choice
// follows onto a slot the new list filled.
void LoadMapModels() {
    AddToLog("loading map buildings");
    first_load = false;
    char list[64];
    snprintf(list, sizeof list, "gfx/maps/map%02d/model.txt", level);
    ZAV_LoadList(list, false);
    LoadHelicopter();
    AddToLog("map buildings loaded");
    editor.numbuild = LoadedBuildingSlot(editor.numbuild, BuildingModelLoaded);
    AddToLog("editor stuff generated");
}

void LoadLevel(int remlevel) {
    LoadMapData(level);
    AddToLog("map data loaded");
    LoadingTerrainTextures(level);
    AddToLog("terrain textures loaded");
    LoadingItemLoaded();
    AddToLog("terain stuff done");

    if (LevelStartLoadsMapModels(level, remlevel, first_load))
        LoadMapModels();
    else
        LoadHelicopter();

    FreeLevel();
    AddToLog("free level done");
    LoadingItemLoaded();
    GenerateLevel(level);
    AddToLog("generated");
    ResetLevel();
    AddToLog("reset level");
    Sys_ReturnFreeMemory();  // what building the level freed
}

// Play opens on the last loading picture, which fades out at the first
// physics step, when the fade machine prepares the level.
void HandOverBehindFade() {
    loadingtab();
    glBindTexture(GL_TEXTURE_2D, mblur);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
    GameFadeFromLoadingPicture(mblur);
}

void SilenceGameSounds() {
    for (int slot : kStoppedSounds)
        ZAV_StopSound(sfx[slot]);
    for (int slot : kSilencedSounds)
        ZAV_SetVolume(sfx[slot], 0);
    dialog = {500, 0, 1};
    const float origin[3] = {0, 0, 0};
    for (int slot : kRestartedLoops)
        ZAV_PlaySound(sfx[slot], origin);
    engineonoffsound = 0;
}

// The mission's objects and people, the intro aimed at its target and its
// briefing voice, which the intro plays once.
void BuildMission() {
    ZAV_MissionBuild();
    loadingtab();
    cinematicmode = true;
    cinematictime = 1500;
    CheckFakeCameraPosition();
    char voice[64];
    BriefingVoicePath(level, g_mission.m_num, voice, sizeof voice);
    ZAV_FreeSound(sfx[SFX_LEKTOR]);
    sfx[SFX_LEKTOR] = ZAV_LoadSound(voice);
    ZAV_SetVolume(sfx[SFX_LEKTOR], soundvolume);
}

// The weather and the time of day the hangar's weather board shows.
void ApplyFreeFlightWeather() {
    const LevelWeather weather = FreeFlightWeather(pogodapos);
    skyboxchange = weather.skyboxchange;
    raindensity = weather.raindensity;
    possx = possxhack;
    posmx = posmxhack;
}

}  // namespace

bool StartLevelFromMenu(int chosen, int remlevel) {
    if (chosen != kStartMission && chosen != kStartFreeFlight)
        return false;
    // Our data may hold fewer maps than the progress unlocks.
    if (!MapFolderExists(level)) {
        AddToLog("no data for the chosen map, nothing started:", level);
        return false;
    }
    BeginLoadingScreen(chosen);
    LoadLevel(remlevel);
    HandOverBehindFade();
    SilenceGameSounds();
    if (chosen == kStartMission)
        BuildMission();
    czywmisji = true;
    ChangeMusicAction();
    PlayMusicAction();
    remlastheli = numheli;
    AddToLog("go to game");
    if (chosen == kStartFreeFlight)
        ApplyFreeFlightWeather();
    else
        lektorsound = false;
    return true;
}
