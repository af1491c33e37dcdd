// The hangar's rules as plain functions of their inputs: the hub's eye,
// hotspots, unlocks and actions, the computer's choices and hit zones, and the
// boards' clock, weather and rating. The screens draw what these decide, so the
// rules are tested without a window. W and H are the screen's width and height;
// pointer positions are window pixels with y from the top.
#pragma once

#include <cstdint>
#include <string>

// ---- hangar hub ---------------------------------------------------------------------------

// The helicopters unlocked after one hangar entry: one more when the reputation
// has reached the threshold of the current count, never more than one per entry.
int UnlockedHelicopters(int maxheli, int reputation);

// The eye stands still; the mouse only turns it. Degrees.
struct HangarEye {
    float x = -16.2f, y = 1.3f, z = 9.4f;
    float yaw = 46.7f;    // 0..360
    float pitch = 26.1f;  // -70..70
};
// Yaw += speed·dx wrapped into 0..360, pitch += speed·dy clamped to -70..70.
void TurnHangarEye(HangarEye& eye, float dx, float dy, float mousespeed);

// The six hotspots, in the order they are tested and their labels printed from.
enum HangarHotspot {
    HOTSPOT_TELEVISION,
    HOTSPOT_COMPUTER,
    HOTSPOT_TABLET,
    HOTSPOT_DOOR,
    HOTSPOT_HELICOPTER,
    HOTSPOT_STATISTICS,
    HOTSPOT_COUNT
};
struct HotspotInfo {
    float point[3];  // where it stands in the hangar
    int label;       // menu text row of its label
    int glowModel;   // menu_model slot drawn as its glow
    int priority;    // 1 glows before 2 and so on
};
const HotspotInfo& HangarHotspotInfo(int hotspot);
// The helicopter's label depends on whether the tutorial was flown.
int HotspotLabel(int hotspot, int tutorialdone);

// A hotspot is live when its projection (whole pixels) lies strictly inside the
// middle band 0.35..0.65 of the screen and it stands in front of the eye: the
// eye's forward point is nearer to it than the eye is.
bool HotspotLive(int px, int py, int W, int H, const HangarEye& eye, const float point[3]);
// A projected window coordinate cut to whole pixels. Points behind or level
// with the eye project far outside the window (or to no number at all); those
// land beyond any screen instead of overflowing the int.
int WholePixel(double coordinate);
// The hotspots' labels are printed in the mini font at this size, large
// enough to read on a 1280 x 720 screen.
constexpr float kHotspotLabelSize = 0.65f;
// The live hotspot that glows this frame (the highest priority), or -1.
int GlowingHotspot(const bool live[HOTSPOT_COUNT]);

// What the keys and the left button ask of the hub this frame. The latches make
// one press act once, also across the nested screens (the Esc and Enter latches
// are the screens' shared escbutton and but_ent).
struct HangarLatches {
    bool esc = false;
    bool enter = false;
    bool mouseLeft = true;  // a button still held from the menu is no click
};
struct HangarKeys {
    bool esc = false, enter = false, leftButton = false;
};
struct HangarRequest {
    bool leave = false;     // Esc: back to the menu, before any activation
    bool activate = false;  // a click or Enter: every live hotspot acts
};
HangarRequest HangarInputStep(const HangarKeys& keys, HangarLatches& latches);

// Free flight starts in developer mode, with an unlocked helicopter, or on map 6.
bool FreeFlightAllowed(bool developer, int maxheli, int numheli, int level);
// The wind drawn for free flight from ZAV_Rndi(0, 1000): 0..5 in steps of 0.005.
float FreeFlightWind(int draw);

// ---- hangar computer ----------------------------------------------------------------------

