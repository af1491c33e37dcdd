// The loading screen: complete frames drawn between load steps, since loading
// runs on the window thread, on a clock of their own. A background picture and a spinner; while
// a level loads also the map's captions with their icons, the current caption
// enlarged with its screenshot, and the mission description. Also the map's
// caption file "loading.txt", its terrain textures, and the small picture
// swaps of the loading background and the hangar's helicopter preview.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav.h"
#include "gl/zav_gl.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/clock.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "sys_files.h"
#include "world/vegetation.h"

loadingtexts loadtext[LOADING_TEXT_MAX];
int ileloadtext = 0;
float actualloadingtext = 0;
float mark = 0;

unsigned int loadingTexture = 0;
unsigned int shotstexture = 0;
unsigned int helipreviewtexture = 0;
ZAV_Event events;

unsigned int grasstexture = 0, terrainnormaltexture = 0, rocktexture = 0, rocknormaltexture = 0, sandtexture = 0,
             roadmaptexture = 0, dirttexture = 0, dirtnormaltexture = 0, grassdecal = 0, treesdecal = 0,
             detailtexture = 0, detailNtexture = 0, groundtexture = 0, minimaptex = 0;

namespace {

// Texture slots of the boot loader that this screen draws.
const int kBootBackground = 0;
const int kCaptionIcon = 3;
const int kSpinner = 4;
const int kScreenshotFrame = 111;

// Screenshots in the strip of "shots.png".
const int kShotsInStrip = 8;

std::string MapFile(int map, const char* name) {
    char folder[32];
    snprintf(folder, sizeof(folder), "gfx/maps/map%02d/", map);
    return std::string(folder) + name;
}

// A square of half-size h around (x, y), the picture upright.
void DrawSquare(unsigned int texture, float x, float y, float h) {
    DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, x - h, x + h, y + h, y - h);
}

// The card: centred at (0.85 W, 0.26 H), turned by 4 degrees; the screenshot
// a square of half-size 0.15 H, the frame 0.025 H lower, 0.9 times as wide as
// its half-height of 0.178 H.
constexpr float kCardX = 0.85f, kCardY = 0.26f, kCardTurn = 4;
constexpr float kShotHalf = 0.15f, kFrameDrop = 0.025f, kFrameHalf = 0.178f, kFrameShape = 0.9f;
// Caption sizes: the current caption's and the others'.
constexpr float kCurrentSize = 0.585f, kOtherSize = 0.45f;
constexpr float kIconHalf = 0.015f;  // of the width; half as large again for the current caption

// The current caption, enlarged: its screenshot, tilted, in a white frame,
// with the caption in small black letters below it.
void DrawCurrentShot(int index, const char* caption) {
    const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    glPushMatrix();
    glTranslatef(kCardX * w, kCardY * h, 0);
    glRotatef(kCardTurn, 0, 0, 1);
    const float shot = kShotHalf * h;
    DrawBQuad(static_cast<int>(shotstexture), static_cast<float>(index) / kShotsInStrip,
              static_cast<float>(index + 1) / kShotsInStrip, 0, 1, -shot, shot, shot, -shot);
    glTranslatef(0, -kFrameDrop * h, 0);
    const float frame = kFrameHalf * h;
    DrawBQuad(static_cast<int>(gTexture[kScreenshotFrame]), 0, 1, 0, 1, -kFrameShape * frame, kFrameShape * frame,
              frame, -frame);
    glTranslatef(-0.09f * w, -0.153f * h, 0);
    glColor4f(0, 0, 0, 1);
    UseFont(font_mini, 2);
    glPrint2d(0, 0, caption, 0, 0.32175f);
    glColor4f(1, 1, 1, 1);
    UseFont(font_script, 1);
    glPopMatrix();
}

