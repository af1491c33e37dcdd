// Boot loading: the loading screen, the hangar's named models, the model lists and
// the video player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/zav.h"
#include "model/zav_ms3d_model.h"
#include "shell/profiles.h"
#include "shell/texts.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"

// ==== loading screen (shell/loading_screen.cpp) ========================================

// One caption of a map's loading screen, placed over the background picture.
#define LOADING_TEXT_MAX 100
#define LOADING_TEXT_NAME_SIZE 100
struct loadingtexts {
    float x;  // fraction of the screen width from the left
    float y;  // fraction of the screen height from the top
    char name[LOADING_TEXT_NAME_SIZE];  // the caption as read, line end included
};
extern loadingtexts loadtext[LOADING_TEXT_MAX];
extern int ileloadtext;           // entries read, the closing (undrawn) entry included
extern float actualloadingtext;   // its whole part is the highlighted caption
extern float mark;                // the spinner's angle in degrees

extern unsigned int loadingTexture;      // the level-loading background, the map's picture
extern unsigned int shotstexture;        // the map's eight screenshots side by side
extern unsigned int helipreviewtexture;  // the hangar's picture of the chosen helicopter
extern ZAV_Event events;                 // the loading screen's event record

// The map's terrain textures, loaded at each level start.
extern unsigned int grasstexture, terrainnormaltexture, rocktexture, rocknormaltexture, sandtexture,
    roadmaptexture, dirttexture, dirtnormaltexture, grassdecal, treesdecal, detailtexture, detailNtexture,
    groundtexture, minimaptex;

// One frame of the loading screen: background, captions, spinner; pumps the
// window's events once and swaps. Expects a pixel projection of the screen
// with the origin at the bottom left, and leaves the matrices as they were.
void loadingtab();
// One item of a load is in: draws a loading frame when the last is 1/30 s old
// or more (the first item always draws one), so the screen moves at about 30
// frames a second however many items there are.
void LoadingItemLoaded();
// The same frame while loading waits for something that is not an item.
void KeepLoadingScreenMoving();
// Lets the boot loading's workers finish the file each has in hand and take no
// more. A program that ends while loading (a quit, a frame limit) calls it
// before it frees what a worker may still be using (OpenAL, the decoders).
void StopLoadingWorkers();
// Has worker threads decode the boot loading's sounds and music from now on
// (they need only the program's folder as the current one); loading() fills
// their slots, and starts the decoding itself when nothing did.
void StartDecodingBootSounds();
// Tests: a loading clock that steps this long at each item and stands still
// otherwise, starting afresh (0: the real clock again).
void SetLoadingItemTimeForTesting(int64_t nanoseconds);
// Reads "gfx/maps/map<NN>/loading.txt" and "shots.png" of the map, then draws a frame.
void LoadLoadingText(int map);
// The reader's part after the file is read (text mode). Three-line groups (x,
// y, caption); the group whose caption holds a '-' closes the list. The end of
// the text closes it as well (its group counted as the closing one), and so
// does a full table.
void LoadLoadingTextFromBytes(const char* data, size_t size);
void LoadingTerrainTextures(int map);
// Where the loading screen's pieces stand on a w by h screen, pixels with y up:
// a caption (its icon and its text, at the current caption's larger size when
// `current`), and the current caption's card (its tilted screenshot and frame).
struct PixelBox {
    float left, bottom, right, top;
};
PixelBox LoadingCaptionBox(const loadingtexts& caption, bool current, int w, int h);
// Its two pieces: the icon, centred on the caption's point, and the text,
// printed from the icon's right edge at the point's height.
PixelBox LoadingCaptionIconBox(const loadingtexts& caption, bool current, int w, int h);
PixelBox LoadingCaptionTextBox(const loadingtexts& caption, bool current, int w, int h);
PixelBox LoadingCardBox(int w, int h);

// A mission description cut into lines of about 50 characters for the loading
// screen: at most MISSION_DESC_MAX_TEXT characters of it are used, a line
// breaks at its last blank within the first 51 characters (that blank becomes
// the line's line feed) or, without one, after 50 characters, and at most
// MISSION_DESC_MAX_LINES lines are kept. Returns the number of lines.
#define MISSION_DESC_MAX_TEXT 499
#define MISSION_DESC_MAX_LINES 20
#define MISSION_DESC_LINE_SIZE 80
int LoadingMissionDescLines(const char* text, char (&lines)[MISSION_DESC_MAX_LINES][MISSION_DESC_LINE_SIZE]);
// Prints those lines below the captions; nothing for a null text.
void LoadingMissionDesc(const char* text);

// Releases loadingTexture and loads "gfx/logo/w<level>.dds" into it; returns it.
unsigned int ChangeLoadingTexture(int level);
// Releases helipreviewtexture and loads "gfx/menu/heli<num>.png" into it.
void LoadHeliPreviewTexture(int num);
// One status frame: the background, the text at the lower left, a pump and a swap.
void LogToScreen(const char* text);

// ==== boot loading and model lists (shell/loading.cpp) =================================

