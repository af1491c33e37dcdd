// The in-play frame's rules that need no drawing: the pause key, the world
// refresh, the time of day, the flight statistics and the countdowns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "flight/flight.h"
#include "flight/player.h"
#include "missions/missions.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "world/render_passes.h"

namespace {

void ResetPause() {
    g_pause = false;
    g_time_pause = g_time_pause_start = 0;
    UpdatePauseKey(false);
}

// One frame at wall time `ms` with End down or up, as the frame measures it.
void Frame(unsigned ms, bool endDown) {
    g_time_real = ms;
    if (!g_pause)
        g_timer = g_time_real - g_time_pause;
    UpdatePauseKey(endDown);
}

TEST(PauseKey, TwoPressesTenSecondsApartLeaveTheTimerTenSecondsBehind) {
    ResetPause();
    Frame(1000, true);
    Frame(1016, false);
    EXPECT_TRUE(g_pause);
    Frame(11000, true);
    EXPECT_FALSE(g_pause);
    Frame(11016, false);
    Frame(12000, false);
    EXPECT_EQ(g_timer, 2000u);
    EXPECT_EQ(g_time_pause, 10000u);
}

TEST(PauseKey, AHeldKeyTogglesOnce) {
    ResetPause();
    for (unsigned ms = 1000; ms < 3000; ms += 16)
        Frame(ms, true);
    EXPECT_TRUE(g_pause);
    EXPECT_EQ(g_timer, 1000u) << "the timer stands still while paused";
}

TEST(WorldRefresh, CellBordersAndTenDegrees) {
    struct Step {
        float x, z, rotx;
        bool forced, due;
    };
    // From cell (4, 4) with a turn sum of 0.
    const Step steps[] = {
        {110, 110, 0, false, false},
        {124.9f, 110, 0, false, false},
        {125, 110, 0, false, true},     // into cell 5
        {124.9f, 110, 0, false, true},  // and back
        {124.9f, 110, 10, false, false}, // 10 degrees exactly: no refresh
        {124.9f, 110, 10.5f, false, true},
        {124.9f, 110, 10.5f, true, true},
        {124.9f, 110, 5, false, false},  // within 10 of the sum stored at the last refresh
    };
    cam = {};
    cam.x = cam.z = 110;
    WorldRefreshDue(true);
    for (const Step& s : steps) {
        cam.x = s.x;
        cam.z = s.z;
        cam.rotx = s.rotx;
        EXPECT_EQ(WorldRefreshDue(s.forced), s.due) << s.x << ", " << s.rotx << (s.forced ? " forced" : "");
    }
}

TEST(TimeOfDay, ColoursAndSunAtNoonAndDusk) {
    skyboxchange = 0;
    possx = 181.35681;  // exactly at the border: the lower branch, d = 0.73999
    UpdateTimeOfDay();
    const float e = std::pow(180.6168f - 181.35681f, 5.0f);
    EXPECT_NEAR(col_r, 1 + 0.175f * e, 1e-4);
    EXPECT_NEAR(mnoznik, std::fmin(std::fmax(0.8f - std::fmax(0.8f - 0.04f * e, 0.0f), 0.0f), 0.78f), 1e-5);

    struct Case {
        double possx;
        float shadowalpha;
    };
    const Case cases[] = {{180.5, 0.3f}, {181.0, 0.3f}, {181.5, 0.6f}, {183.0, 1.0f}};
    for (const Case& c : cases) {
        possx = c.possx;
        UpdateTimeOfDay();
        EXPECT_NEAR(shadowalpha, c.shadowalpha, 1e-4) << c.possx;
        EXPECT_DOUBLE_EQ(posmx, c.possx + 3);
        EXPECT_NEAR(lp[0], -std::cos(c.possx + M_PI) * 80000, 0.05);
        EXPECT_GE(mnoznik, 0);
        EXPECT_LE(mnoznik, 0.78f);
    }
    possx = 179.6;
}

namespace {

// Compass bearing of a point seen from the map's origin: x runs east, z south.
double Bearing(float x, float z) { return std::fmod(std::atan2(x, -z) * 180 / M_PI + 360, 360); }

double PossxAtHour(double hours) { return 184.5 - hours * 6.2831 / 24; }

}  // namespace

TEST(TimeOfDay, SunRisesEastStandsSouthSetsWest) {
    struct Case {
        double hours;
        double from, to;  // the bearing the sun must lie within
    };
    const Case cases[] = {
        {8, 45, 135},    // morning: east
        {12, 90, 270},   // noon: the southern half
        {20, 225, 315},  // evening: west
    };
    skyboxchange = 0;
    for (const Case& c : cases) {
        possx = PossxAtHour(c.hours);
        UpdateTimeOfDay();
        EXPECT_GT(lp[1], 0) << c.hours << ":00 the sun is up";
        const double bearing = Bearing(lp[0], lp[2]);
        EXPECT_GE(bearing, c.from) << c.hours << ":00";
        EXPECT_LE(bearing, c.to) << c.hours << ":00";
    }
    possx = 179.6;
}

TEST(TimeOfDay, SunAndMoonClimbInTheEastAndSinkInTheWest) {
    skyboxchange = 0;
    for (double hours = 0; hours < 24; hours += 0.5) {
        possx = PossxAtHour(hours);
        UpdateTimeOfDay();
        const float sun[3] = {lp[0], lp[1], lp[2]}, moon[3] = {mp[0], mp[1], mp[2]};
        possx = PossxAtHour(hours + 0.25);
        UpdateTimeOfDay();
        const bool sunClimbs = lp[1] > sun[1], moonClimbs = mp[1] > moon[1];
        EXPECT_EQ(sun[0] > 0, sunClimbs) << "sun at " << hours << " h, x " << sun[0];
        EXPECT_EQ(moon[0] > 0, moonClimbs) << "moon at " << hours << " h, x " << moon[0];
    }
    possx = 179.6;
}

TEST(TimeOfDay, ClockHours) {
    struct Case {
        double possx;
        float hours;
    };
    const Case cases[] = {{184.5, 0}, {184.5 - 6.2831 / 2, 12}, {184.5 - 6.2831 * 1.25, 6}};
    for (const Case& c : cases) {
        possx = c.possx;
        EXPECT_NEAR(TimeOfDayHours(), c.hours, 1e-3) << c.possx;
    }
    possx = 179.6;
}

TEST(FlightStatistics, SecondsAndStraightGroundDistance) {
    struct Step {
        int second;
        float x, z;
        int time;
        float distance;
    };
    const Step steps[] = {
        {5, 0, 0, 1, 0},
        {5, 3, 4, 1, 5},
        {6, 6, 0, 2, 10},   // x grows as z shrinks: the diagonal counts in full
        {6, 6, 0, 2, 10},
    };
    stats = statistics{};
    timerlotu = 0;
    xlotu = zlotu = 0;
    for (const Step& s : steps) {
        CountFlightStatistics(s.second, s.x, s.z);
        EXPECT_EQ(stats.time, s.time) << s.x << ", " << s.z;
        EXPECT_NEAR(stats.distance, s.distance, 1e-4) << s.x << ", " << s.z;
    }
}

// A minute of wall time flown at a steady rate: the clock on screen, the
// flight seconds counted from it and the game clock that times the mission
// all move by what the world moved, six seconds at one frame a second.
TEST(OneClock, TheDayTheFlightSecondsAndTheGameClockKeepToTheWorld) {
    struct Case {
        int fps;
        float worldSeconds;
    };
    const Case cases[] = {{60, 60}, {10, 60}, {2, 12}, {1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " frames a second");
        for (int i = 0; i < FPS_HISTORY; ++i)
            UpdateTimeScale(static_cast<float>(c.fps));
        possx = 181.5;
        const float dayStart = TimeOfDayHours();
        stats = statistics{};
        timerlotu = ClockSecond();
        xlotu = zlotu = 0;
        unsigned int real = 100000, pause = 0;
        g_timer = real;
        const unsigned int timerStart = g_timer;
        for (int frame = 1; frame <= 60 * c.fps; ++frame) {
            real = 100000 + static_cast<unsigned int>(std::lround(frame * 1000.0 / c.fps));
            pause = PauseAfterFrame(real, g_timer, pause);
            g_timer = real - pause;
            CountFlightStatistics(ClockSecond(), 0, 0);
            AdvanceTimeOfDay();
        }
        const float gameClock = static_cast<float>(g_timer - timerStart) / 1000;
        EXPECT_NEAR(gameClock, c.worldSeconds, 0.01f * c.worldSeconds);
        // About a clock second a second of the world's.
        EXPECT_NEAR((TimeOfDayHours() - dayStart) * 3600, c.worldSeconds, 0.02f * c.worldSeconds);
        EXPECT_NEAR(stats.time, c.worldSeconds, 1.0f);
    }
    for (int i = 0; i < FPS_HISTORY; ++i)
        UpdateTimeScale(60);
    possx = 179.6;
}

TEST(CountDown, DropsByTheTimeScaleAndStopsAtZero) {
    const float cases[][3] = {{10, 1, 9}, {10, 2, 8}, {0.5f, 1, 0}, {0, 1, 0}, {-3, 1, 0}};
    for (const auto& c : cases) {
        g_rt = c[1];
        float timer = c[0];
        CountDown(timer);
        EXPECT_FLOAT_EQ(timer, c[2]) << c[0] << " by " << c[1];
    }
    g_rt = 1;
}

TEST(FrameRateGraph, SamplesEveryTwentyTimeUnits) {
    ilebadanwykres = 0;
    granica_fps = 42;
    g_rt = 1;
    for (int frame = 0; frame < 20; ++frame)
        UpdateFrameRateGraph();
    EXPECT_NE(wykres_fps[29], 42) << "20 units is not yet beyond 20";
    UpdateFrameRateGraph();
    EXPECT_EQ(wykres_fps[29], 42);
    EXPECT_EQ(ilebadanwykres, 0);
}

// The hint over mission states, with the helicopter at (500, 500).
TEST(MissionHint, OverMissionStates) {
    game_missions_part_target_actor_t hoisted;
    hoisted.m_rescue_type = 1;
    struct Case {
        const char* name;
        bool running;
        int parts, partNum, type;
        float targetX;
        bool searchPoint, hoistedActor;
        int objectIndex;
        int row;
    };
    const Case cases[] = {
        {"type 1 at the target", true, 1, 0, 1, 520, false, false, -1, 0},
        {"type 5", true, 1, 0, 5, 520, false, false, -1, 4},
        {"target too far", true, 1, 0, 1, 620, false, false, -1, -1},
        {"no mission running", false, 1, 0, 1, 520, false, false, -1, -1},
        {"no parts", true, 0, 0, 1, 520, false, false, -1, -1},
        {"part past the end", true, 1, 1, 1, 520, false, false, -1, -1},
        {"search point", true, 1, 0, 1, 9000, true, false, -1, 13},
        {"search point, type 10", true, 1, 0, 10, 9000, true, false, -1, 9},
        {"type 12 has no hint", true, 1, 0, 12, 520, false, false, -1, -1},
        {"type 0 has no hint", true, 1, 0, 0, 520, false, false, -1, -1},
        {"type 2 with a hoisted person", true, 1, 0, 2, 520, false, true, -1, -1},
        {"type 2 otherwise", true, 1, 0, 2, 520, false, false, -1, 1},
        {"type 3, object without a body", true, 1, 0, 3, 520, false, false, 5, -1},
        {"type 3, no object: the origin, far away", true, 1, 0, 3, 520, false, false, -1, -1},
    };
    for (const Case& c : cases) {
        game_missions_part_t part{};
        part.m_type = c.type;
        part.m_target_max = 1;
        part.m_target[0].m_point[0] = c.targetX;
        part.m_target[0].m_point[2] = 500;
        part.m_target[0].m_index = c.objectIndex;
        part.m_target[0].m_actor = c.hoistedActor ? &hoisted : nullptr;
        part.m_target[0].m_actor_max = c.hoistedActor ? 1 : 0;
        part.m_search_point = c.searchPoint;
        part.m_search_point_pos[0] = 510;
        part.m_search_point_pos[1] = 490;
        g_mission_in_progress = c.running;
        g_mission.m_part = &part;
        g_mission.m_part_max = c.parts;
        g_mission.m_part_num = c.partNum;
        EXPECT_EQ(MissionHintRow(500, 500), c.row) << c.name;
    }
    g_mission.m_part = nullptr;
    g_mission.m_part_max = g_mission.m_part_num = 0;
    g_mission_in_progress = false;
}

// The search's hint goes to the console near the area; once the search is
// done and the hoist part runs, the console no longer tells the pilot to
// search, at whatever frame rate its lines fade.
TEST(MissionHints, AHintLeavesTheConsoleWhenItsPartEnds) {
    game_missions_part_t parts[2] = {};
    parts[0].m_type = 1;
    parts[0].m_target_max = 1;
    parts[0].m_search_point = true;
    parts[0].m_search_point_pos[0] = 500;
    parts[0].m_search_point_pos[1] = 500;
    parts[1].m_type = 0;
    parts[1].m_target_max = 1;
    snprintf(text[13].ingame, sizeof text[13].ingame, "Search the area.");
    g_mission_in_progress = true;
    g_mission.m_part = parts;
    g_mission.m_part_max = 2;
    g_mission.m_part_num = 0;
    g_player_active = false;
    g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
    HideConsole();
    ShowMissionHint(500, 500);
    ASSERT_STREQ(console[0].text, "Search the area.");
    EXPECT_GT(console[0].life, 0);
    g_mission.m_part_num = 1;
    ShowMissionHint(500, 500);
    EXPECT_EQ(console[0].life, 0);
    EXPECT_EQ(ConsoleRowAlpha(0), 0);
    g_mission.m_part = nullptr;
    g_mission.m_part_max = g_mission.m_part_num = 0;
    g_mission_in_progress = false;
    g_heli_add_rot_accelerate = 0;
}

}  // namespace

