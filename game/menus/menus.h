// The menu screens: the main menu, its rules and frame step, the page frame, the credits,
// the level start and the label printers the screens share.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// ==== main menu and its framebuffer (menus/menu.cpp) ===================================

// The menu screens' shared state, which the profile screen uses as the menu does.
extern bool musicmenu;       // the menu music (music slot MUSIC_MENU) is playing
extern float menux;          // the panel's swing, decaying to 0 on every menu screen
extern float logox;          // the logo's slide, decaying once the panel is at rest
extern float namex;          // the profile name's slide, decaying after the logo's
extern float menustripes;    // scroll phase of the background stripes, 0..1
extern bool but_ent;         // Enter is held: a press acts once across the screens
extern bool but_esc;         // the same for Esc
extern bool misjaczynie;     // the level being loaded is a mission
extern float menufontsize;   // print size of the menu font
extern bool first_load;      // a new map must be loaded at the next level start

// The menu framebuffer: texturemenu with a 24-bit depth renderbuffer, both
// scwidth by scheight. The menu pages, the profile screen, the credits and the
// hangar map draw into it.
extern unsigned int mFBO, mRB;
// After texturemenu exists; checks the framebuffer once and logs whether it is complete.
void InitMenuFBO();
void KillMenuFBO();
// What a menu screen's own loop changes of the GL state (enables, blending,
// viewport and both matrices): saved on entering it, and put back on leaving
// with the window's framebuffer bound and the colour white.
void SaveMenuScreenState();
void RestoreMenuScreenState();

// The main menu's modal loop (gamewas: a game runs and can be resumed).
// Returns 0 when play goes on (resumed, or a level was started) and 1 with
// `done` set when the game is to quit; the exit row ends the process.
int ShowMenu(bool gamewas);

// ==== main menu rules (menus/menu_rules.cpp) ===========================================

// The menu's pages (its `mainmenu` codes) and rows per page.
constexpr int kPageOptions = 0, kPageMain = 1, kPageControls1 = 2, kPageControls2 = 3, kPageControls3 = 4;
constexpr int kMenuPages = 5;
constexpr int kMenuRows = 20;
// The row kinds of a page, kMenuRows of them (0 no row, 1 a button, 2 a
// button with a value box); null for an unknown page.
const int* MenuRowKinds(int page);

// A row's hit quad in window pixels, y from the top: corners in order around
// it, the left edge taller than the right as the tilted panel shows the row.
struct MenuPoint {
    float x, y;
};
struct MenuQuad {
    MenuPoint corner[4];
};
MenuQuad MenuHitQuad(int row, int w, int h);
// The last row quad holding the pointer, -1 for none or outside the panel's x span.
int MenuPointedQuad(float mx, float my, int w, int h);

// Where a row's bar lies on the page, fractions of the height, y up: row i
// from 0.846 - 0.05 i to 0.89 - 0.05 i. The pointed row's bar is drawn again,
// larger: it grows into half the gap to each neighbour and no further, so it
// never covers the next row's bar where the tilted panel brings the rows'
// right ends together.
struct MenuBarSpan {
    float bottom, top;
};
MenuBarSpan MenuRowBarSpan(int row, bool enlarged);

// Where across a row the pointer is.
constexpr int kZoneLabel = -1, kZoneBeyond = 0, kZoneLeftArrow = 1, kZoneRightArrow = 2;
int MenuPointerZone(float mx, int w);

// What the pointer lights on its row: the bar, and on a value row the arrow
// under it (its zone, or kZoneLabel for none). The panel's tilt sets a row's
// arrows at the far, lower end of its bar, level with the text of a row two
// further down; the lit bar shows which row they change.
struct MenuHighlight {
    bool bar = false;
    int arrow = kZoneLabel;
};
MenuHighlight MenuPointedHighlight(int page, int row, int zone);

// Whether a row is on the page: the main page's resume row only while a game
// runs, its map row only while none does.
bool MenuRowShown(int page, int row, bool gamewas);
// The menu text of the main page's play row: "Play" without a game running;
// "Abandon mission" while the mission flown is still to be done; "Back to the
// hangar" in free flight and once the mission has ended (a success stays in
// flight until the player leaves, and abandons nothing).
int MenuPlayRowText(bool gamewas, bool missionFlown, bool missionUnderWay);
// That row's label for the game as it stands.
const char* MenuPlayRowLabel(bool gamewas);
// The rows before it on the page (hidden ones counted): the key of its action.
int MenuRowOrdinal(int page, int row);
// The ordinal of the pointed row; -1 for none, a hidden row, or a button
// pointed right of its label.
int MenuPointedOrdinal(int page, float mx, float my, int w, int h, bool gamewas);

// An options row one step left (dir -1) or right (+1) within its range;
// whether the setting changed. Effects beyond the setting are the caller's.
bool StepOptionRow(int row, int dir);
// An options row's text, with "<" and ">" where steps remain.
void OptionRowText(int row, char* out, size_t size);