void DrawCaptions() {
    const int current = static_cast<int>(actualloadingtext);
    for (int i = 0; i + 1 < ileloadtext; ++i) {
        const bool isCurrent = i == current;
        const PixelBox icon = LoadingCaptionIconBox(loadtext[i], isCurrent, scwidth, scheight);
        const float half = 0.5f * (icon.right - icon.left);
        DrawSquare(gTexture[kCaptionIcon], icon.left + half, icon.bottom + half, half);
        const PixelBox text = LoadingCaptionTextBox(loadtext[i], isCurrent, scwidth, scheight);
        char caption[LOADING_TEXT_NAME_SIZE + 1];
        snprintf(caption, sizeof(caption), " %s", loadtext[i].name);
        glPrint2d(static_cast<int>(text.left), static_cast<int>(text.bottom), caption, 0,
                  isCurrent ? kCurrentSize : kOtherSize);
        if (misjaczynie) {
            if (const game_missions_part_t* part = MissionCurrentPart())
                LoadingMissionDesc(part->m_text_monitor ? part->m_text_monitor : part->m_text);
        }
        if (isCurrent)
            DrawCurrentShot(i, caption);
    }
}

// ---- the loading screen's clock --------------------------------------------------

// Loading draws a frame when this long has passed since the last one, not
// after every item: a frame costs as much as several small items, and a
// player sees no more than 30 frames a second move.
constexpr int64_t kLoadingFrameInterval = 1000000000 / 30;
constexpr int64_t kNoFrameYet = INT64_MIN;

int64_t g_loading_item_time_for_testing = 0;  // 0: the real clock
int64_t g_loading_test_clock = 0;
int64_t g_last_loading_frame = kNoFrameYet;

int64_t RealLoadingClock() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The test clock moves only when an item is in, so which items draw a frame
// depends on the items alone, never on how fast the machine loads them.
int64_t LoadingClock(bool itemLoaded) {
    if (g_loading_item_time_for_testing <= 0)
        return RealLoadingClock();
    if (itemLoaded)
        g_loading_test_clock += g_loading_item_time_for_testing;
    return g_loading_test_clock;
}

bool LoadingFrameDue(int64_t now) {
    return g_last_loading_frame == kNoFrameYet || now - g_last_loading_frame >= kLoadingFrameInterval;
}

void DrawSpinner() {
    glPushMatrix();
    glTranslatef(0.05f * static_cast<float>(scwidth), 0.05f * static_cast<float>(scwidth), 0);
    glRotatef(mark, 0, 0, 1);
    DrawSquare(gTexture[kSpinner], 0, 0, 0.04f * static_cast<float>(scheight));
    glPopMatrix();
}

}  // namespace

PixelBox LoadingCaptionIconBox(const loadingtexts& caption, bool current, int w, int h) {
    const float x = caption.x * static_cast<float>(w), y = (1 - caption.y) * static_cast<float>(h);
    const float half = kIconHalf * static_cast<float>(w) * (current ? 1.5f : 1.0f);
    return {x - half, y - half, x + half, y + half};
}

PixelBox LoadingCaptionTextBox(const loadingtexts& caption, bool current, int w, int h) {
    // The text starts at the icon's right edge: printed from the icon's
    // centre, as the captions were laid out first, the icon (half as large
    // again on the current caption) hid the first letters.
    const PixelBox icon = LoadingCaptionIconBox(caption, current, w, h);
    const float x = icon.right, y = 0.5f * (icon.bottom + icon.top);
    const float size = current ? kCurrentSize : kOtherSize;
    // Printed after a blank; the line end read with it prints nothing.
    const int length = 1 + static_cast<int>(strcspn(caption.name, "\r\n"));
    return {x, y, x + PrintWidth(length, size, w), y + PrintHeight(size, w, h)};
}

PixelBox LoadingCaptionBox(const loadingtexts& caption, bool current, int w, int h) {
    const PixelBox icon = LoadingCaptionIconBox(caption, current, w, h);
    const PixelBox text = LoadingCaptionTextBox(caption, current, w, h);
    return {std::min(icon.left, text.left), std::min(icon.bottom, text.bottom), std::max(icon.right, text.right),
            std::max(icon.top, text.top)};
}

