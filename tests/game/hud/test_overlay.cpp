// The developer overlay's lines, without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight_fixtures.h"
#include "hud/hud.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"

namespace {

// Checks the developer overlay's text and layout by setting the game's global state, calling the
// overlay functions and comparing the strings, cells and positions they return. Apply copies one
// Settings row into the globals that the details line is built from. The fixture for the full list
// puts those globals and the edit-mode state at a known start before each test, and Find then
// picks single lines out of the returned list.
struct Settings {
    int gfx, tex;
    bool motionblur, dof, aniso, bloom, ssao;
    int range;
};

// Writes every field, so a row inherits nothing from the row before it. Rows are brace-initialised
// by position: reordering the fields of Settings silently changes what the five bools in each row
// mean.
void Apply(const Settings& s) {
    GFXDETAILS = s.gfx;
    texturedetails = s.tex;
    showmotionblur = s.motionblur;
    showdof = s.dof;
    anisotropy = s.aniso;
    showbloom = s.bloom;
    ssao_enabled = s.ssao;
    DRAWRANGE = s.range;
}

TEST(DeveloperOverlay, DetailsLine) {
    struct Case {
        Settings settings;
        const char* line;
    };
    // Details 0, 1, 2 read LOW, MEDIUM, HIGH, and ranges 100, 200, 300 read the same way. A flag
    // that is off leaves no word and no extra space.
    const Case cases[] = {
        {{2, 2, true, true, true, true, true, 300},
         "DETAILS: GFX-HIGH TEX-HIGH MOTIONBLUR DOF ANISO BLOOM SSAO DRAWRANGE:HIGH"},
        {{0, 0, false, false, false, false, false, 100}, "DETAILS: GFX-LOW TEX-LOW DRAWRANGE:LOW"},
        {{1, 1, false, true, false, false, true, 200}, "DETAILS: GFX-MEDIUM TEX-MEDIUM DOF SSAO DRAWRANGE:MEDIUM"},
    };
    for (const Case& c : cases) {
        Apply(c.settings);
        EXPECT_EQ(OverlayDetailsLine(), c.line);
    }
}

TEST(DeveloperOverlay, TouchCell) {
    struct Case {
        float x, z;
        int cx, cz;
    };
    // The expected cells follow from 25 units a cell: 324.9 / 25 = 12.996 gives 12, and -10 / 25 =
    // -0.4 gives 0. If either axis is outside, both come back as -1.
    const Case cases[] = {
        {110.9f, 324.9f, 4, 12},
        {-10, -30, 0, -1},     // truncated toward zero; -1 itself is shown
        {-50, 100, -1, -1},    // cell -2: outside
        {100, -50, -1, -1},
        {12474, 12474, 498, 498},
        {12475, 100, -1, -1},  // cell 499: outside
        {100, 12475, -1, -1},
    };
    for (const Case& c : cases) {
        // 7 is no expected result, so an output left unwritten fails the check.
        int cx = 7, cz = 7;
        OverlayTouchCell(dVector(c.x, 0, c.z, 1), cx, cz);
        EXPECT_EQ(cx, c.cx) << c.x << ", " << c.z;
        EXPECT_EQ(cz, c.cz) << c.x << ", " << c.z;
    }
}

// Returns the first line that begins with start, or null. The pointer aims into the caller's
// vector, so it dangles once that vector is assigned a new list.
const OverlayLine* Find(const std::vector<OverlayLine>& lines, const std::string& start) {
    for (const OverlayLine& line : lines)
        if (line.text.compare(0, start.size(), start) == 0)
            return &line;
    return nullptr;
}

class OverlayLinesTest : public testing::Test {
protected:
    void SetUp() override {
        Apply({0, 0, false, false, false, false, false, 100});
        editmode = false;
        editor.stawianie = false;
        editor.m_force_ground = false;
        g_building_index = -1;
        cam = {};
        // Negative on purpose: the readout is expected to show 0.2500000, without the sign.
        g_physic_time = -0.25f;
    }
    void TearDown() override {
        editmode = false;
        editor.stawianie = false;
        g_physic_time = 0;
    }
};

TEST_F(OverlayLinesTest, ReadoutsOutsideEditMode) {
    cam.x = 12.34f;
    cam.y = 5;
    // -7.25 is exact in binary, a tie at one decimal, and is expected to print as -7.2.
    cam.z = -7.25f;
    ble1 = 1;
    ble2 = -2;
    ble3 = 3;
    const std::vector<OverlayLine> lines = DeveloperOverlayLines(1.0f / 60);
    ASSERT_EQ(lines.size(), 10u);
    const struct {
        const char* text;
        float y;
    } expected[] = {
        {"CAMPOS: X:12.3  Y:5.0  Z:-7.2", 0.48f},
        {"BLE: 1  -2  3", 0.4f},
        {"FRAME_TIME: 0.0166667", 0.2f},
        {"PHYSICS TIME: 0.2500000", 0.18f},
        {"HELIPOS: X:0.0  Y:0.0  Z:0.0", 0.42f},  // nothing flown
    };
    for (const auto& e : expected) {
        const OverlayLine* line = Find(lines, e.text);
        ASSERT_NE(line, nullptr) << e.text;
        // Find matched only the beginning; this also rejects anything trailing after the expected
        // text.
        EXPECT_EQ(line->text, e.text);
        EXPECT_FLOAT_EQ(line->x, 0.7f);
        EXPECT_FLOAT_EQ(line->y, e.y);
    }
    const OverlayLine* details = Find(lines, "DETAILS:");
    ASSERT_NE(details, nullptr);
    // The start moves left as the text grows: the 38 characters of this all-low line put it at
    // about 0.683.
    EXPECT_FLOAT_EQ(details->x, 1 - 0.00833334f * details->text.size()) << "ends near the right edge";
    EXPECT_EQ(Find(lines, "DYNAMIC INDEX"), nullptr);
    EXPECT_EQ(Find(lines, "Enter - ADD"), nullptr);
}

TEST_F(OverlayLinesTest, EditModeAddsTheSelectionAndPlacingAddsTheKeyList) {
    editmode = true;
    g_building_index = 4;
    // x gives -60 / 25 = -2.4, cell -2, which is outside. So z is shown as -1 too, though 30 alone
    // would be cell 1.
    g_touch_point = dVector(-60, 1, 30, 1);
    std::vector<OverlayLine> lines = DeveloperOverlayLines(0);
    const OverlayLine* index = Find(lines, "DYNAMIC INDEX");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->text, "DYNAMIC INDEX: 4, POLE[-1][-1]");
    EXPECT_EQ(Find(lines, "Enter - ADD"), nullptr);

    editor.stawianie = true;
    editor.numbuild = 12;
    lines = DeveloperOverlayLines(0);
    ASSERT_NE(Find(lines, "Plus/Minus - CHANGE MODEL: 12/299"), nullptr);
    ASSERT_NE(Find(lines, "Delete - REMOVE : 4"), nullptr);
    EXPECT_EQ(Find(lines, "NUM8, NUM2"), nullptr);
    // With -1 as the index, the delete line must say that nothing is selected instead of printing
    // a number.
    g_building_index = -1;
    editor.m_force_ground = true;
    editor.m_force_ground_step = 0.5f;
    lines = DeveloperOverlayLines(0);
    ASSERT_NE(Find(lines, "Delete - REMOVE : NO SELECTED"), nullptr);
    ASSERT_NE(Find(lines, "F7 - FORCE GROUND (ON)"), nullptr);
    const OverlayLine* step = Find(lines, "NUM8, NUM2 - POS Y (0.500)");
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->x, 0.01f);
    EXPECT_FLOAT_EQ(step->y, 0.625f);
    // TearDown does not touch this global, so the test puts it back itself.
    g_touch_point = dVector(0, 0, 0, 1);
}

}  // namespace