namespace {

// The heads-up texts: sized buffers, and an unbound action naming nothing
// (no input is set up here, so every binding is unbound).
TEST(FrameTexts, KeyHelpAndCrashHintStayInsideTheirBuffers) {
    snprintf(text[3].keyname, sizeof(text[3].keyname), "LEFT PEDAL");
    EXPECT_EQ(KeyHelpLine(3), "LEFT PEDAL - ");
    EXPECT_EQ(KeyHelpLine(-1), "");
    EXPECT_EQ(KeyHelpLine(MAXTEXTS), "");

    for (int row : {35, 36, 66, 67}) {
        memset(text[row].menu, 'a' + row % 26, sizeof(text[row].menu) - 1);
        text[row].menu[sizeof(text[row].menu) - 1] = 0;
    }
    char hint[64];
    memset(hint, '#', sizeof(hint));
    ComposeCrashHint(hint, 40);
    EXPECT_EQ(strlen(hint), 39u);
    EXPECT_EQ(hint[40], '#');  // nothing written past the size given
    char whole[4 * sizeof(text[0].menu) + 256];
    ComposeCrashHint(whole, sizeof(whole));
    EXPECT_EQ(strlen(whole), 4 * 399u + strlen("[] [ESCAPE] "));
    for (int row : {35, 36, 66, 67})
        text[row].menu[0] = 0;
}

TEST(CockpitWarnings, AngleAndPullUp) {
    struct Case {
        float pitch, roll, speed, height;
        unsigned expected;
    };
    const Case cases[] = {
        {0, 0, 0, 100, 0},                        // level and slow
        {35, -35, 0, 100, 0},                     // exactly at the limit
        {36, 0, 0, 100, WARN_ANGLE},              // nose up
        {0, -36, 0, 100, WARN_ANGLE},             // banked
        {0, 0, 31, 29, WARN_PULL_UP},             // fast and low
        {0, 0, 31, 30, 0},                        // fast but high enough
        {0, 0, 30, 10, 0},                        // low but not fast enough
        {40, 0, 50, 5, WARN_ANGLE | WARN_PULL_UP},  // both at once
    };
    for (const Case& c : cases)
        EXPECT_EQ(CockpitWarnings(c.pitch, c.roll, c.speed, c.height), c.expected)
            << c.pitch << " " << c.roll << " " << c.speed << " " << c.height;
}

TEST(FrameSounds, EnginePitchAndAmbientVolume) {
    EXPECT_FLOAT_EQ(EngineSoundPitch(-50), 0.75f);
    EXPECT_FLOAT_EQ(EngineSoundPitch(-500), 0.75f);  // clamped
    EXPECT_FLOAT_EQ(EngineSoundPitch(0), 1);
    EXPECT_FLOAT_EQ(EngineSoundPitch(-25), 0.875f);
    EXPECT_FLOAT_EQ(EngineSoundPitch(50), 1.185f);
    EXPECT_FLOAT_EQ(EngineSoundPitch(500), 1.185f);

    const float oldVolume = soundvolume, oldDark = mnoznik;
    soundvolume = 0.5f;
    mnoznik = 0;
    EXPECT_FLOAT_EQ(AmbientSoundVolume(0), 0.5f);
    EXPECT_FLOAT_EQ(AmbientSoundVolume(450), 0.25f);
    EXPECT_FLOAT_EQ(AmbientSoundVolume(600), 0);
    mnoznik = 0.78f;  // night: quieter even on the ground
    EXPECT_NEAR(AmbientSoundVolume(0), 0.11f, 1e-5f);
    soundvolume = oldVolume;
    mnoznik = oldDark;
}

// The clip plane keeps a point ahead of the camera and drops one behind it,
// for headings and pitches all round.
TEST(CameraClipPlane, KeepsWhatLiesAhead) {
    const camera old = cam;
    for (float heading : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f})
        for (float pitch : {-30.0f, 0.0f, 40.0f}) {
            cam = camera{};
            cam.rotx = heading;
            cam.roty = pitch;
            const CameraPlane p = CameraClipPlane();
            // The view direction the camera looks along: heading about y, pitch down.
            const double a = heading * M_PI / 180, b = pitch * M_PI / 180;
            const double ahead[3] = {std::sin(a) * std::cos(b), -std::sin(b), -std::cos(a) * std::cos(b)};
            const double side = p.a * ahead[0] + p.b * ahead[1] + p.c * ahead[2];
            EXPECT_GT(side, 0.9) << heading << " " << pitch;
            EXPECT_EQ(p.d, 0);
        }
    cam = old;
}