PixelBox LoadingCardBox(int w, int h) {
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float turn = kCardTurn * 0.017453292f, c = std::cos(turn), s = std::sin(turn);
    // The frame holds the screenshot; its corners, turned about the card's centre.
    const float halfX = kFrameShape * kFrameHalf * H, halfY = kFrameHalf * H, drop = -kFrameDrop * H;
    PixelBox box{W, H, 0, 0};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const float px = sx * halfX, py = drop + sy * halfY;
            const float x = kCardX * W + px * c - py * s, y = kCardY * H + px * s + py * c;
            box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
        }
    return box;
}

void loadingtab() {
    const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBQuad(static_cast<int>(firstload ? loadingTexture : gTexture[kBootBackground]), 0, 1, 0, 1, 0, w, h, 0);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    if (ileloadtext > 1)
        DrawCaptions();
    DrawSpinner();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    ZAV_GetEvent(events);
    // Loading runs between these frames: a quit cannot wait for its end.
    EndIfQuitRequested();
    ZAV_SwapBuffers();
    g_last_loading_frame = LoadingClock(false);
    const float elapsed = CheckPerf2();
    // The spinner turns a degree each 1/60 s and the captions take about 13
    // seconds each, however often the frames come.
    mark -= 60 * elapsed;
    actualloadingtext += 0.075f * elapsed;
    if (actualloadingtext > static_cast<float>(ileloadtext - 1))
        actualloadingtext = 0;
}

void LoadingItemLoaded() {
    if (LoadingFrameDue(LoadingClock(true)))
        loadingtab();
}

void KeepLoadingScreenMoving() {
    if (LoadingFrameDue(LoadingClock(false)))
        loadingtab();
}

void SetLoadingItemTimeForTesting(int64_t nanoseconds) {
    g_loading_item_time_for_testing = nanoseconds;
    g_loading_test_clock = 0;
    g_last_loading_frame = kNoFrameYet;
}

void LoadLoadingTextFromBytes(const char* data, size_t size) {
    ileloadtext = 0;
    size_t position = 0;
    char line[100] = "";
    // The line read last decides: a '-' in a caption closes the list.
    while (!strchr(line, '-') && ileloadtext < LOADING_TEXT_MAX) {
        loadingtexts& entry = loadtext[ileloadtext];
        entry = loadingtexts{};
        bool complete = ReadBlockLine(data, size, position, line, 10);
        if (complete)
            sscanf(line, "%f", &entry.x);
        complete = ReadBlockLine(data, size, position, line, 10) && complete;
        if (complete)
            sscanf(line, "%f", &entry.y);
        complete = ReadBlockLine(data, size, position, line, 95) && complete;
        if (complete)
            memcpy(entry.name, line, strlen(line) + 1);
        ++ileloadtext;
        // A list without its closing group ends with the text; the group cut
        // short by the end counts as the closing one.
        if (!complete)
            break;
    }
}

void LoadLoadingText(int map) {
    std::vector<unsigned char> bytes;
    if (Sys_ReadWholeFile(MapFile(map, "loading.txt").c_str(), bytes, "r") == Sys_ReadResult::Ok)
        LoadLoadingTextFromBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    else
        ileloadtext = 0;
    ZAV_RemoveTexture(shotstexture);
    shotstexture = ZAV_LoadTexture(MapFile(map, "shots.png").c_str());
    loadingtab();
}

