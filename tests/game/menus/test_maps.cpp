// The maps' numbers without a window: the world-to-map mapping, the hangar
// map's bin search and placements, and the minimap's objective lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "flight/physics.h"
#include "flight/rope.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/world.h"

namespace {

class MapScreen : public testing::Test {
protected:
    void SetUp() override { Screen(1280, 720); }
    void TearDown() override {
        g_mission.m_part = nullptr;
        g_mission.m_part_max = g_mission.m_part_num = 0;
        g_mission.m_object_max = 0;
        g_mission_in_progress = false;
        g_rt = 1;
    }
    static void Screen(int w, int h) {
        scwidth = w;
        scheight = h;
        ResetBData();
    }
};

// Every placed icon: (flag, x, y).
using Icon = std::tuple<int, int, int>;
std::vector<Icon> PlacedIcons() {
    std::vector<Icon> icons;
    for (int y = 0; y < BDATA_ROWS_MAX; ++y)
        for (int x = 0; x < BDATA_COLUMNS_MAX; ++x)
            if (g_bdata[x][y] != -1)
                icons.emplace_back(g_bdata[x][y], x, y);
    std::sort(icons.begin(), icons.end());
    return icons;
}

TEST_F(MapScreen, WorldToMapAtTheCorners) {
    Screen(800, 600);
    EXPECT_FLOAT_EQ(WorldToMapX(0), 0);
    EXPECT_FLOAT_EQ(WorldToMapY(0), 600);  // world z 0 is the picture's top
    EXPECT_FLOAT_EQ(WorldToMapX(12500), 800);
    EXPECT_FLOAT_EQ(WorldToMapY(12500), 0);
}

TEST_F(MapScreen, BinGridSpansTheScreenWithinItsCapacity) {
    const struct {
        int w, h, columns, rows;
    } cases[] = {{800, 600, 29, 17}, {1280, 720, 29, 17}, {1920, 1080, 43, 24}, {20000, 20000, 128, 72}};
    for (const auto& c : cases) {
        Screen(c.w, c.h);
        EXPECT_EQ(BinGridColumns(), c.columns) << c.w;
        EXPECT_EQ(BinGridRows(), c.rows) << c.h;
    }
}

struct Request {
    int tx, ty, flag;
    bool placed;
};
struct BinCase {
    const char* name;
    int w, h;
    std::vector<Request> requests;
    std::vector<Icon> icons;  // the grid afterwards
};

TEST_F(MapScreen, FindEmptyBData) {
    const std::vector<BinCase> cases = {
        {"a duplicate is dropped", 1280, 720, {{5, 5, 1, true}, {5, 5, 1, false}}, {{1, 5, 5}}},
        // Four bins lie one away; the first met row by row wins.
        {"a hospital moves to the nearest free bin", 1280, 720, {{5, 5, 1, true}, {5, 5, 2, true}},
         {{1, 5, 5}, {2, 5, 4}}},
        {"bin (0, 0) is refused", 1280, 720, {{0, 0, 1, false}}, {}},
        // No free bin is strictly nearer to (1, 0) than (0, 0) is.
        {"(1, 0) is dropped while taken", 1280, 720, {{1, 0, 1, true}, {1, 0, 2, false}}, {{1, 1, 0}}},
        {"a right-edge request at 1920 x 1080", 1920, 1080, {{42, 23, 8, true}}, {{8, 42, 23}}},
        {"negative requests are dropped", 1280, 720, {{-1, 3, 1, false}, {3, -2, 1, false}}, {}},
        {"out-of-grid requests are dropped", 1280, 720, {{29, 3, 1, false}, {3, 17, 1, false}}, {}},
        {"the last bin of the 1280 x 720 grid", 1280, 720, {{28, 16, 4, true}}, {{4, 28, 16}}},
    };
    for (const BinCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen(c.w, c.h);
        for (const Request& r : c.requests)
            EXPECT_EQ(FindEmptyBData(r.tx, r.ty, r.flag), r.placed) << r.tx << ", " << r.ty;
        EXPECT_EQ(PlacedIcons(), c.icons);
    }
}

TEST_F(MapScreen, MapLocationsFromTheDescription) {
    mapdesc = {};
    mapdesc.helipads[0] = 0.5f;  // pixel (640, 360): bin (14, 7)
    mapdesc.helipads[1] = 0.5f;
    mapdesc.helipads[2] = 0.502f;  // the same bin: dropped
    mapdesc.helipads[3] = 0.502f;
    mapdesc.hpile = 4;
    mapdesc.hospitals[0] = 0.5f;  // the same bin, another flag: next to it
    mapdesc.hospitals[1] = 0.5f;
    mapdesc.hsile = 2;
    mapdesc.ports[0] = -0.5f;  // outside the picture
    mapdesc.ports[1] = 0.5f;
    mapdesc.ptile = 2;
    mapdesc.airports[0] = 0.25f;
    mapdesc.airports[1] = 0.25f;
    mapdesc.apile = -1;  // a '-' header: no places
    PlaceMapLocations();
    EXPECT_EQ(PlacedIcons(), (std::vector<Icon>{{1, 14, 7}, {2, 14, 6}}));
}

TEST_F(MapScreen, MissionObjectivesPerPartKind) {
    game_missions_part_t parts[4];
    for (game_missions_part_t& p : parts)
        ResetMissionPart(&p);
    auto target = [](game_missions_part_t& p, float x, float z, int index = -1) {
        game_missions_part_target_t& t = p.m_target[p.m_target_max++];
        t.m_point[0] = x;
        t.m_point[2] = z;
        t.m_index = index;
    };
    // A search point hides its part's targets.
    parts[0].m_type = 1;
    parts[0].m_search_point = true;
    parts[0].m_search_point_pos[0] = parts[0].m_search_point_pos[1] = 6250;
    target(parts[0], 1000, 1000);
    // Type 3 marks the objects its targets name, at the objects.
    parts[1].m_type = 3;
    g_mission.m_object_max = 2;
    g_mission.m_object[0].m_posit = dVector(2500, 0, 2500, 1);
    g_mission.m_object[1].m_posit = dVector(10000, 0, 10000, 1);
    target(parts[1], 0, 0, 1);
    parts[2].m_type = 4;
    target(parts[2], 2500, 10000);
    // Any other type marks its points; a corner point is kept off the edges.
    parts[3].m_type = 1;
    target(parts[3], 10000, 2500);
    target(parts[3], 0, 0);
    g_mission.m_part = parts;
    g_mission.m_part_max = 4;
    PlaceMissionObjectives();
    EXPECT_EQ(PlacedIcons(), (std::vector<Icon>{{16, 14, 7}, {32, 22, 3}, {64, 5, 3}, {128, 2, 14}, {128, 22, 12}}));
}

// A load's drop zone carries a search point for the flight's marker; on the
// map it is the place to set the load down, while a search for someone keeps
// the search area's icon.
TEST_F(MapScreen, ADropZoneIsAPlaceToSetTheLoadDown) {
    struct Case {
        const char* part;
        int type;
        int flag;
    } cases[] = {
        {"sink the load in the deep water", 10, 64},
        {"deliver the load", 4, 64},
        {"search the water for a swimmer", 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        game_missions_part_t part;
        ResetMissionPart(&part);
        part.m_type = c.type;
        part.m_search_point = true;
        part.m_search_point_pos[0] = part.m_search_point_pos[1] = 6250;
        part.m_target_max = 1;
        part.m_target[0].m_point[0] = part.m_target[0].m_point[2] = 6250;
        g_mission.m_part = &part;
        g_mission.m_part_max = 1;
        ResetBData();
        PlaceMissionObjectives();
        EXPECT_EQ(PlacedIcons(), (std::vector<Icon>{{c.flag, 14, 7}}));
    }
}

// ---- the minimap's objectives ----------------------------------------------------------------

class MinimapObjectives : public MapScreen {
protected:
    void SetUp() override {
        Screen(500, 500);  // 25 world units a map pixel
        MAXBUILDINGS = 0;
        for (game_missions_part_t& p : parts_)
            ResetMissionPart(&p);
    }
    // The centre object at world (5000, 5000): map point (200, 300).
    static MinimapView View() { return {200, 300, 5000, 5000, 1, 10, 10}; }
    void RunPart(int type) {
        parts_[0].m_type = type;
        g_mission.m_part = parts_;
        g_mission.m_part_max = 1;
        g_mission.m_part_num = 0;
        g_mission_in_progress = true;
    }
    void AddTarget(float x, float z, bool done = false, int index = -1) {
        game_missions_part_target_t& t = parts_[0].m_target[parts_[0].m_target_max++];
        t.m_point[0] = x;
        t.m_point[2] = z;
        t.m_done = done;
        t.m_index = index;
    }
    game_missions_part_t parts_[1];
};

// Screen pixels here are two map pixels, 50 world units.
TEST_F(MinimapObjectives, RimMarkerBeyondTheRingAndALabelAtEveryDistance) {
    enum Kind { kBaseZone, kSearchPoint, kPending, kReached };
    const struct {
        const char* name;
        Kind kind;
        float mapPixelsNorth;  // the objective's distance straight up the map
        bool label, rimMarker;
    } cases[] = {
        {"base zone at L 60, beyond the frame", kBaseZone, 60, true, true},
        // At 90 screen pixels a marker lies under the ring and the frame, cut by the window at 95.
        {"base zone at L 45, under the ring", kBaseZone, 45, true, true},
        {"base zone at L 30, in plain view", kBaseZone, 30, true, false},
        {"search point counts double: L 30", kSearchPoint, 30, true, true},
        {"search point at L 25", kSearchPoint, 25, false, false},
        {"pending target under the ring", kPending, 45, true, true},
        {"pending target close in", kPending, 2, true, false},
        {"reached target", kReached, 45, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const float z = 5000 - 25 * c.mapPixelsNorth;
        g_mission_in_progress = false;
        g_workstation = dVector(5000, 0, z, 1);
        if (c.kind == kSearchPoint) {
            RunPart(1);
            parts_[0].m_search_point = true;
            parts_[0].m_search_point_pos[0] = 5000;
            parts_[0].m_search_point_pos[1] = z;
        } else if (c.kind != kBaseZone) {
            RunPart(1);
            AddTarget(5000, z, c.kind == kReached);
        }
        const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(View());
        ASSERT_EQ(rim.size(), c.label ? 1u : 0u);
        if (!c.label)
            continue;
        EXPECT_EQ(rim[0].markerShown, c.rimMarker);
        EXPECT_NEAR(rim[0].distance, 25 * c.mapPixelsNorth, 1e-2);
        // 112.625 screen pixels out (56.3 map pixels here), towards the objective.
        EXPECT_NEAR(rim[0].marker.x, 200, 0.5);
        EXPECT_NEAR(rim[0].marker.y, 300 + 42.5 * 1.325, 0.5);
        EXPECT_FLOAT_EQ(rim[0].marker.halfWidth, c.kind == kBaseZone ? 5 : 10);
        // The base zone points the way in its own green, a target in red.
        const float green = c.kind == kBaseZone ? 1 : 0;
        EXPECT_FLOAT_EQ(rim[0].marker.colour[1], green);
        EXPECT_FLOAT_EQ(rim[0].labelColour[0], c.kind == kBaseZone ? 0.2f : 1);
    }
}

TEST_F(MinimapObjectives, LabelStandsTowardsTheObjectiveOnTheTurnedMap) {
    g_workstation = dVector(5000 + 25 * 60, 0, 5000, 1);  // east of the centre
    const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(View());
    ASSERT_EQ(rim.size(), 1u);
    const struct {
        float cameraHeading;
        int x, y;
    } cases[] = {{0, 235, 125}, {90, 125, 235}, {180, 15, 125}};
    for (const auto& c : cases) {
        int x = 0, y = 0;
        MinimapLabelPosition(rim[0].directionDegrees, c.cameraHeading, x, y);
        EXPECT_NEAR(x, c.x, 1) << c.cameraHeading;
        EXPECT_NEAR(y, c.y, 1) << c.cameraHeading;
    }
}

TEST_F(MinimapObjectives, DistanceTexts) {
    const struct {
        float metres;
        const char* text;
    } cases[] = {{35, " 035 m"}, {1000, " 1000 m"}, {1500, " 1.500 km"}, {NAN, " 000 m"}};
    for (const auto& c : cases)
        EXPECT_EQ(MinimapDistanceText(c.metres), c.text);
}

TEST_F(MinimapObjectives, MarkersInsideTheWindow) {
    struct Case {
        const char* name;
        int type;
        bool searchPoint;
        int partNum;  // outside the parts: no current part
        std::vector<std::tuple<float, float, float>> markers;  // map x, half width, alpha
    };
    const std::vector<Case> cases = {
        {"between missions: the base zone", -1, false, 0, {{100, 5, 1}}},
        {"a mission without a current part: the base zone too", 1, false, 3, {{100, 5, 1}}},
        {"a search point pulses at six half sizes", 1, true, 0, {{40, 30, 0.3f}}},
        {"points, a reached one faint", 1, false, 0, {{40, 10, 1}, {60, 10, 0.25f}}},
        {"type 3 without a building: nothing", 3, false, 0, {}},
        {"type 4 without a building: its points", 4, false, 0, {{40, 10, 1}, {60, 10, 0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_mission_in_progress = false;
        g_workstation = dVector(2500, 0, 2500, 1);
        if (c.type >= 0) {
            RunPart(c.type);
            g_mission.m_part_num = c.partNum;
            parts_[0].m_search_point = c.searchPoint;
            parts_[0].m_search_point_pos[0] = 1000;
            AddTarget(1000, 0, false, 7);
            AddTarget(1500, 0, true, 7);
        }
        const std::vector<MinimapMarker> markers = MinimapObjectiveMarkers(View());
        ASSERT_EQ(markers.size(), c.markers.size());
        for (size_t i = 0; i < markers.size(); ++i) {
            EXPECT_FLOAT_EQ(markers[i].x, std::get<0>(c.markers[i]));
            EXPECT_FLOAT_EQ(markers[i].halfWidth, std::get<1>(c.markers[i]));
            EXPECT_FLOAT_EQ(markers[i].colour[3], std::get<2>(c.markers[i]));
        }
    }
}

// At 1280 x 720 a world unit is 0.115 screen pixels, and the arrow and a
// target's marker are 11.25 pixels either way: a target within about a
// hundred units lay under the arrow. Its marker now stands just clear of the
// arrow on the target's bearing, and its label gives the distance in metres.
TEST_F(MinimapObjectives, ATargetCloseInStandsClearOfTheArrowOnItsBearingWithItsDistance) {
    Screen(1280, 720);
    const float a = 1280.0f / 720;
    const MinimapView view{640, 360, 6250, 6250, a, 10, 10 / a};
    const float unit = 2 * 720.0f / 12500;  // screen pixels per world unit
    const struct {
        const char* name;
        bool baseZone;
        float dx, dz;  // from the helicopter; north is -z
        const char* label;
    } cases[] = {
        {"50 units north", false, 0, -50, " 050 m"},
        {"30 units east", false, 30, 0, " 030 m"},
        {"99 units south west", false, -70, 70, " 099 m"},
        {"a unit east, all but under the helicopter", false, 1, 0, " 001 m"},
        {"300 units north, clear of the arrow anyway", false, 0, -300, " 300 m"},
        {"the base zone 20 units east", true, 20, 0, " 020 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Screen(1280, 720);
        g_mission_in_progress = false;
        g_workstation = dVector(6250 + c.dx, 0, 6250 + c.dz, 1);
        if (!c.baseZone) {
            RunPart(1);
            AddTarget(6250 + c.dx, 6250 + c.dz);
        }
        const float bearing = std::atan2(c.dx, -c.dz) * 57.29578f;  // clockwise from north
        const float away = std::hypot(c.dx, c.dz) * unit;
        const float clear = 2 / a * (10 + (c.baseZone ? 5 : 10));  // the arrow's and the marker's half widths

        const std::vector<MinimapMarker> markers = MinimapObjectiveMarkers(view);
        ASSERT_EQ(markers.size(), 1u);
        const float sx = 2 / a * (markers[0].x - view.mx), sy = 2 * (markers[0].y - view.my);
        EXPECT_NEAR(std::hypot(sx, sy), std::max(away, clear), 0.05);
        EXPECT_NEAR(std::atan2(sx, sy) * 57.29578f, bearing, 1);

        const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(view);
        ASSERT_EQ(rim.size(), 1u);
        EXPECT_FALSE(rim[0].markerShown);
        EXPECT_EQ(MinimapDistanceText(rim[0].distance), c.label);
        // The label stands at the rim on the same bearing, far from the arrow.
        int x = 0, y = 0;
        MinimapLabelPosition(rim[0].directionDegrees, 0, x, y);
        EXPECT_NEAR(std::hypot(x - 125.0f, y - 125.0f), 110, 1.5);
        EXPECT_NEAR(std::atan2(x - 125.0f, y - 125.0f) * 57.29578f, bearing, 1.5);
    }
}

// The mission just finished leaves nothing of itself: between missions the
// minimap shows the base zone, in green, and a part with nothing left to do
// shows no distance.
TEST_F(MinimapObjectives, NoTargetOrDistanceOfAFinishedPart) {
    const struct {
        const char* name;
        bool running;
        int targets;
        bool reached;
        bool baseZone;
    } cases[] = {
        {"the mission succeeded", false, 1, true, true},
        {"the mission succeeded with a target left", false, 2, false, true},
        {"the last target reached, the success still to come", true, 1, true, false},
        {"a part without targets", true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_workstation = dVector(5000 + 25 * 60, 0, 5000, 1);  // beyond the ring, east
        RunPart(1);
        for (int t = 0; t < c.targets; ++t)
            AddTarget(5000, 5000 - 25 * 60 * static_cast<float>(t + 1), t == 0 && c.reached);
        g_mission_in_progress = c.running;
        const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(View());
        const std::vector<MinimapMarker> markers = MinimapObjectiveMarkers(View());
        if (!c.baseZone) {
            EXPECT_TRUE(rim.empty());
            continue;
        }
        ASSERT_EQ(rim.size(), 1u);
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_NEAR(rim[0].distance, 25 * 60, 1e-2);
        EXPECT_NEAR(rim[0].directionDegrees, 90, 1);
        for (const float* colour : {rim[0].marker.colour, rim[0].labelColour, markers[0].colour}) {
            EXPECT_FLOAT_EQ(colour[0], 0.2f);
            EXPECT_FLOAT_EQ(colour[1], 1);
            EXPECT_FLOAT_EQ(colour[2], 0.3f);
        }
    }
}

TEST_F(MinimapObjectives, BuildingTargetsShowAtTheirBuildingsBodies) {
    ASSERT_TRUE(InitPhysic());
    // Building 1 has a body at world (1000, 2500); building 0 has none.
    g_physic_building[1].m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 1)), 0,
                                                        koravel_test::At(1000, 0, 2500));
    MAXBUILDINGS = 2;
    // The rope's end, for a load hooked to it.
    auto rope = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 1)), 1,
                                                  koravel_test::At(1000, -10, 2500));
    const struct {
        int type;
        bool hooked;
        std::vector<float> markers;  // map x of the markers inside the window
    } cases[] = {
        {3, false, {40}},            // the building alone; its point is not used
        {4, false, {40, 400, 400}},  // the building, then every target's point
        // Carried, the load hangs under the helicopter's arrow, where its marker
        // read as the drop zone's: only the drop zone shows.
        {4, true, {400, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.hooked ? " hooked" : ""));
        for (game_missions_part_t& p : parts_)
            ResetMissionPart(&p);
        RunPart(c.type);
        AddTarget(10000, 10000, false, 1);
        AddTarget(10000, 10000, false, 0);  // a building without a body
        btGeneric6DofConstraint hook(*g_physic_building[1].m_physic->m_body, *rope->m_body, btTransform::getIdentity(),
                                     btTransform::getIdentity(), true);
        g_physic_target_rope_joint = c.hooked ? &hook : nullptr;
        std::vector<float> xs;
        for (const MinimapMarker& m : MinimapObjectiveMarkers(View()))
            xs.push_back(m.x);
        const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(View());
        g_physic_target_rope_joint = nullptr;
        EXPECT_EQ(xs, c.markers);
        ASSERT_FALSE(rim.empty());
        if (c.type == 3) {
            // The hook part's target stands at its building: 4000 over x and 2500 over z from the centre.
            ASSERT_EQ(rim.size(), 1u);
            EXPECT_NEAR(rim[0].distance, std::hypot(4000.0f, 2500.0f), 0.5);
        } else {
            // A part after the hook (its load hangs under the helicopter) points
            // the way to each target's point, the drop zone.
            ASSERT_EQ(rim.size(), 2u);
            for (const MinimapRimObjective& r : rim)
                EXPECT_NEAR(r.distance, std::hypot(5000.0f, 5000.0f), 0.5);
        }
    }
    rope.reset();
    FreePhysic();
    MAXBUILDINGS = 0;
}

// Which pending target is shown at full strength: its ordinal, or -1.
int ActiveOrdinal(const std::vector<MinimapRimObjective>& rim) {
    for (size_t k = 0; k < rim.size(); ++k)
        if (rim[k].marker.colour[3] == 1)
            return static_cast<int>(k);
    return -1;
}

TEST_F(MinimapObjectives, ActiveTargetTakesTurnsAndWrapsWhenTheListShrinks) {
    RunPart(1);
    for (int t = 0; t < 3; ++t)
        AddTarget(5000 + 2500 * static_cast<float>(t), 0);  // all far north
    active_target = 0;
    active_target_step = 0;
    g_rt = 1;
    std::vector<int> changes;  // the frames at which the active target moved on
    int shown = ActiveOrdinal(MinimapRimObjectives(View()));
    for (int frame = 2; frame <= 250; ++frame) {
        const int now = ActiveOrdinal(MinimapRimObjectives(View()));
        if (now != shown)
            changes.push_back(frame);
        shown = now;
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NEAR(changes[0], 101, 1);
    EXPECT_NEAR(changes[1] - changes[0], 101, 1);
    ASSERT_EQ(active_target, 2);
    // Reaching the first leaves two pending with the third active: back to the first.
    parts_[0].m_target[0].m_done = true;
    const std::vector<MinimapRimObjective> rim = MinimapRimObjectives(View());
    ASSERT_EQ(rim.size(), 2u);
    EXPECT_EQ(active_target, 0);
    EXPECT_EQ(ActiveOrdinal(rim), 0);
}

}  // namespace
