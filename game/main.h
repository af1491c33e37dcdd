// The game's shared records and globals. Each global is defined once, in the
// file of the part that writes it (named in each section); every part reads the
// others' through this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/postprocess.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

class btDynamicsWorld;
class btRigidBody;
struct Sys_WriteResult;

// ==== flight instruments and minimap (menus/hud.cpp) =====================================

extern int hudposition;   // the screen cluster: 0 bottom right, 1 top right, 2 hidden
extern float speedscale;  // from a gauge's speed input to the number it shows

// The flown body as the gauges read it.
struct FlightReading {
    dMatrix matrix;      // the body's transform: its rows are the body's axes
    dVector velocity;    // world linear velocity
    dVector angles;      // ZAV_PhysicBodyGetAngleXYZ: heading, forward tilt, side tilt
    float groundHeight;  // GetLandHeight under the body
};
// The controls behind the torque gauges.
struct FlightControls {
    bool airplane;            // the add-on airplane is flown
    float collective;         // player.collective
    float realEnginePower;    // g_real_engine_power
    float addRotAccelerate;   // g_heli_add_rot_accelerate
    float planeEnginePower;   // the airplane's engine power, 0..1
};
// What each gauge is handed, before the gauges' own speedscale.
struct GaugeInputs {
    float bank, pitch, heading;          // degrees
    float clusterForward, clusterSide;   // speeds of the screen cluster
    float panelForward, panelSide;       // speeds of the cockpit panel
    float clusterTotal, panelTotal;      // the speed needles
    float clusterTorque, panelTorque;    // already x 2.5
    float height;                        // over the ground, water counting as 0
    float verticalSpeed;                 // world y velocity
};
GaugeInputs InstrumentInputs(const FlightReading& reading, const FlightControls& controls);

// The texts the gauges print. A speed (after speedscale) leads with '{'
// forwards, '}' backwards, a blank in between; non-finite values print as 0.
std::string SpeedGaugeText(float speed);
std::string AltitudeText(float height);   // "ALT:%03.0f", never below 0
std::string HeadingText(float heading);   // heading + 180, "%03.0f"
std::string ClockText(int hour, int min, int sec);
// Needle and arc angles in degrees, counter-clockwise.
float TorqueArcSweep(float torque);                 // 0 at -100, -180 at 100
float VerticalSpeedNeedleAngle(float verticalSpeed);  // -180 at rest, +-90 at most
// The speed needle's angle before its jitter, and the jitter's largest whole
// step; both clamp a blown-up speed first.
float SpeedNeedleAngle(float total);
int SpeedNeedleJitterMax(float total);
// The hands of the panel clock.
float ClockHourHandAngle(int hour, int min);

// The flight instruments: the cockpit panel when `inside`, then the screen cluster.
void DrawCockpitCircles(bool inside, int hour, int min, int sec);
// The clock and heading strip at the top of the screen.
void DrawTimMeter(float heading, int hour, int min, int sec);
// The cockpit clock's time at the sun angle possx.
void CockpitClockTime(double sunAngle, int& hours, int& minutes, int& seconds);

// ==== menus and hangar (menus/hangar.cpp) ===============================================

extern int remlastheli;   // the hangar's remembered helicopter
extern bool czyfreefly;   // free flight (no mission) runs: the tutorial applies
// The walk-around hangar between flights, run by the main menu with the map,
// mission, helicopter and profile statistics set. Returns 0 back to the menu
// (tablet or Esc), 1 when the computer starts a mission with an allowed
// helicopter, 3 for free flight; the door ends the program through FreeAndExit.
int ShowHangar();
// The hangar's clean-up on every way out: the walkers' models freed, the
// world's shadow caster and the player's shadow preset given back.
void FreeHangar();
// The hangar's way into free flight on `level` with `numheli`: the tutorial
// and vehicle data set, the hangar freed (the world's shadow casters back),
// the wind drawn. The level itself is started by the menu after it.
void StartFreeFlight();
extern float showundiscovtext;  // time units the locked-helicopter message still shows
// A board was chosen this frame; it opens after the frame's actions.
extern bool showweathertable, showstatstable;