void LoadingTerrainTextures(int map) {
    struct TerrainTexture {
        unsigned int& texture;
        const char* file;
        int minification, magnification;
    };
    const TerrainTexture table[] = {
        {grasstexture, "terrain/grass.dds", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {terrainnormaltexture, "heightmap_NRM_NRM.png", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {rocktexture, "terrain/rock.dds", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {rocknormaltexture, "terrain/rock_NRM.dds", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {sandtexture, "terrain/sand.png", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {roadmaptexture, "roadmap.dds", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {dirttexture, "terrain/dirt.png", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {dirtnormaltexture, "terrain/dirt_NRM.dds", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {grassdecal, "vegetation/bush.png", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {treesdecal, "vegetation/trees.png", GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
        {detailtexture, "detail_NRM.png", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {detailNtexture, "detail_NRM_NRM.png", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {groundtexture, "terrain/ground.png", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {minimaptex, "elev.png", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    };
    ZAV_Enable(0);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    loadingtab();
    // The filters stay as the last row leaves them.
    for (const TerrainTexture& row : table) {
        ZAV_SetFilter(row.minification, row.magnification);
        ZAV_RemoveTexture(row.texture);
        row.texture = ZAV_LoadTexture(MapFile(map, row.file).c_str());
        LoadingItemLoaded();
    }
    MeasureTreeAtlas();
}

int LoadingMissionDescLines(const char* text, char (&lines)[MISSION_DESC_MAX_LINES][MISSION_DESC_LINE_SIZE]) {
    const int kWidth = 50;
    if (!text)
        return 0;
    char rest[MISSION_DESC_MAX_TEXT + 1];
    snprintf(rest, sizeof(rest), "%s", text);
    int count = 0;
    auto store = [&](const char* line, size_t length, bool lineFeed) {
        memcpy(lines[count], line, length);
        if (lineFeed)
            lines[count][length++] = '\n';
        lines[count][length] = 0;
        ++count;
    };
    const char* start = rest;
    // A text of exactly 50 characters stays one line; a rest of 50 is cut again.
    if (strlen(start) <= static_cast<size_t>(kWidth)) {
        store(start, strlen(start), false);
        return count;
    }
    while (strlen(start) >= static_cast<size_t>(kWidth) && count < MISSION_DESC_MAX_LINES) {
        int blank = kWidth;
        while (blank >= 0 && start[blank] != ' ')
            --blank;
        if (blank >= 0) {
            store(start, static_cast<size_t>(blank), true);
            start += blank + 1;
        } else {
            // Fifty characters without a blank: cut the word.
            store(start, kWidth, true);
            start += kWidth;
        }
    }
    if (count < MISSION_DESC_MAX_LINES)
        store(start, strlen(start), false);
    return count;
}

void LoadingMissionDesc(const char* text) {
    char lines[MISSION_DESC_MAX_LINES][MISSION_DESC_LINE_SIZE];
    const int count = LoadingMissionDescLines(text, lines);
    for (int k = 1; k <= count; ++k) {
        const int x = static_cast<int>(0.16f * static_cast<float>(scwidth));
        const int y = static_cast<int>(0.14f * static_cast<float>(scheight) -
                                       static_cast<float>(k) * 0.028f * static_cast<float>(scheight));
        glPrint2d(x, y, lines[k - 1], 0, 0.55f);
    }
}

unsigned int ChangeLoadingTexture(int level) {
    ZAV_RemoveTexture(loadingTexture);
    const std::string path = "gfx/logo/w" + std::to_string(level) + ".dds";
    loadingTexture = ZAV_LoadTexture(path.c_str());
    return loadingTexture;
}

void LoadHeliPreviewTexture(int num) {
    ZAV_RemoveTexture(helipreviewtexture);
    const std::string path = "gfx/menu/heli" + std::to_string(num) + ".png";
    helipreviewtexture = ZAV_LoadTexture(path.c_str());
}

void LogToScreen(const char* text) {
    const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBQuad(static_cast<int>(loadingTexture), 0, 1, 0, 1, 0, w, h, 0);
    glPrint2d(static_cast<int>(0.02f * w), static_cast<int>(0.06f * h), text, 0, 0.3f);
    ZAV_GetEvent(events);
    EndIfQuitRequested();
    ZAV_SwapBuffers();
}