// What the map row says for a moment after an arrow found no map that way:
// the next map is locked (Right at the last map the profile has opened), or
// there is no map before this one (Left at the first).
enum MapRowNote { kMapNoteNone, kMapNoteLocked, kMapNoteFirst };
// The map row's text for map `map` shown as `name`: the map, or while a note
// shows what stopped the arrow: "<next map> opens when you finish <map>", or
// "No map before <map>". The next map's name comes from its "map.ini".
void MapRowText(int note, int map, const char* name, char* out, size_t size);
// The print size that fits `length` characters on a row's bar (0.1 W to
// 0.7 W of a w wide screen), the menu's size at most.
float MenuRowTextSize(int length, int w);

// The map row's next map that way within 1..limit, skipping maps `map_exists`
// denies; when there is none the map stays (kept within range) unchanged.
struct MapRowStep {
    int level;
    bool changed;
};
MapRowStep StepMapRow(int current, int dir, int limit, bool (*map_exists)(int));
// A map has its folder's "gfx/maps/mapNN/map.ini".
bool MapFolderExists(int map);
// The steering type within 0..1; whether it changed.
bool StepSteering(int& type, int dir);

// ==== main menu frame step (menus/menu_step.cpp) =======================================

// What the menu reads each frame: keys and the left button held now, the
// pointer in window pixels (y from the top), and the code of an input held
// for the current steering type (PlayerInputGetInputIndex, 0 for none).
struct MenuInput {
    bool enter = false, esc = false, left = false, right = false, mouse_left = false;
    float mx = 0, my = 0;
    int held_input = 0;
};

// The menu's own state for one ShowMenu call.
struct MenuState {
    int page = kPageMain;
    bool gamewas = false;    // a game runs and can be resumed
    int menupos = -1;        // ordinal of the pointed row, -1 for none
    int prev_menupos = 0;
    int zone = kZoneLabel;   // pointer zone, a click right of the label choosing an arrow
    int prev_zone = 0;
    bool clickon = false;    // the left button went down this frame
    bool mouseleftb = false; // its latch
};

// What ends or leaves the main page this frame.
enum class MenuAction { None, ResumeByEsc, ResumeByRow, Play, Profiles, Credits, Exit };

// What a frame decided; the loop carries it out.
struct MenuStep {
    MenuAction action = MenuAction::None;
    bool sound_option = false;   // the pointed row or arrow changed
    bool sound_hit = false;      // a row acted or a value changed
    bool sound_rotate = false;   // the page changed
    bool page_changed = false;   // the panel's animation starts again
    bool save_options = false;   // the options or a controls page was left
    bool save_keybinds = false;  // the steering type changed or an input was rebound
    bool reload_map = false;     // the map row was pressed: map data and loading picture again
    int map_note = 0;            // what the map row's arrow met: a MapRowNote
    int option_row = -1;         // the options row stepped this frame
    bool option_changed = false;
    int rebind_action = -1;      // the action to bind to rebind_input
    int rebind_input = 0;
};

// A controls page's wait for a new input; they outlive a ShowMenu call.
struct ControlsWait {
    bool choose_new_input;  // a row waits for an input
    bool input_wait;        // the Enter or click that began it is still down
    int input_index;        // the action being rebound
};
constexpr int kControlsPages = 3;
extern ControlsWait g_controls_wait[kControlsPages];

// One frame of the menu's rules at a w x h window; changes the settings,
// `level`, `steeringtype` and the key latches as the page's keys say.
MenuStep MenuFrameStep(MenuState& state, const MenuInput& in, int w, int h);

// The developer keys held now: numeric-pad 7 and 4 raise and lower ble1, 8 and
// 5 ble2, 9 and 6 ble3; Home toggles the overlay (showstats).
struct MenuDeveloperKeysHeld {
    bool raise1 = false, lower1 = false, raise2 = false, lower2 = false, raise3 = false, lower3 = false;
    bool stats = false;
};
// One frame of them, each acting on its press edge.
void MenuDeveloperKeysStep(const MenuDeveloperKeysHeld& held);
// The developer overlay's two lines: the frame rate with the chosen mode, and
// the counters with the height of mode ble3 (0 when ble3 names no listed mode).
void MenuOverlayLines(char* fps_line, char* ble_line, size_t size);

// ==== menu page frame (menus/menu_draw.cpp) ============================================

// The screens' time step: g_rt from the frame rate, unclamped.
void MenuTimeStep();
// The panel's swing factor for this frame, and its animation: the panel
// swings in, then the logo slides in, then the profile name.
float MenuPanelSwingFactor();
void MenuDecayPanel();
// A 2D projection of the window, y up, blending and alpha test on.
void MenuSet2D();
// Binds and clears the menu framebuffer for a page's content.
void MenuBeginPage();
// The background and its two stripe layers, with the logo or not.
void MenuDrawBackground(bool with_logo);
// Moves the stripes on by this frame's time step; every screen with the
// background calls it each frame, drawn or not, so they scroll at one pace.
void MenuScrollStripes();
// The menu framebuffer's picture on the panel tilted by `menux`.
void MenuDrawPanel();
// The pointer at window pixel (mx, my), y from the top.
void MenuDrawPointer(int mx, int my);
// Menu text 75, right-aligned at the bottom in the script font.
void MenuDrawFooter();