// ==== hangar computer and boards (menus/hangaraddons.cpp) ===============================

// The weather the board offers and the free flight starts with: the icon
// (0..2 clouds, 3..4 rain, 5..6 snow, 7 night), the two lists the choices come
// from (winter on map 4), how many are offered, and the choice.
extern float pogodapos;
extern int g_weather_summer[6], g_weather_winter[6];
extern int g_weather_max;
extern int g_weather_num;
// The board clock's sun and moon angles, handed to the level start.
extern float possxhack, posmxhack;
// The television's picture: the weather board, screen-sized, a texture of its own.
extern unsigned int weathertvtexture;
extern int ble_4;  // the computer's fourth developer counter, 10 at start
// The computer's copies of the chosen helicopter's name and data sheet, taken
// from vehicle record 0 when the hangar opens and when the choice changes.
extern char helinamem[100];
extern float heliheight, helilength, heliweight, helispeed, helirange, heliceiling;
void TakeHeliDisplayCopies();

// The statistics board: DrawStatsTable draws it once, DrawStats runs it until
// it closes (its button or Esc).
void DrawStatsTable();
void DrawStats();
// The board's five lines for `s`: missions done, flying time, distance,
// crashes and reputation, each after its label.
#define STATS_BOARD_LINES 5
void StatsBoardLines(const statistics& s, char (&lines)[STATS_BOARD_LINES][200]);
// The weather board once, kept as the television's picture; `vis` false dims
// the clock, `active` picks the lit frame. DrawWeather runs the board until it
// closes; returns true.
void DrawWeatherTable(bool vis, bool active);
bool DrawWeather();
// The icon from the current mission's weather and the board clock's time.
void CheckMissionWeather();
// The hangar computer. With `active` false: one frame of the mission page into
// textureshadow (the computer's screen in the hangar), returning false. With
// `active` true: runs until the player leaves (false) or accepts the mission
// with the helicopter page having found the helicopter allowed (true).
bool DrawMonitorBackground(bool active);
// Loads mission `mission` of the current map and renders the hangar map; with
// `map` >= 0 the height picture of that map is loaded first. False, nothing
// changed, when the mission's script is missing.
bool SetupHangarMissionData(int map, int mission);
// Whether helicopter type `num` has its "vehicle.ini".
bool HelicopterTypeAvailable(int num);

// ==== map (menus/map.cpp) ===============================================================

extern bool g_map;          // the minimap is drawn
extern bool minimap_disk;   // a round minimap window; false a square one
extern unsigned int gt_hangar_map;  // the hangar map, screen size, RGBA; made at start-up

// World x and z to pixels of a map picture spanning the screen, y up: world
// z 0 is the picture's top edge.
float WorldToMapX(float x);
float WorldToMapY(float z);