// Out of the small picture (by up to a fifth of it) the light rays still
// grow, the glare never: no read-back happens there.
TEST(SunStrengths, JustOutsideThePictureRaisesOnlyTheRays) {
    const int oldX = rozmx, oldY = rozmy;
    rozmx = 100;
    rozmy = 50;
    g_rt = 1;
    mnoznik = 0;
    struct Case {
        int x, y;
        bool ahead;
        float rays;  // raysvis from 0.5
    };
    const Case cases[] = {
        {-19, 25, true, 0.53f}, {119, 25, true, 0.53f}, {50, 59, true, 0.53f},
        {-20, 25, true, 0.47f}, {50, -10, true, 0.47f}, {-10, 25, false, 0.47f},
    };
    for (const Case& c : cases) {
        sunf_x = c.x;
        sunf_y = c.y;
        raysvis = 0.5f;
        sunvis = 0.1f;
        UpdateSunStrengths(c.ahead);
        EXPECT_NEAR(raysvis, c.rays, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(sunvis, 0.085f, 1e-5f) << c.x << "," << c.y;
    }
    mnoznik = 0.5f;  // dark: no rays even with the sun in view
    sunf_x = -5;
    raysvis = 0.5f;
    UpdateSunStrengths(true);
    EXPECT_NEAR(raysvis, 0.47f, 1e-5f);
    mnoznik = 0;
    rozmx = oldX;
    rozmy = oldY;
}

}  // namespace