// The helicopters a mission allows; anything outside maps 1..6, missions 1..10
// and helicopters 0..9 allows nothing.
bool HeliAvailable(int map, int mission, int heli);
// Whether the forward mission arrow may move past `mission` on `map`.
bool NextMissionAllowed(bool developer, int map, int mission, int maxlevel, int maxmission);
// The mission page's arrows: previous above mission 1, next up to mission 8.
bool PrevMissionButtonShown(int mission);
bool NextMissionButtonShown(bool developer, int map, int mission, int maxlevel, int maxmission);
// The helicopter page's arrows keep the choice in 0..7; a step wraps.
bool PrevHeliButtonShown(int heli);
bool NextHeliButtonShown(int heli);
int StepHelicopter(int heli, int step);
// The next helicopter that way (wrapping) whose type is there; `heli` itself
// when no other one is.
int StepToAvailableHelicopter(int heli, int step, bool (*available)(int heli));
// The lowest helicopter that `mission` of `map` allows among the types that are
// there (bit n of `types` for type n), or -1 when it allows none of them.
int FirstAllowedHelicopter(int map, int mission, unsigned types);
// The 3D preview's scale for helicopter `heli`; 1 outside the table.
float HeliPreviewScale(int heli);

// The computer's left column: mission page, helicopter page, leave, accept.
enum ComputerRow { ROW_MISSION, ROW_HELICOPTER, ROW_LEAVE, ROW_ACCEPT, ROW_COUNT };
// The menu text rows of the four row texts.
int ComputerRowText(int row);
// The estimated width of n characters at size `size`.
float ComputerTextWidth(int length, float size, int W);
// The last row whose right-aligned text (ending at 0.33·W) and band hold the
// pointer, or -1. `lengths` are the four texts' lengths.
int ComputerRowUnderPointer(int mx, int my, int W, int H, const int lengths[ROW_COUNT]);
// An arrow button: its left and bottom edges and its size, fractions of the
// screen's width and height, y up from the bottom.
struct ArrowBox {
    float left, bottom, width, height;
};
// The previous and the next arrow of a page. On the mission page they flank
// the map; on the helicopter page they stand below the turning model, whose
// tail sweeps the page's middle, and above the data lines.
struct PageArrows {
    ArrowBox prev, next;
};
PageArrows ComputerPageArrows(int page);
// The mission page's title: its caption followed by the mission's number, whole
// however long the caption.
std::string ComputerMissionTitle(const char* caption, int mission);
// Whether the pointer (y from the top) is strictly inside the arrow's box.
bool ArrowButtonUnderPointer(const ArrowBox& box, int mx, int my, int W, int H);
// The arrow picture: its left half plain, its right half lit, the arrow
// pointing left. The previous arrow shows it as it is and the next one mirrored,
// so each points the way it steps. The u range to draw, from the box's left edge.
struct ArrowTexture {
    float u1, u2;
};
ArrowTexture ArrowButtonTexture(bool next, bool lit);

// The helicopter page's six data lines, top down: ceiling, range, speed,
// weight, length, height, each after its caption (helicopter texts 5 down to 0).
constexpr int kHeliDataLines = 6;
constexpr int kHeliDataLineSize = 160;
struct HeliSheet {
    float height, length, weight, speed, range, ceiling;
};
void FormatHeliDataLines(const HeliSheet& sheet, const char* const captions[kHeliDataLines],
                         char lines[kHeliDataLines][kHeliDataLineSize]);

// ---- statistics and weather boards ---------------------------------------------------------

// Whole stars of zero to three: missions / (crashes / 5 + 1) - 1, whole-number
// divisions, clamped. Negative counts count as 0.
int StarRating(int missions_done, int crashes);
// The flying time shown as hours and minutes.
void FlightHoursMinutes(int32_t seconds, int& hours, int& minutes);
// The distance (units of 10 m) in kilometres.
float DistanceKm(float distance);

// The board's digital clock at the sun angle possx, to the nearest minute.
void WeatherClock(double possx, int& hours, int& minutes);
// Holding a button over the clock runs the sun and moon angles forward (left)
// or back (right), wrapping inside 177.3 .. 183.5831.
void RunWeatherClock(double& possx, double& posmx, float rt, bool left, bool right);

// The weather choices: five icons of the summer list, or the winter list on map 4.
constexpr int kWeatherChoices = 5;
int WeatherIconOfChoice(int choice, int map);
int StepWeatherChoice(int choice, bool forward);
// The icon a mission's weather shows, from its sky and rain (0..1, the values
// the flight starts with): the icon whose free flight weather lies nearest,
// rain as snow on a winter map, and night whenever the sun angle puts the time
// outside the day's half.
int MissionWeatherIcon(float clouds, float rain, bool winter, double possx);