// The hangar map's icon bins, indexed [x][y]. The grid in use spans the
// screen (BinGridColumns by BinGridRows, at least 29 by 17) within these
// capacities. g_bdata holds the icon flag of each bin, -1 when empty;
// g_bdata_flag the flags requested for it, to drop a repeated request.
constexpr int BDATA_COLUMNS_MAX = 128, BDATA_ROWS_MAX = 72;
extern int g_bdata[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern int g_bdata_flag[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern bool g_bdata_remove_duplicate;
int BinGridColumns();
int BinGridRows();
// Places flag in the empty bin nearest to (tx, ty), of those strictly nearer
// than bin (0, 0); false for a repeated or out-of-grid request or no such bin.
bool FindEmptyBData(int tx, int ty, int flag);
void ResetBData();
// The hangar map's placements: the map's places from mapdesc, then the
// current mission's objectives. Bins only; RenderMapToTexture draws them.
void PlaceMapLocations();
void PlaceMissionObjectives();
// Renders the hangar map into gt_hangar_map, in the hangar's 2D projection.
void RenderMapToTexture();

// A minimap marker in map pixels: centre, half sizes and colour.
struct MinimapMarker {
    float x, y;
    float halfWidth, halfHeight;
    float colour[4];
};
// An objective beyond the minimap's reach: its rim marker and its distance label.
struct MinimapRimObjective {
    MinimapMarker marker;     // on the rim, in map pixels
    float distance;           // over the ground from the centre object, world units
    float directionDegrees;   // from the centre towards the objective, on the map
    float labelColour[4];
};
// The minimap's view: the centre object's map point and world x, z, the
// window's aspect and the markers' pulsing half sizes.
struct MinimapView {
    float mx, my;
    float worldX, worldZ;
    float aspect;
    float pulseWidth, pulseHeight;
};
// The objective markers inside the window, for the current mission state.
std::vector<MinimapMarker> MinimapObjectiveMarkers(const MinimapView& view);
// The objectives far enough out for a rim marker and a label. Advances the
// active target's turn while a part's targets are listed.
std::vector<MinimapRimObjective> MinimapRimObjectives(const MinimapView& view);
extern int active_target;          // the pending target shown at full strength
extern float active_target_step;   // its turn, 0..1
std::string MinimapDistanceText(float distance);
// Where a label stands on the screen, 110 pixels out from the window's centre.
void MinimapLabelPosition(float directionDegrees, float cameraHeading, int& x, int& y);
// The minimap at the bottom left of the screen; nothing while g_map is false.
void RenderMap();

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

// Where across a row the pointer is.
constexpr int kZoneLabel = -1, kZoneBeyond = 0, kZoneLeftArrow = 1, kZoneRightArrow = 2;
int MenuPointerZone(float mx, int w);

// Whether a row is on the page: the main page's resume row only while a game
// runs, its map row only while none does.
bool MenuRowShown(int page, int row, bool gamewas);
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
// The background and its two stripe layers (moving them on), with the logo or not.
void MenuDrawBackground(bool with_logo);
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

// ==== in-game editor (editor/gui.cpp) ====================================================

// The map editor's state: the placement of the building about to be placed
// and the edit-mode keys' latches.
struct edytor {
    dMatrix m_matrix;  // placement of the next building
    bool m_ground;
    bool m_calc_normal;
    bool m_model_ground;
    bool m_force_ground;
    bool m_force_rotation_x, m_force_rotation_y, m_force_rotation_z;
    bool m_building_exclusive;
    float m_rot_x, m_rot_y, m_rot_z;  // degrees
    float m_step_x, m_step_y, m_step_z;
    float m_target_size;
    float m_ground_distance;
    float m_force_ground_step;
    int m_num_x, m_num_y, m_num_z;
    bool opl, omi, spac, left, right, up, down, staw, del, rotate;  // one-shot key latches
    int numbuild;    // building model slot to place
    int posx, posz;  // the keyboard cursor's cell
    int rot;
    float posy;
    bool stawianie;  // placing mode
};
extern edytor editor;
extern dVector g_touch_point, g_touch_normal;  // the last pick
extern int g_building_index;  // the selected placed building, -1 none
// The editor's copy flag and placing position; the level reset clears the
// flag and, in developer mode, puts the position at the camera.
extern bool g_editor_copy;
extern dVector g_editor_pos;

// The walker program, point and point animation selected in the editor.
struct t_walker_edit {
    int m_program;
    int m_program_point;
    int m_program_point_anim;
};
extern t_walker_edit g_walker_edit;

// ---- edit-mode picking and placement (editor/gui_editor.cpp) ----
extern int g_touch_pole_x, g_touch_pole_z;  // the grid cell of the last fire toggle

// Once a frame: in edit mode picks (and drags) the body under the cursor,
// takes the touch point on a left press, toggles fire with X1 or F and selects
// a building with the right button. Nothing outside edit mode.
void UpdatePickedBody();
// Lets go of a body the picking holds; called on leaving edit mode and before
// bodies are deleted, so the drag never outlives its body.
void EditorReleasePickedBody();
// The placement keys (F5-F9, numpad, X/Y/Z with the wheel); run by
// PrepareEditorMatrix while placing.
void GetEditorInput();
// The placement matrix of the building about to be placed at the touch point.
dMatrix PrepareEditorMatrix();
// The placement preview and the selection boxes; stores the matrix in editor.m_matrix.
void RenderEditorModel();
// A model's bounding box as 12 lines under the matrix.
void ZAV_RenderMs3dModelBox(ZAV_Ms3d_model* model, dMatrix matrix);

// ---- walker point editing (editor/gui_walkeredit.cpp) ----
extern float g_program_default_y;  // height of a new point of a walker that does not follow the ground

// Once a frame in developer edit mode: the walker point keys.
void WalkerEditKey();
// Inserts a point after the selected one at the touch point; its index, or 0
// when none was added.
int WalkerEditAddPoint();
void WalkerEditRemovePoint();
// The selected program's point nearest the touch point (x, z); 0 when none.
int WalkerEditFindPointIndex();
// Relinks the selected program's points into a ring.
void WalkerEditUpdatePointNext();
// Show an edited radius or position in the editor window.
void ZAV_GUI_UpdateProgramPointRad();
void ZAV_GUI_UpdateProgramPointPos();

// ---- editor window (editor/gui.cpp) ----
// Builds the editor window once; it stays hidden until developer mode shows it.
void ZAV_GUIInit();
void ZAV_GUISetVisible(bool visible);
bool ZAV_GUIGetVisible();
// Lets the editor window handle its pending events; a no-op before ZAV_GUIInit.
// Called by every event pump, so it runs on the game's one thread.
void ZAV_GUIPump();
// Deletes the window at exit.
void ZAV_GUIFree();
void UpdateProgramName();
void UpdateProgramPointName();
void UpdateAnimDataName();
void ZAV_GUI_DefaultProgramPointName();
void ZAV_GUI_DefaultProgramPointAnimName();

// ---- editor window handlers (editor/gui_handlers.cpp) ----
extern bool g_walker_debug;  // draw every walker's program (the "Debug" box)
// The test page's values; nothing else reads them.
struct zav_gui_test {
    float m_float1, m_float2, m_float3;
    float m_track1, m_track2, m_track3, m_track4, m_track5;
};
extern zav_gui_test g_gui;
void WalkerAddProgram();
void WalkerRemoveProgram();
void AddAnimData();
void DeleteAnimData();
// Refill the program, point and animation tables from the walker records.
void ReBuildProgram();
void ReBuildProgramPoint();
void ReBuildAnimData();
// Fill the edit controls from the selected program, point and entry.
void GUI_UpdateProgram();
void GUI_UpdateProgramPoint();
void GUI_UpdateProgramPointAnim();
// The window's numbers, in the C locale whatever the user's: a whole value
// plain ("3"), any other with two decimals ("1.25"); a text reads as its
// leading decimal number, 0 when it has none.
std::string ZAV_GUI_FormatNumber(float value);
float ZAV_GUI_ParseNumber(const char* text);
int ZAV_GUI_ParseWholeNumber(const char* text);  // truncated, clamped to int
// Names of actor sources 0-26 and animations 0-25; null for any other id.
#define ZAV_GUI_ANIMATION_NAMES 26
const char* ZAV_GUI_ActorName(int index);
const char* ZAV_GUI_AnimationName(int index);
// The name, or the number for an id without one.
std::string ZAV_GUI_ActorLabel(int index);
std::string ZAV_GUI_AnimationLabel(int index);
// A write of the "Rad:" box and what its change does: the value becomes the
// radius of new points and of the selected point.
void ZAV_GUI_WriteProgramPointRad(const char* text);
// The X, Y and Z cells of a row of the point table.
void ZAV_GUI_ShowProgramPointPosition(int row, float x, float y, float z);
// The folder the file dialogs start from and return to; ZAV_GUIInit takes the working directory.
void ZAV_GUI_RememberApplicationFolder();
