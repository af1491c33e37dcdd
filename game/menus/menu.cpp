// The main menu: the state its screens share with the profile screen, the
// framebuffer they all draw their pages into, and the menu screen itself.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/dlc.h"
#include "hud/hud.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/camera.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "sys_window.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/world.h"

bool musicmenu = false;
// The panel swings in, then the logo and the name slide in, on the first
// screen as on every menu page.
float menux = 30;
float logox = 20;
float namex = 20;
float menustripes = 0;
bool but_ent = false;
bool but_esc = false;
bool misjaczynie = false;
float menufontsize = 0.6f;
bool first_load = true;  // the first level start loads its map's buildings, boot's map too

unsigned int mFBO = 0, mRB = 0;

void InitMenuFBO() {
    glGenFramebuffersEXT(1, &mFBO);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
    glGenRenderbuffersEXT(1, &mRB);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, mRB);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, scwidth, scheight);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, mRB);
    // Checked here only: the attachments stay as they are for the whole run, so
    // a framebuffer that is incomplete now would draw nothing on every screen.
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        AddToLog("menu framebuffer complete");
    else
        AddToLog("menu framebuffer incomplete, status", static_cast<int>(status));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void KillMenuFBO() {
    glDeleteFramebuffersEXT(1, &mFBO);
    glDeleteRenderbuffersEXT(1, &mRB);
    mFBO = mRB = 0;
}

