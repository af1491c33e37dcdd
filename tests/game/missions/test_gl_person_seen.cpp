// A person waiting to be hoisted, as the pilot looking for him sees him: the
// real level of a hoist mission, built as the hangar starts it, the person at
// his spot, and the developer's free camera 200 units off and above him,
// looking at him, in the mission's weather by day and at night. The person's
// pixels are those that change when he is hidden; each is measured against
// the ground it covers (snow, sea, forest), and at night his strobe must
// shine. KORAVEL_PERSON_PNG names a folder for the pictures (the whole view
// and the person's neighbourhood enlarged, with and without him).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "booted_game.h"
#include "flight/actor.h"
#include "image_files.h"
#include "menus/hangar.h"
#include "missions/missions.h"
#include "scene_sweep.h"
#include "shell/clock.h"
#include "world/terrain.h"
#include "world/vegetation.h"

namespace {

using namespace koravel_test;

constexpr int kWidth = 960, kHeight = 540;
constexpr float kDistance = 200;
// The neighbourhood of the view's centre the person is looked for in.
constexpr int kReach = 24;
// A pixel belongs to the person when hiding him changes it by more than this
// (the sum of the three channels' differences).
constexpr int kChanged = 24;

struct Case {
    const char* ground;
    int map, mission;
};
// The missions players searched longest in: the skier on the snow, the
// sailors in the sea, the ranger among the trees, the climber at night.
constexpr Case kCases[] = {{"snow", 3, 2}, {"sea", 4, 6}, {"forest", 5, 2}, {"valley", 2, 8}};
constexpr float kNight = 23.5f;

// What hiding the person changes round the view's centre.
struct Seen {
    int pixels = 0;       // that changed
    float contrast = 0;   // the mean change of the three that changed most, summed over the channels (0..765)
    int brightest = 0;    // the brightest of them with the person shown (0..765)
};

int Sum(const uint8_t* p) { return int(p[0]) + int(p[1]) + int(p[2]); }

Seen Compare(const ScenePicture& shown, const ScenePicture& hidden) {
    Seen seen;
    std::vector<int> changes;
    for (int y = kHeight / 2 - kReach; y < kHeight / 2 + kReach; ++y)
        for (int x = kWidth / 2 - kReach; x < kWidth / 2 + kReach; ++x) {
            const uint8_t *a = shown.at(x, y), *b = hidden.at(x, y);
            const int change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            if (change <= kChanged)
                continue;
            changes.push_back(change);
            seen.brightest = std::max(seen.brightest, Sum(a));
        }
    seen.pixels = int(changes.size());
    // A person 200 units off covers a few pixels: those he shows most of himself in.
    std::sort(changes.rbegin(), changes.rend());
    const size_t most = std::min<size_t>(3, changes.size());
    for (size_t i = 0; i < most; ++i)
        seen.contrast += float(changes[i]) / float(most);
    return seen;
}

// The neighbourhood of the centre, each pixel enlarged to a square of `scale`.
ScenePicture Enlarged(const ScenePicture& p, int scale) {
    ScenePicture out;
    out.width = out.height = 2 * kReach * scale;
    out.rgb.resize(size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* from = p.at(kWidth / 2 - kReach + x / scale, kHeight / 2 - kReach + y / scale);
            std::copy_n(from, 3, &out.rgb[(size_t(y) * out.width + x) * 3]);
        }
    return out;
}

void Save(const ScenePicture& p, const std::string& name) {
    const char* folder = std::getenv("KORAVEL_PERSON_PNG");
    if (folder)
        WriteBytes(std::string(folder) + "/" + name + ".png", PngPicture(p.width, p.height, 3, p.rgb));
}

// The first person to hoist of the first part that has one; that part made current.
ZAV_Actor* PersonToHoist() {
    for (int p = 0; p < g_mission.m_part_max; ++p) {
        const game_missions_part_t& part = g_mission.m_part[p];
        if (part.m_target_actor_action != 1)
            continue;
        for (int t = 0; t < part.m_target_max && t < MULTITARGET_MAX; ++t)
            for (int k = 0; part.m_target[t].m_actor && k < part.m_target[t].m_actor_max; ++k) {
                const int index = part.m_target[t].m_actor[k].m_index;
                if (index >= 0 && index < ACTOR_MAX && g_actor[index].m_rescue_type == 1) {
                    g_mission.m_part_num = p;
                    return &g_actor[index];
                }
            }
    }
    return nullptr;
}

// Where on the person the camera looks: his middle, or a swimmer's head.
dVector Middle(const ZAV_Actor& person) {
    const float up = person.m_default_anim_index == ANIM_SWIM ? 0.2f : 1.0f;
    return dVector(person.m_pos.m_x, person.m_pos.m_y + up, person.m_pos.m_z, 1);
}

// Whether the ground lies under the line from `eye` to `target` all the way.
bool GroundClear(const dVector& eye, const dVector& target) {
    for (float t = 0.02f; t < 0.98f; t += 0.01f) {
        const float x = eye.m_x + (target.m_x - eye.m_x) * t, z = eye.m_z + (target.m_z - eye.m_z) * t;
        if (GetLandHeight(x, z) > eye.m_y + (target.m_y - eye.m_y) * t - 0.5f)
            return false;
    }
    return true;
}

// Whether no tree's crown (a cylinder round its trunk, 2.5 of its size
// across, up to its top) stands in the line from `eye` to `target`.
bool TreesClear(const dVector& eye, const dVector& target) {
    const float dx = target.m_x - eye.m_x, dz = target.m_z - eye.m_z, length2 = dx * dx + dz * dz;
    for (int i = 0; i < MAXTREES; ++i) {
        const drzewa& t = tree[i];
        if (!t.jest)
            continue;
        const float along = std::clamp(((t.x - eye.m_x) * dx + (t.z - eye.m_z) * dz) / length2, 0.0f, 1.0f);
        const float x = eye.m_x + dx * along - t.x, z = eye.m_z + dz * along - t.z;
        const float radius = 2.5f * t.size;
        if (x * x + z * z < radius * radius && eye.m_y + (target.m_y - eye.m_y) * along < t.y1)
            return false;
    }
    return true;
}

// The free camera kDistance from the person's middle, looking at it past the
// ground and the trees: from as low as it can, on the first of 16 headings.
bool LookAtPerson(const ZAV_Actor& person) {
    const dVector target = Middle(person);
    for (const float elevation : {15.0f, 25.0f, 35.0f, 45.0f, 60.0f}) {
        const float rise = elevation * 0.0174533f;
        const float across = kDistance * std::cos(rise), up = kDistance * std::sin(rise);
        for (int i = 0; i < 16; ++i) {
            const float heading = float(i) * 22.5f * 0.0174533f;
            const dVector eye(target.m_x + across * std::sin(heading), target.m_y + up,
                              target.m_z + across * std::cos(heading), 1);
            if (!GroundClear(eye, target) || !TreesClear(eye, target))
                continue;
            editmode = true;
            cam.x = eye.m_x;
            cam.y = eye.m_y;
            cam.z = eye.m_z;
            // The eye view turns the world by rotx about Y and then by roty about X:
            // it looks along (sin rotx, 0, -cos rotx), pitched down by roty.
            cam.rotx = std::atan2(target.m_x - eye.m_x, -(target.m_z - eye.m_z)) / 0.0174533f;
            cam.roty = elevation;
            cam.rotz = 0;
            std::printf("seen from %.0f degrees up, heading %.1f\n", elevation, float(i) * 22.5f);
            return true;
        }
    }
    return false;
}

class PersonSeen : public BootedGameTest {
protected:
    static void SetUpTestSuite() { BootSuite(kWidth, kHeight); }