// The boards' pointer zones.
bool StatsCloseUnderPointer(int mx, int my, int W, int H);
bool WeatherClockUnderPointer(int mx, int my, int W, int H);
bool WeatherIconUnderPointer(int mx, int my, int W, int H);
bool WeatherCloseUnderPointer(int mx, int my, int W, int H);

// ---- wall clock ---------------------------------------------------------------------------

// Rotations of the wall clock's hands about X, whole degrees.
struct ClockHands {
    int hour, minute, second;
};
ClockHands ClockHandAngles(int hours, int minutes, int seconds);

// ---- the screens' frame steps ---------------------------------------------------------------
// Each screen is its state, a step (this frame's input in; state and outcome
// out) and its drawing. The loops read the input, run the step, carry out what
// it asks (loads, nested screens) and draw.

// One frame's pointer, buttons and Esc, and the frame's time units.
struct ScreenInput {
    int mx = 0, my = 0;  // window pixels, y from the top
    bool left = false, right = false, esc = false;
    float rt = 1;
};

// The order in which one activation runs the live hotspots.
constexpr int kHotspotActivationOrder[HOTSPOT_COUNT] = {
    HOTSPOT_HELICOPTER, HOTSPOT_DOOR, HOTSPOT_TELEVISION, HOTSPOT_STATISTICS, HOTSPOT_COMPUTER, HOTSPOT_TABLET};

// The computer. `option` is the page: ROW_MISSION or ROW_HELICOPTER.
struct ComputerState {
    int option = ROW_MISSION;
    int mouseop = -1;  // the row under the pointer, -1 none
    bool prevmiss = false, nextmiss = false;  // an arrow of the shown page is under the pointer
    bool view3d = false;   // the turning model is shown instead of the picture
    float helwait = 10;    // time units before the model is loaded
    float katx = 40;       // the model's turn, degrees
    bool allowtostart = false;  // the helicopter page last found the helicopter allowed
    bool mouseleftb = true;     // a button held from the hangar is no click
    bool undiscov = false;      // this frame: the helicopter is not allowed for the mission
};
// What the computer's frame sees of the game.
struct ComputerContext {
    bool developer = false;
    int map = 1, mission = 1, numheli = 0;
    int maxlevel = 1, maxmission = 1;
    int W = 800, H = 600;
    int rowLengths[ROW_COUNT] = {};  // lengths of the four row texts
    bool missionHasParts = true;     // a mission whose script gave no parts cannot be accepted
    unsigned heliTypes = 0xFF;       // bit n: helicopter type n is there
};
enum class ComputerOutcome { Stay, Leave, Accept, Escape };
struct ComputerStepResult {
    ComputerOutcome outcome = ComputerOutcome::Stay;
    int missionStep = 0;  // -1 or +1: load that neighbouring mission
    int heliStep = 0;     // -1 or +1: the helicopter choice moved
    int heliChoice = -1;  // the helicopter page opened, or accept came, on a locked helicopter: take this one
    bool loadModel = false;  // the wait ran out: load the chosen helicopter's model
};
// `escbutton` is the hangar screens' shared Esc latch.
ComputerStepResult ComputerStep(ComputerState& state, const ComputerContext& context, const ScreenInput& input,
                                bool& escbutton);

// The statistics board closes on a click on its close button or on Esc. The
// left latch starts set.
bool StatsBoardStep(const ScreenInput& input, int W, int H, bool& leftLatch, bool& escbutton);

// What the weather board changes and leaves behind it.
struct WeatherSettings {
    int choice = 0;      // g_weather_num
    float icon = 0;      // pogodapos
    double possx = 179.6, posmx = 182.6;
    float possxhack = 0, posmxhack = 0;
    float mainscale = 0;
};
struct WeatherBoardState {
    bool leftLatch = false, rightLatch = false;  // start clear
    bool onClock = false, onIcon = false, onClose = false;  // this frame's pointer zones
};
// True when the board closes this frame.
bool WeatherBoardStep(WeatherBoardState& state, WeatherSettings& weather, const ScreenInput& input, int map, int W,
                      int H, bool& escbutton);