void SaveMenuScreenState() {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void RestoreMenuScreenState() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

const char* MenuPlayRowLabel(bool gamewas) {
    const bool underWay = g_mission_in_progress && !g_mission_failed;
    return text[MenuPlayRowText(gamewas, misjaczynie, underWay)].menu;
}

// ---- the main menu screen -------------------------------------------------------------

namespace {

constexpr int kTexBar = 6, kTexValueBox = 7;
constexpr int kTextHint = 22;
// What the map row says after an arrow found no map, and the time units it
// still says it.
int mapnote = kMapNoteNone;
float mapnotetime = 0;
constexpr int kWaitingText = 50;

// The game's sounds that stop while the menu is open, and play on when it resumes.
constexpr int kPausedSounds[] = {SFX_VOICEENGINEON, SFX_VOICEENGINEOFF, SFX_HELI,     SFX_HELILOW, SFX_FIRES,
                                 SFX_HELISTART,     SFX_HELISTARTLOW,   SFX_HELISTOP, SFX_HELISTOPLOW,
                                 SFX_AMBIENT,       SFX_WAVES,          SFX_RAIN,     SFX_RADIOBACKGROUND};

// The actions each controls page lists, first and count.
constexpr int kControlsFirst[kControlsPages] = {0, 13, 26};
constexpr int kControlsCount[kControlsPages] = {13, 13, 5};

float wtextcolor = 0;  // opacity of the options' hint box

float Width() { return static_cast<float>(scwidth); }
float Height() { return static_cast<float>(scheight); }
int Slot(int slot) { return static_cast<int>(gTexture[slot]); }

void Set3DView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65, Width() / Height(), 0.01, 1000);
    glGetDoublev(GL_PROJECTION_MATRIX, lightProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void ResetAnimation() {
    menux = 30;
    logox = 20;
    namex = 20;
}

void DrawRowPart(int texture, float s1, float s2, float x1, float x2, float top, float bottom) {
    DrawBQuad(texture, s1, s2, 0, 1, x1 * Width(), x2 * Width(), top * Height(), bottom * Height());
}

void DrawRows(const MenuState& state) {
    const int* kinds = MenuRowKinds(state.page);
    glColor4f(1, 1, 1, 0.75f);
    for (int row = 0; row < kMenuRows; ++row) {
        if (!MenuRowShown(state.page, row, state.gamewas))
            continue;
        const MenuBarSpan bar = MenuRowBarSpan(row, false);
        DrawRowPart(Slot(kTexBar), 0, 1, 0.085f, 0.7f, bar.top, bar.bottom);
        if (kinds[row] == 2)
            DrawRowPart(Slot(kTexValueBox), 0, 0.5f, 0.7f, 0.85f, bar.top, bar.bottom);
    }
}

void DrawPointedRow(const MenuState& state, float mx, float my) {
    if (!(mx > static_cast<float>(66 * scwidth / 1280) && mx < static_cast<float>(894 * scwidth / 1280)))
        return;
    const int row = MenuPointedQuad(mx, my, scwidth, scheight);
    if (row < 0 || !MenuRowShown(state.page, row, state.gamewas))
        return;
    glColor4f(0, 1, 0, 1);
    const MenuHighlight lit = MenuPointedHighlight(state.page, row, MenuPointerZone(mx, scwidth));
    if (lit.bar) {
        const MenuBarSpan bar = MenuRowBarSpan(row, true);
        DrawRowPart(Slot(kTexBar), 0, 1, 0.085f, 0.7f, bar.top, bar.bottom);
    }
    if (lit.arrow != kZoneLabel) {
        const bool left = lit.arrow == kZoneLeftArrow;
        const MenuBarSpan bar = MenuRowBarSpan(row, false);
        DrawRowPart(Slot(kTexValueBox), left ? 0 : 0.25f, left ? 0.25f : 0.5f, left ? 0.7f : 0.775f,
                    left ? 0.775f : 0.85f, bar.top, bar.bottom);
    }
}

void PrintRow(int row, const char* line, float size = menufontsize) {
    glPrint(static_cast<int>(0.1f * Width()), static_cast<int>((0.85f - 0.05f * static_cast<float>(row)) * Height()),
            line, 0, size);
}

void PrintMainPage(const MenuState& state) {
    char line[2 * sizeof text[0].menu + sizeof mapname + 4];
    if (state.gamewas)
        PrintRow(2, text[0].menu);
    PrintRow(3, MenuPlayRowLabel(state.gamewas));
    PrintRow(4, text[2].menu);
    if (!state.gamewas) {
        MapRowText(mapnotetime > 0 ? mapnote : kMapNoteNone, level, mapname, line, sizeof line);
        PrintRow(6, line, MenuRowTextSize(static_cast<int>(strlen(line)), scwidth));
    }
    if (steeringtype == 0)
        snprintf(line, sizeof line, "%s >", text[24].menu);
    else
        snprintf(line, sizeof line, "< %s", text[25].menu);
    PrintRow(8, line);
    PrintRow(9, text[23].menu);
    PrintRow(10, text[40].menu);
    PrintRow(12, text[31].menu);
    PrintRow(14, text[4].menu);
}

void PrintOptionsPage() {
    char line[512];
    for (int row = 0; row <= 16; ++row) {
        OptionRowText(row, line, sizeof line);
        if (line[0] != '\0')
            PrintRow(row, line);
    }
}

void PrintControlsPage(int page) {
    const int index = page - kPageControls1;
    const ControlsWait& wait = g_controls_wait[index];
    char line[512];
    for (int k = 0; k < kControlsCount[index]; ++k) {
        const int action = kControlsFirst[index] + k;
        if (wait.choose_new_input && wait.input_index == action) {
            glColor4f(0.75f, 1, 0, 1);
            snprintf(line, sizeof line, "%s%s", text[action].keyname, text[kWaitingText].menu);
        } else {
            glColor4f(1, 1, 1, 1);
            snprintf(line, sizeof line, "%s- %s", text[action].keyname, PlayerInputGetInputName(action));
        }
        PrintRow(k, line);
    }
    glColor4f(1, 1, 1, 1);
    PrintRow(14, text[index == 0 ? 56 : 55].menu);
    PrintRow(15, text[index == kControlsPages - 1 ? 13 : 51].menu);
}

void ApplyOption(const MenuStep& step) {
    if (step.option_row == 0 && step.option_changed) {
        for (ZAV_Sound& sound : sfx)
            ZAV_SetVolume(sound, soundvolume);
    } else if (step.option_row == 1 && step.option_changed) {
        for (ZAV_Sound& sound : music)
            ZAV_SetVolume(sound, musicvolume);
    } else if (step.option_row == 2) {
        ZAV_SetShadowQuality(texturedetails);  // after every press on the row
    }
}

void PlaySounds(const MenuStep& step) {
    if (step.sound_option)
        ZAV_PlaySound(sfx[SFX_MENUOPTION]);
    if (step.sound_hit)
        ZAV_PlaySound(sfx[SFX_MENUHIT]);
    if (step.sound_rotate)
        ZAV_PlaySound(sfx[SFX_MENUROTATE]);
}

// The settings, bindings and map the frame's step changed.
void CarryOut(const MenuStep& step) {
    PlaySounds(step);
    ApplyOption(step);
    if (step.page_changed) {
        ResetAnimation();
        wtextcolor = 0;
    }
    if (step.save_options)
        SaveOptions();
    if (step.rebind_action >= 0)
        PlayerInputSetInputIndex(step.rebind_action, step.rebind_input);
    if (step.save_keybinds)
        SaveProfileKeybinds(activeprofile);
    if (step.reload_map) {
        LoadMapData(level);
        ChangeLoadingTexture(level);
        mapnote = step.map_note;
        mapnotetime = step.map_note != kMapNoteNone ? kLockedShowTime : 0;
    }
    CountDown(mapnotetime);
}

void PauseGameSounds() {
    for (int slot : kPausedSounds)
        ZAV_PauseSound(sfx[slot]);
}

void Resume(bool by_row) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    UseFont(font_script, 1);
    if (by_row) {
        LoadLoadingText(level);
        ZAV_PlaySound(sfx[SFX_MENUHIT]);
    }
    musicmenu = false;
    ZAV_StopSound(music[MUSIC_MENU]);
    ZAV_SwapBuffers();
    if (by_row)
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
    for (int slot : kPausedSounds)
        ZAV_UnPauseSound(sfx[slot]);
    if (czywmisji)
        PlayMusicAction();
    remlastheli = numheli;
}

// The quit paths: the music stops and the screen goes black.
void CloseMenu() {
    ZAV_PlaySound(sfx[SFX_MENUHIT]);
    musicmenu = false;
    ZAV_StopSound(music[MUSIC_MENU]);
    done = true;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    for (int swap = 0; swap < 2; ++swap) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ZAV_SwapBuffers();
    }
    SaveStats(activeprofile);
}