// ==== credits (menus/menu_credits.cpp) =================================================

// One line of the credits: a text (empty for a blank) or, with a texture slot,
// a picture of texturewidth W by textureheight H.
struct authors {
    char name[255] = {};
    float size = 0.4f;  // print size, and the factor of the line's height
    float color[4] = {1, 1, 1, 1};
    int texture = 0;    // a gTexture slot; 0 for a text line
    float texturewidth = 0;
    float textureheight = 0;
    bool ending = false;  // the end marker: scrolling stops once it is in view
};
constexpr int kCreditsLines = 200;
extern authors danaa[kCreditsLines];
extern float authorstime;         // the scroll clock, advanced by g_rt a frame
extern bool creditsendingline;    // the end marker is in view; the clock stands

// Fills the table once at start-up, its pictures sized for the screen then.
void CheckAuthors();
// A line's height in pixels at a w x h screen: pictures by their height,
// texts and blanks by their size.
float CreditsLineHeight(const authors& line, int w, int h);
// The top edge of a line with `above` pixels of lines before it.
float CreditsLineTop(float clock, float above, int h);
// Opacity of a line whose top edge is at y: whole between 0.35 H and 0.8 H,
// fading over 100 pixels beyond either edge.
float CreditsFade(float y, int h);
// Each line in order with its top edge and opacity.
void ForEachCreditsLine(float clock, int w, int h, const std::function<void(const authors&, float, float)>& visit);
// The end marker is wholly visible at this clock.
bool CreditsEndInView(float clock, int w, int h);

// The credits' click guard: the press that opened the screen is no click.
struct CreditsInput {
    bool firston = true;
    bool mouse_latch = true;
};
// One frame of the credits' keys; true when the screen closes: on Esc, on
// Enter, or on a click on the Back label (`on_back`: the pointer is on it).
bool CreditsInputStep(CreditsInput& state, bool enter, bool esc, bool mouse_left, bool on_back);
// Whether the window pixel (mx, my), y from the top, lies on the Back label as
// the menu panel shows it, settled, on a w by h screen.
bool CreditsBackUnderPointer(float mx, float my, int w, int h);
// The credits screen: scrolls until the end marker is in view and closes on
// Esc, or when `done` is set or the window is closed. Returns 1.
int ShowAuthors();

// ==== level start rules (menus/menu_start.cpp) =========================================

// The sky change and rain strength a level starts with.
struct LevelWeather {
    float skyboxchange;
    float raindensity;
};
// Free flight's weather for the weather board's choice 0..7 (clear for others).
LevelWeather FreeFlightWeather(float pogodapos);
// A level start loads the map's model list on the first start and on a change of map.
bool LevelStartLoadsMapModels(int map, int remlevel, bool first);
// The editor's building choice moved to the first slot from it on that holds
// geometry; it stays when none does or it is outside the table.
int LoadedBuildingSlot(int numbuild, bool (*has_geometry)(int));
// The mission's briefing voice, "sfx/voices/map0<map>/0<mission>.ogg".
void BriefingVoicePath(int map, int mission, char* out, size_t size);
// The hangar's choices that start a flight.
constexpr int kStartMission = 1, kStartFreeFlight = 3;
// Turns the hangar's choice into a running level behind the loading screen,
// handing over to play by fade action 7; remlevel is the map the menu opened
// on. False, with nothing started, for another choice or a map without its
// "gfx/maps/mapNN/map.ini".
bool StartLevelFromMenu(int chosen, int remlevel);

// ==== shared screen state and label printers (menus/menu_labels.cpp) ==================

// Edge latches: set when a press is acted on, cleared once the key is up, so
// one press acts once across nested screens (but_ent and but_esc are above).
extern bool but_lf, but_rt, but_home;
// The Esc latch of the hangar screens (hub, computer, boards): one press
// leaves one screen only.
extern bool escbutton;

// The chosen helicopter is not allowed for the chosen mission; cleared on each
// hangar entry, recomputed by the computer every frame.
extern bool undiscov;
// Phase of the weather-icon pulse, 0..6.2831; the hub advances it, the weather
// board draws with it.
extern float mainscale;

// What the label printers hold at most.
constexpr size_t kLabelTextMax = 499;   // characters of a wrapped text
constexpr size_t kLabelLinesMax = 20;   // label lines
constexpr size_t kLabelLineMax = 79;    // characters of one line

// Cuts `text` into lines of at most `width` characters at its last blanks (a
// word longer than a line breaks hard at `width`); clipped to the capacities above.
std::vector<std::string> WrapLabelText(const char* text, size_t width);
// Wraps at 24 characters; first line at (x, y), each further one 0.025 H lower
// (or the line's own height when `size` makes that taller), character set 0 at
// `size`. The caller chooses font and colour.
void BoxDialogLabel(float x, float y, const char* text, float size = 0.38f);
// Wraps at 55 characters; line i (from 1) at (0.41 W, 0.27 H - i 0.028 H),
// character set 1 at size 0.45. The caller chooses font and colour.
void MailDialogLabel(const char* text);