namespace {

// Which frames of a run are drawn, 1 for drawn, for each count and the frames
// a test asks to see.
std::string DrawnFrames(int framesPerDrawing, int frames, std::initializer_list<int> askedAfter = {}) {
    SetFramesPerDrawing(framesPerDrawing);
    std::string drawn;
    for (int frame = 0; frame < frames; ++frame) {
        drawn += FrameDrawn() ? '1' : '0';
        for (int asked : askedAfter)
            if (asked == frame)
                DrawNextFrame();
    }
    SetFramesPerDrawing(1);
    return drawn;
}

}  // namespace

TEST(FramesPerDrawing, OneInNAndEveryAskedFrame) {
    EXPECT_EQ(DrawnFrames(1, 4), "1111");
    EXPECT_EQ(DrawnFrames(0, 3), "111");  // below one counts as every frame
    EXPECT_EQ(DrawnFrames(3, 7), "0010010");
    // An asked-for frame is drawn, and the count starts again from it.
    EXPECT_EQ(DrawnFrames(3, 8, {0}), "01001001");
    EXPECT_EQ(DrawnFrames(3, 6, {1, 2}), "001100");
    // A new count forgets an asked-for frame of the old one.
    SetFramesPerDrawing(5);
    DrawNextFrame();
    EXPECT_EQ(DrawnFrames(5, 5), "00001");
}