void DrawDeveloperOverlay() {
    char fps_line[64], ble_line[64];
    MenuOverlayLines(fps_line, ble_line, sizeof fps_line);
    glPrint(static_cast<int>(0.7f * Width()), static_cast<int>(0.55f * Height()), fps_line, 0, 0.3f);
    glPrint(static_cast<int>(0.7f * Width()), static_cast<int>(0.5f * Height()), ble_line, 0, 0.3f);
}

// The options' hint box fades in on the options page and out elsewhere.
void FadeHintBox(const MenuState& state) {
    const float target = state.page == kPageOptions ? 1.0f : state.page == kPageControls3 ? wtextcolor : 0.0f;
    if (wtextcolor < target)
        wtextcolor = std::min(target, wtextcolor + 0.03f * g_rt);
    else if (wtextcolor > target)
        wtextcolor = std::max(target, wtextcolor - 0.03f * g_rt);
}

void ComposeScreen(int mx, int my) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MenuSet2D();
    MenuDrawBackground(true);

    glColor4f(1, 1, 1, wtextcolor);
    UseFont(font_script, 1);
    BoxDialogLabel(0.725f * Width(), 0.2f * Height(), text[kTextHint].menu);
    MenuDrawFooter();

    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    MenuDrawPanel();
    glClear(GL_DEPTH_BUFFER_BIT);

    MenuSet2D();
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, 1);
    glPrint(static_cast<int>(0.715f * Width() + 0.2f * namex * Width()), static_cast<int>(0.7f * Height()),
            profile[activeprofile].name, 0, 1.0f);
    DrawConsole();  // a save that failed says so in the menu as in flight
    UseFont(font_menu, 0);
    if (devmode && showstats)
        DrawDeveloperOverlay();
    MenuDrawPointer(mx, my);
    // The hangar's tablet shows the menu as it was last seen.
    if (texturetablet != 0) {
        glBindTexture(GL_TEXTURE_2D, texturetablet);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

void EnterMenu(MenuState& state, bool gamewas) {
    // The menu shows what is said while it is open (a save that failed), not
    // the flight's messages, which would stand over its panel for their time.
    HideConsole();
    SaveStats(activeprofile);
    Set3DView();
    if (czywmisji)
        StopMusicAction();
    PauseGameSounds();
    if (!musicmenu) {
        ZAV_PlaySound(music[MUSIC_MENU]);
        musicmenu = true;
    }
    ResetAnimation();
    cam.rotx = cam.roty = 0;
    sunvis = 0;
    glCullFace(GL_FRONT);
    ZAV_PlaySound(sfx[SFX_MENUROTATE]);
    // The hangar and the menu's models are lit from high over the map's corner.
    const GLfloat light_position[4] = {13000, 8000, 13000, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    UseFont(font_menu, 0);
    state = MenuState{};
    state.gamewas = gamewas;
}

MenuInput ReadMenuInput() {
    MenuInput in;
    int mx = 0, my = 0;
    ZAV_GetMouseState(mx, my);
    in.mx = static_cast<float>(mx);
    in.my = static_cast<float>(my);
    in.enter = ZAV_GetKeyboardState(ZAVK_ENTER);
    in.esc = ZAV_GetKeyboardState(ZAVK_ESCAPE);
    in.left = ZAV_GetKeyboardState(ZAVK_LEFT);
    in.right = ZAV_GetKeyboardState(ZAVK_RIGHT);
    in.mouse_left = ZAV_GetMouseButton(ZAV_MOUSE1);
    in.held_input = PlayerInputGetInputIndex();
    return in;
}

bool Held(int vk) { return ZAV_GetKeyboardState(vk); }

MenuDeveloperKeysHeld ReadDeveloperKeys() {
    MenuDeveloperKeysHeld keys;
    keys.raise1 = Held(ZAVK_KP7);
    keys.lower1 = Held(ZAVK_KP4);
    keys.raise2 = Held(ZAVK_KP8);
    keys.lower2 = Held(ZAVK_KP5);
    keys.raise3 = Held(ZAVK_KP9);
    keys.lower3 = Held(ZAVK_KP6);
    keys.stats = Held(ZAVK_HOME);
    return keys;
}

void PrintPage(const MenuState& state) {
    glColor4f(1, 1, 1, 1);
    UseFont(font_menu, 0);
    if (state.page == kPageMain)
        PrintMainPage(state);
    else if (state.page == kPageOptions)
        PrintOptionsPage();
    else
        PrintControlsPage(state.page);
}

// The page's bars and texts into the menu's framebuffer, which the screen's
// composition shows.
void DrawPage(const MenuState& state, const MenuInput& in) {
    MenuBeginPage();
    DrawRows(state);
    DrawPointedRow(state, in.mx, in.my);
    // Blended, so a label lies on its bar rather than cutting the bar away
    // around its letters.
    PrintPage(state);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

// The profiles and credits rows: another screen, then this one afresh.
void AfterOtherScreen(MenuState& state) {
    wtextcolor = 0;
    ResetAnimation();
    ZAV_PlaySound(sfx[SFX_MENUROTATE]);
    state.menupos = 0;
}

}  // namespace

int ShowMenu(bool gamewas) {
    // The menu turns the camera square to its panel. Play that resumes goes
    // on looking where it looked: on foot the camera's heading is the
    // pilot's, and a pause must not turn him.
    const float playHeading = cam.rotx, playPitch = cam.roty;
    MenuState state;
    EnterMenu(state, gamewas);
    const int remlevel = level;

    // A closed window or a quit decided elsewhere ends the menu as its quit does.
    while (!done && !ZAV_GetWindowCloseRequest()) {
        MenuTimeStep();
        PlayerInputUpdate();
        const MenuInput in = ReadMenuInput();

        if (devmode && state.page == kPageMain)
            maxlevels = g_heli_dlc.airplane1.succ ? 6 : 5;
        const bool drawn = FrameDrawn();
        if (drawn)
            DrawPage(state, in);
        const MenuStep step = MenuFrameStep(state, in, scwidth, scheight);
        MenuDecayPanel();
        CarryOut(step);

        switch (step.action) {
            case MenuAction::ResumeByEsc:
            case MenuAction::ResumeByRow:
                Resume(step.action == MenuAction::ResumeByRow);
                cam.rotx = playHeading;
                cam.roty = playPitch;
                return 0;
            case MenuAction::Play: {
                glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
                ChangeMusicAction();
                powrotzmisji_falsemenu = false;
                ZAV_MissionPartFree();  // the running game can no longer be resumed
                const int chosen = ShowHangar();
                Set3DView();
                if (StartLevelFromMenu(chosen, remlevel))
                    return 0;
                state.gamewas = false;
                break;
            }
            case MenuAction::Profiles:
                UseFont(font_script, 1);
                ResetAnimation();
                SaveStats(activeprofile);
                glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
                if (ShowProfiles() == PROFILES_QUIT) {
                    CloseMenu();
                    return 1;
                }
                AfterOtherScreen(state);
                state.gamewas = false;  // another profile may be active now
                break;
            case MenuAction::Credits:
                UseFont(font_script, 1);
                ResetAnimation();
                SaveStats(activeprofile);
                ShowAuthors();
                AfterOtherScreen(state);
                break;
            case MenuAction::Exit:
                CloseMenu();
                FreeAndExit();
                break;
            case MenuAction::None:
                break;
        }

        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        if (devmode)
            MenuDeveloperKeysStep(ReadDeveloperKeys());
        FadeHintBox(state);
        MenuScrollStripes();
        DecayConsole();
        if (!drawn) {
            Sys_EndFrameUndrawn();
            continue;
        }
        ComposeScreen(static_cast<int>(in.mx), static_cast<int>(in.my));
        ZAV_Delay(1);
        ZAV_SwapBuffers();
    }
    // Leaving by the quit flag or the window's close: as the profile screen's
    // quit leaves, with the statistics saved as the exit row saves them.
    musicmenu = false;
    ZAV_StopSound(music[MUSIC_MENU]);
    done = true;
    SaveStats(activeprofile);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return 1;
}
