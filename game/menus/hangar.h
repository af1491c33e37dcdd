// The walk-around hangar between flights, its computer and its weather and statistics boards.
#pragma once

#include "shell/profiles.h"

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
// How long a locked choice is answered on screen, in time units.
constexpr float kLockedShowTime = 200;
// A board was chosen this frame; it opens after the frame's actions.
extern bool showweathertable, showstatstable;

// ==== hangar computer and boards (menus/hangar_computer.cpp) ===============================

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
// The board shows the current mission's weather: its clock the hour the
// mission starts at, its icon the mission's sky, rain or snow, or night.
void CheckMissionWeather();
// The hangar computer. With `active` false: one frame of the mission page into
// textureshadow (the computer's screen in the hangar), returning false. With
// `active` true: runs until the player leaves (false) or accepts the mission
// with a helicopter it allows (true).
bool DrawMonitorBackground(bool active);
// Loads mission `mission` of the current map and renders the hangar map; with
// `map` >= 0 the height picture of that map is loaded first. False, nothing
// changed, when the mission's script is missing.
bool SetupHangarMissionData(int map, int mission);
// Renders the current map's hangar map with the loaded mission's objectives
// (none when no mission is loaded); with `map` >= 0 the height picture of that
// map is loaded first. Expects the hangar's 2D projection.
void RenderHangarMap(int map);
// Whether helicopter type `num` has its "vehicle.ini".
bool HelicopterTypeAvailable(int num);
