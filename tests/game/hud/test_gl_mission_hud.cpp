// The mission HUD drawn and read back: a zone marker at its projected pixel
// with its distance fade, the point-time bar filling, the dialog box, and the
// base zone asking for the menu once per press.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/zav_playerinput.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "gl_window.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "solid_texture.h"

namespace {

using koravel_test::ReadPixel;
using koravel_test::SolidTexture;

constexpr int kSize = 128;

// Common ground for the mission HUD tests: a square window, so one conversion serves both axes, a
// black picture and a known GL state. Tests arrange the mission globals themselves, and TearDown
// takes back the ones that would outlast them.
class MissionHudDraw : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kSize, kSize); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = scheight = kSize;
        g_rt = 0;  // markers keep their size: no spin
        cam = {};
        g_mission_in_progress = false;
        g_player_active = false;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    void TearDown() override {
        g_mission_in_progress = false;
        // The part belongs to a test or its fixture, so the global mission must not keep pointing
        // at it once the test is over.
        g_mission.m_part = nullptr;
        g_mission.m_part_max = 0;
        g_mission.m_tmp_zone = false;
        g_rt = 1;
    }
    // Model-view identity and a front view of -8..8 world units: 8 pixels a unit.
    static void FrontView() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-8, 8, -8, 8, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Turns a world coordinate of FrontView into a window pixel, for x and y alike: -3 gives 40, 0
    // gives 64 and 2 gives 80.
    static int Pixel(float world) { return static_cast<int>((world + 8) * kSize / 16); }
};

TEST_F(MissionHudDraw, ZoneMarkerAtItsPixelFadingWithTheCameraDistance) {
    struct Case {
        float distance;
        int red;  // 255 x alpha over black
    };
    // At 2 units the marker cannot be seen, at 6 it has an alpha of about 0.26 and at 40 about
    // 0.56. The camera stands straight in front of the point, so its z alone is the distance.
    const Case cases[] = {{2, 0}, {6, 67}, {40, 143}};
    const GLuint red = SolidTexture(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The view is fixed here and does not come from cam, so changing cam alters the fade while
        // the pixels to read stay the same.
        FrontView();
        cam.x = 2;
        cam.y = -3;
        cam.z = c.distance;
        RenderTargetPoint(dVector(2, -3, 0, 1), red);
        // The unit square stands 1.5 above the point: x 1..3, y -2.5..-0.5.
        EXPECT_NEAR(ReadPixel(Pixel(2), Pixel(-1.5f))[0], c.red, 2);
        // The marked point itself is at pixel row 40, below the square's lower edge at row 44, so
        // it stays black. The next read, at column 64, is left of the square's edge at column 72.
        EXPECT_EQ(ReadPixel(Pixel(2), Pixel(-3))[0], 0);
        EXPECT_EQ(ReadPixel(Pixel(0), Pixel(-1.5f))[0], 0);
    }
    // SetUp turned the depth test and depth writes on. The marker has to leave both that way and
    // blending off, or whatever is drawn next would inherit its state.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    glDeleteTextures(1, &red);
}

// A mission with a limit says on the screen how long is left, under the
// clock: white on its band, red in the last two minutes; nothing without one.
TEST_F(MissionHudDraw, TheTimeLeftShowsUnderTheClock) {
    game_missions_part_t part{};
    ResetMissionPart(&part);
    g_mission.m_part = &part;
    g_mission.m_part_max = 1;
    g_mission.m_part_num = 0;
    g_mission_in_progress = true;
    g_mission_failed = false;
    g_mission.m_clock_started = true;
    g_mission.m_tmp_time = 1000;
    const int row = static_cast<int>(0.865f * kSize) + 1;
    // The words are lighter than their band, so the darkest pixel of the row tells whether the
    // band is there, wherever the letters fall.
    auto darkestOnRow = [&] {
        int darkest = 255;
        for (int x = 0; x < kSize; ++x)
            darkest = std::min(darkest, static_cast<int>(ReadPixel(x, row)[1]));
        return darkest;
    };
    // The ground is a light grey of 204, because a dark band could not be told from the fixture's
    // black. An untouched row stays above 190, and the band brings it below 150.
    glClearColor(0.8f, 0.8f, 0.8f, 1);
    for (const unsigned int limit : {0u, 600000u}) {
        g_mission.m_time = limit;
        // The clock started at 1000, so five seconds have passed. Of the 600000 limit 595000 are
        // left, far from the last two minutes in which the words turn red.
        g_timer = 1000 + 5000;
        glClear(GL_COLOR_BUFFER_BIT);
        RenderMissionTimeLeft();
        if (limit == 0)
            EXPECT_GT(darkestOnRow(), 190) << "no limit, nothing drawn";
        else
            EXPECT_LT(darkestOnRow(), 150) << "the band under the words";
    }
    glClearColor(0, 0, 0, 1);
    // The fixture's TearDown leaves the limit and the started clock alone, so they are put back
    // here for the tests that follow.
    g_mission.m_time = 0;
    g_mission.m_clock_started = false;
}