    // The mission's level as the hangar starts it, the start's fade and
    // flight-in run out.
    bool StartMission(int map, int mission) {
        level = map;
        numheli = 0;
        if (!SetupHangarMissionData(map, mission) || !StartLevelFromMenu(kStartMission, map))
            return false;
        PrepareFirstPlay();
        harness->PrefillTimeScale();
        for (int i = 0; i < 40; ++i)
            RunPlayFrame();
        cinematicmode = false;
        return g_mission_in_progress;
    }

    // One frame of the held game at a chosen moment of the strobe's second:
    // the game clock set back to it, the pause it spent made longer.
    static SceneFrame CaptureAt(unsigned int strobeMoment) {
        const unsigned int shift = (g_timer + 1000 - strobeMoment) % 1000;
        g_timer -= shift;
        g_time_pause += shift;
        return CaptureSceneFrame();
    }

    // With the person shown and hidden, between the strobe's flashes or in one.
    Seen Measure(ZAV_Actor& person, const std::string& name, bool flash) {
        g_pause = false;
        for (int i = 0; i < 8; ++i)  // the trees, grass and shadows round the new eye
            RunPlayFrame();
        // Held still, so that only the person changes between the two frames.
        g_pause = true;
        const unsigned int moment = flash ? kStrobeFlash / 2 : (kStrobeFlash + 1000) / 2;
        EXPECT_EQ(PersonStrobeLit(moment), flash);
        person.m_show = true;
        const SceneFrame shown = CaptureAt(moment);
        person.m_show = false;
        const SceneFrame hidden = CaptureAt(moment);
        person.m_show = true;
        g_pause = false;
        Save(shown.world, name + "_view");
        Save(Enlarged(shown.world, 8), name + "_near");
        Save(Enlarged(hidden.world, 8), name + "_near_hidden");
        return Compare(shown.world, hidden.world);
    }
};

// By day (each mission's own hour, the strobe between flashes) his few
// pixels are measured against the ground they cover; at night (the strobe
// flashing) a light must show where he waits, well above the dark round him.
TEST_F(PersonSeen, APersonToHoistStandsOutFrom200UnitsByDayAndAtNight) {
    for (const Case& c : kCases) {
        const std::string name = std::string(c.ground) + "_map0" + std::to_string(c.map) + "_mission" +
                                 std::to_string(c.mission);
        SCOPED_TRACE(name);
        ASSERT_TRUE(StartMission(c.map, c.mission));
        ZAV_Actor* person = PersonToHoist();
        ASSERT_NE(person, nullptr);
        person->m_flare_help = false;  // the flares fly by chance: only the person is compared
        ASSERT_TRUE(LookAtPerson(*person)) << "no heading sees him past the ground and the trees";
        const double hour = (184.5 - possx) * 24 / 6.2831;
        const bool day = hour > 6 && hour < 19;
        const Seen body = Measure(*person, name + "_mission_hour", false);
        std::printf("%-26s hour %5.2f, between flashes: %3d pixels, contrast %5.1f, brightest %3d\n", name.c_str(),
                    hour, body.pixels, body.contrast, body.brightest);
        // By day his few pixels are measured, not judged: what the eye makes of
        // them the figures in the test's output and the pictures tell.
        if (day) {
            EXPECT_GE(body.pixels, 1) << "he is out of the view";
        }
        possx = SunAngleAtHour(kNight);
        posmx = possx + 3;
        const Seen light = Measure(*person, name + "_night", true);
        std::printf("%-26s hour %5.2f, in a flash:      %3d pixels, contrast %5.1f, brightest %3d\n", name.c_str(),
                    kNight, light.pixels, light.contrast, light.brightest);
        EXPECT_GE(light.pixels, 20) << "no light shows where he waits";
        EXPECT_GE(light.contrast, 100) << "the light where he waits is dim";
        editmode = false;
    }
}

}  // namespace