// The hangar's clock and menu item models; menu slot 3 is never loaded.
#define CLOCK_MODEL_MAX 4
#define MENU_MODEL_MONITOR 0
#define MENU_MODEL_TABLET 1
#define MENU_MODEL_TV 2
#define MENU_MODEL_NEWS 3
#define MENU_MODEL_STATS 4
#define MENU_MODEL_EXIT 5
#define MENU_MODEL_FREEFLIGHT 6
#define MENU_MODEL_MAX 7
extern ZAV_Ms3d_model c_model[CLOCK_MODEL_MAX];
extern ZAV_Ms3d_model menu_model[MENU_MODEL_MAX];
extern ZAV_Ms3d_model g_model_mission_target;

// Start-up's loading: loadingstart plays the intro videos (not in developer
// mode) and loads the loading screen's own textures; loading then fills the
// sound, music, texture and base model slots and runs "data/model_global.txt",
// drawing a loading frame after each item.
void loadingstart();
void loading();

// Model lists: text files of '#' keyword lines that fill the model slots, the
// ship, people and animation models, helipad lights and the workstation.
// ZAV_LoadList empties the helipad lights and sets mipmapped, repeating
// texture creation first. ZAV_LoadModelList frees the ship models and the
// slots the list may replace (all of them for the global list, else those the
// global list did not fill), then runs each line; false, nothing freed, when
// the file cannot be opened.
void ZAV_LoadList(const char* file, bool global);
bool ZAV_LoadModelList(const char* file, bool global);
// Runs one list line of `length` characters (line end excluded).
void ZAV_LoadModel(char* line, int length, bool global);

// A model-list line as a command. Lines longer than this are skipped whole.
#define MODEL_LIST_LINE_MAX 254
enum {
    MODEL_LIST_WORKSTATION,    // #workstation x y z w
    MODEL_LIST_HELIPAD_LIGHT,  // #helipad_light n x y z w, n 0..9
    MODEL_LIST_SET_LOD,        // #SetLOD v
    MODEL_LIST_SHIP,           // #s_model n folder, n 0..19
    MODEL_LIST_MODEL,          // #m_model n path, n 1..299
    MODEL_LIST_ACTOR,          // #s_actor n path, n 0..26
    MODEL_LIST_ANIMATION,      // #s_animation n path, n 0..29
    MODEL_LIST_BUILDING,       // #b_model n path, n 1..299
};
struct model_list_command {
    int keyword = MODEL_LIST_WORKSTATION;
    int slot = 0;              // the index, or #SetLOD's value
    float value[4] = {};       // x y z w
    std::string path;
};
// What a line turned out to be.
enum {
    MODEL_LINE_COMMAND,       // a command to run
    MODEL_LINE_IGNORED,       // shorter than 2 characters, or no keyword of a list
    MODEL_LINE_OUT_OF_RANGE,  // an index outside its keyword's slots
    MODEL_LINE_NO_FIELDS,     // a keyword without all its fields
    MODEL_LINE_TOO_LONG,      // over MODEL_LIST_LINE_MAX characters
};
// Splits the line with the engine tokenizer and counts the tokens its keyword
// needs; keywords ignore letter case. Fills `command` only for a command.
int ZAV_ParseModelListLine(char* line, int length, model_list_command& command);
// Runs a parsed command; `global` marks the slots it fills as the global list's.
void ZAV_RunModelListCommand(const model_list_command& command, bool global);

// Gives each PNG material texture of the model the DDS file of the same name
// beside it, where there is one.
void ZAV_Ms3dModelTexturePNGtoDDS(ZAV_Ms3d_model* model);

// Keyword texts (model comments): the value after the first token equal to
// key (ignoring case) that has a token after it; false, value untouched,
// when there is none.
bool ZAV_ParameterGetFloat(const char* text, const char* key, float& value);
bool ZAV_ParameterGetInt(const char* text, const char* key, int& value);

// ==== video player (shell/loading_video.cpp) =============================================

// A video with its soundtrack: an AVI decoded into one texture and an Ogg file
// played as one flat sound. Open while m_video.lastframe is not 0.
struct AVPlayer {
    char m_state = 0;  // 0 stopped, 1 playing, 2 paused
    ZAV_vfw m_video;
    ZAV_Sound m_audio;
};
extern int lastTickCount;  // the clock (ms) at the last time step of a playing video

// w x h of 0 x 0 keeps the file's own size. False when the video did not open;
// then its soundtrack is released again.
bool AVPlayerOpen(AVPlayer* player, const char* video, const char* audio, int w, int h);
bool AVPlayerOpen1(AVPlayer* player, const char* video, const char* audio, int w, int h);
bool AVPlayerOpen(AVPlayer* player, const char* video, const char* audio);
void AVPlayerPlay(AVPlayer* player);
void AVPlayerPause(AVPlayer* player);
void AVPlayerUnPause(AVPlayer* player);
void AVPlayerStop(AVPlayer* player);
// Advances a playing video by the time since the last step and decodes its
// frame; true when it ran past its end (and went back to the start).
bool AVPlayerUpdate(AVPlayer* player);
unsigned int AVPlayerGetTextureId(AVPlayer* player);
// The frame over w x h in the caller's pixel projection, then a swap.
void AVPlayerRender(AVPlayer* player, int w, int h);
void AVPlayerClose(AVPlayer* player);
// Plays the video to its end, or until Esc, the window's close request or
// `done`; then closes it. A close request sets `done`.
void AVPlayerLoop(AVPlayer* player, int w, int h);