// Sets up a running zone clock: one mission part with a point time of 1000, entered at kZoneStart,
// so g_timer alone decides how full the bar is. The fill is red and its frame blue, which lets a
// pixel count measure the fill.
class ProgressBar : public MissionHudDraw {
protected:
    void SetUp() override {
        MissionHudDraw::SetUp();
        ResetMissionPart(&part_);
        part_.m_point_time = 1000;
        g_mission.m_part = &part_;
        g_mission.m_part_max = 1;
        g_mission.m_part_num = 0;
        g_mission_in_progress = true;
        g_mission.m_tmp_zone = true;
        g_mission.m_tmp_point_time = kZoneStart;
        // With no victim chosen the rope has no say in whether the bar shows; the hoist cases set
        // an index and both rope lengths.
        g_helicopter.m_actor_victim_index = -1;
        gTexture[34] = SolidTexture(0, 0, 255);
        gTexture[38] = SolidTexture(255, 0, 0);
    }
    void TearDown() override {
        glDeleteTextures(1, &gTexture[34]);
        glDeleteTextures(1, &gTexture[38]);
        gTexture[34] = gTexture[38] = 0;
        g_helicopter.m_actor_victim_index = -1;
        g_helicopter.m_rescue_rope_len = 0;
        g_rope_len = 0;
        MissionHudDraw::TearDown();
    }
    // Red pixels along the bar's middle row.
    static int FilledPixels() {
        glClear(GL_COLOR_BUFFER_BIT);
        RenderMissionProgressTime();
        const int row = static_cast<int>(0.61f * kSize);
        int filled = 0;
        for (int x = 0; x < kSize; ++x) {
            const auto p = ReadPixel(x, row);
            // A pixel counts only if it is strongly red with hardly any blue, so the blue frame is
            // left out.
            filled += p[0] > 200 && p[2] < 50;
        }
        return filled;
    }
    static constexpr unsigned int kZoneStart = 10000;
    game_missions_part_t part_{};
};

TEST_F(ProgressBar, FillGrowsWithTheZoneTime) {
    // The full fill is 2 * 0.945 * 0.2 * 128, about 48.4 pixels, so a quarter of the time should
    // give about 12 and half of it about 24. The tolerance of 1.5 covers rounding at the ends.
    const float fullWidth = 2 * 0.945f * 0.2f * kSize;
    struct Case {
        unsigned int elapsed;
        float fill;
    };
    // The last case runs five times past the point time: the fill must stop at full width and not
    // grow out of its frame.
    const Case cases[] = {{0, 0}, {250, 0.25f}, {500, 0.5f}, {750, 0.75f}, {1000, 1}, {5000, 1}};
    // Starting at -1 lets the empty bar of the first case pass the check that the fill never
    // shrinks.
    int previous = -1;
    for (const Case& c : cases) {
        g_timer = kZoneStart + c.elapsed;
        const int filled = FilledPixels();
        EXPECT_NEAR(filled, c.fill * fullWidth, 1.5f) << c.elapsed;
        EXPECT_GE(filled, previous) << c.elapsed;
        previous = filled;
    }
    // The frame shows beyond the fill's end.
    g_timer = kZoneStart + 500;
    FilledPixels();
    // At half time the fill ends near the middle, column 64. Column 84 is past that end but still
    // inside the bar, so the frame's blue must show there.
    EXPECT_EQ(ReadPixel(kSize / 2 + 20, static_cast<int>(0.61f * kSize))[2], 255);
}

// The heads-up layer goes on after the bar with blending on and no depth test:
// the bar gives both back as it found them.
TEST_F(ProgressBar, BlendingAndTheDepthTestAreGivenBackAsFound) {
    g_timer = kZoneStart + 500;
    for (const bool blending : {true, false})
        for (const bool depthTest : {true, false}) {
            SCOPED_TRACE(std::string(blending ? "blending" : "no blending") + (depthTest ? ", depth test" : ""));
            blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            // Besides handing the state back, the bar has to be visible in all four combinations,
            // so it cannot rely on the caller's settings.
            EXPECT_GT(FilledPixels(), 0);
            EXPECT_EQ(glIsEnabled(GL_BLEND), blending ? GL_TRUE : GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthTest ? GL_TRUE : GL_FALSE);
        }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

TEST_F(ProgressBar, NoBarWithoutARunningZoneClock) {
    struct Case {
        const char* name;
        void (*arrange)(game_missions_part_t&);
    };
    const Case cases[] = {
        {"zone clock stopped", [](game_missions_part_t&) { g_mission.m_tmp_zone = false; }},
        {"no point time", [](game_missions_part_t& part) { part.m_point_time = 0; }},
        {"rescuer not yet down",
         [](game_missions_part_t&) {
             // A victim is chosen but the rescuer is at 7.5 of 10 on the rope, which is not far
             // enough. The hoist test below uses 8 of 10 and does get a bar, so the limit lies
             // between the two.
             g_helicopter.m_actor_victim_index = 3;
             g_rope_len = 10;
             g_helicopter.m_rescue_rope_len = 7.5f;
         }},
        {"mission over", [](game_missions_part_t&) { g_mission_in_progress = false; }},
    };
    g_timer = kZoneStart + 500;
    for (const Case& c : cases) {
        // The fixture is rebuilt for each case, so that one arrangement cannot hide the bar for
        // the next. With half the point time gone, a bar would show about 24 red pixels if the
        // arranged condition were ignored.
        TearDown();
        SetUp();
        g_timer = kZoneStart + 500;
        c.arrange(part_);
        EXPECT_EQ(FilledPixels(), 0) << c.name;
    }
}

TEST_F(ProgressBar, AHoistCountsOnceTheRescuerIsDown) {
    g_timer = kZoneStart + 500;
    g_helicopter.m_actor_victim_index = 3;
    g_rope_len = 10;
    g_helicopter.m_rescue_rope_len = 8;
    EXPECT_GT(FilledPixels(), 0);
}

// All nine border pieces share one green texture, so any green on the black ground belongs to the
// box, whichever piece drew it.
class DialogBox : public MissionHudDraw {
protected:
    void SetUp() override {
        MissionHudDraw::SetUp();
        border_ = SolidTexture(0, 255, 0);
        for (unsigned int* t : {&g_gui_border_c, &g_gui_border_l, &g_gui_border_r, &g_gui_border_u, &g_gui_border_d,
                                &g_gui_border_lu, &g_gui_border_ru, &g_gui_border_ld, &g_gui_border_rd})
            *t = border_;
    }
    void TearDown() override {
        glDeleteTextures(1, &border_);
        MissionHudDraw::TearDown();
    }
    GLuint border_ = 0;
};

TEST_F(DialogBox, BoxAroundTheLinesFadingWithTimeAndStateRestored) {
    // Two lines of at most 26 characters: the box spans x 0.38..0.644, y 0.476..0.548.
    const char* text = "Fly to the marked zone and land there gently";
    struct Case {
        float time;
        int green;
    };
    // The greens stand for alphas of about 0.75 and 0.38: with a time of 10 the box has half the
    // opacity it has with 150.
    const Case cases[] = {{150, 191}, {10, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        glClear(GL_COLOR_BUFFER_BIT);
        DialogLabel(text, c.time, 0);
        // Reads pixel (51, 64), just inside the box's left edge at about 48.6. The two reads after
        // it, at row 89 and column 25, lie clear of the box, which ends at about row 70.
        EXPECT_NEAR(ReadPixel(static_cast<int>(0.40f * kSize), static_cast<int>(0.5f * kSize))[1], c.green, 2);
        EXPECT_EQ(ReadPixel(kSize / 2, static_cast<int>(0.7f * kSize))[1], 0);  // above the box
        EXPECT_EQ(ReadPixel(static_cast<int>(0.2f * kSize), kSize / 2)[1], 0);   // left of it
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);
}

// The base zone reads KEY_ACTION through this.
bool g_action_down = false;
void ActionReader(ZAV_PlayerInputStateData* data) { data->m_state = g_action_down ? 1.0f : 0.0f; }

// Gives the checkpoint code a player to find and a key to read: a body in a physics world of its
// own, and an input whose KEY_ACTION follows g_action_down. Tests can then place the player and
// press the key without a window event or a simulation step.
class BaseZone : public MissionHudDraw {
protected:
    void SetUp() override {
        MissionHudDraw::SetUp();
        ASSERT_TRUE(InitPhysic());
        g_physic_player = new ZAV_PhysicRigid(m_dynamicsWorld, new btSphereShape(0.8f), 50, GetIdentityMatrix());
        g_player_active = true;
        // The zone's middle is x 10, z 10, and the fourth component is its size of 3. With the 5
        // added to it, the player is in the zone up to 8 units away.
        g_workstation = dVector(10, 0, 10, 3);
        input_ = new ZAV_PlayerInput(MAX_KEY, INPUT_STATE_MAX);
        input_->Assign(KEY_ACTION, INPUT_STATE_KEYBOARD, ActionReader);
        input_->SetStateEnabled(INPUT_STATE_KEYBOARD, true);
        g_player_input = input_;
        g_base_zone_menu_pending = powrotzmisji_falsemenu = false;
        g_action_down = false;
    }
    void TearDown() override {
        // The global is cleared before the input it points to is deleted, and the body goes before
        // the physics world it was made in.
        g_player_input = nullptr;
        delete input_;
        delete g_physic_player;
        g_physic_player = nullptr;
        FreePhysic();
        g_workstation = dVector(0, 0, 0, 0);
        g_base_zone_menu_pending = powrotzmisji_falsemenu = false;
        g_mission_in_progress_zone = false;
        MissionHudDraw::TearDown();
    }
    ZAV_PlayerInput* input_ = nullptr;
};

TEST_F(BaseZone, AFreshPressInTheZoneAsksForTheMenuOnce) {
    struct Step {
        const char* name;
        float x;
        bool pressed;
        bool zone, asked;
    };
    // The steps are one continuous story, so their order matters: each depends on whether the key
    // was already down in the step before. A key held while walking in does not ask; it must be
    // released and pressed again. As z stays at 10, the distance is just the difference of x from
    // 10.
    const Step steps[] = {
        {"pressed outside", 30, true, false, false},
        {"walked in holding it", 10, true, true, false},
        {"released", 10, false, true, false},
        {"pressed", 10, true, true, true},
        {"still held", 10, true, true, false},
        {"released again", 11, false, true, false},
        {"pressed near the zone's edge: 7.5 of 5 + 3", 17.5f, true, true, true},
        {"walked out", 30, false, false, false},
    };
    for (const Step& s : steps) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(s.x, 0, 10, 1);
        ZAV_PhysicBodySetMatrix(g_physic_player->m_body, m);
        g_action_down = s.pressed;
        // Cleared before each update, so that a true value afterwards comes from this step alone.
        // That is how the "still held" step shows that holding the key does not ask again.
        g_base_zone_menu_pending = false;
        UpdateCheckpoint();
        // Drawing the markers only reads what the update found.
        RenderCheckpoint();
        EXPECT_EQ(g_mission_in_progress_zone, s.zone) << s.name;
        EXPECT_EQ(g_base_zone_menu_pending, s.asked) << s.name;
    }
    // The loop never clears this flag, so it must still be up from an earlier press even though
    // the last step ended outside the zone.
    EXPECT_TRUE(powrotzmisji_falsemenu);
}

}  // namespace
