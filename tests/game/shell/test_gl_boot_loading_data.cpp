// Boot loading on the generated data laid out beside the programs: every
// slot the loader or a model list names is filled from a file that exists,
// and the log shows the four stages. A slot left empty is reported with the
// file it names, so missing data and a loader that skips a file tell apart.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "boot_tables.h"
#include "flight/ships.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physiccontrol.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "sound/zav_sound_openal.h"
#include "test_support.h"
#include "texture_state.h"
#include "user_folder.h"

namespace {

const int kWidth = 1280, kHeight = 720;
// The folder comes from the build as a macro. The tests make it the current folder, because the
// loader and the lists use relative paths.
const std::string kRuntimeDir = KORAVEL_RUNTIME_DIR;

// Groups or joints are enough, so an animation source that has a skeleton but no mesh still counts
// as loaded.
bool Loaded(ZAV_Ms3d_model& model) { return model.GetNumGroups() > 0 || model.GetNumJoints() > 0; }

// What a model-list command fills, and the file it reads.
struct ListSlot {
    // Stays null for a command that fills no model slot, which is how the caller knows to pass
    // over the line.
    ZAV_Ms3d_model* model = nullptr;
    std::string file;
};

// A ship's path names a folder and the model is the ship.ms3d inside it: "#s_model 0 models/ship1"
// gives g_ship[0] and models/ship1/ship.ms3d. The other model lines name the file itself. The slot
// is used as an index unchecked, so call this for a line the parser accepted as a command.
ListSlot SlotOf(const model_list_command& command) {
    switch (command.keyword) {
    case MODEL_LIST_SHIP: return {&g_ship[command.slot].m_model, command.path + "/ship.ms3d"};
    case MODEL_LIST_MODEL: return {&m_model[command.slot], command.path};
    case MODEL_LIST_ACTOR: return {&g_actor_source[command.slot].m_model, command.path};
    case MODEL_LIST_ANIMATION: return {&g_actor_animation_source[command.slot].m_model, command.path};
    case MODEL_LIST_BUILDING: return {&b_model[command.slot], command.path};
    default: return {};
    }
}

// Every model line of the list: its file exists and its slot holds the model.
// Returns how many model slots the list names.
int ExpectListSlotsFilled(const std::string& list) {
    // An empty result is reported here, but the function goes on and returns 0, which the callers
    // reject as well.
    const std::vector<std::string> lines = koravel_test::Lines(koravel_test::ReadBytes(list));
    EXPECT_FALSE(lines.empty()) << list << " is missing or empty";
    int named = 0;
    for (const std::string& text : lines) {
        // The parser takes a writable character buffer, so it works on a copy. The closing zero is
        // added to the copy but is not part of the length passed on.
        std::vector<char> line(text.begin(), text.end());
        line.push_back(0);
        model_list_command command;
        const int kind = ZAV_ParseModelListLine(line.data(), static_cast<int>(text.size()), command);
        // These three results mean a line that was meant as a command but is malformed, and they
        // fail the test. Other lines that are not commands are passed over below.
        EXPECT_NE(kind, MODEL_LINE_NO_FIELDS) << list << ": " << text;
        EXPECT_NE(kind, MODEL_LINE_TOO_LONG) << list << ": " << text;
        EXPECT_NE(kind, MODEL_LINE_OUT_OF_RANGE) << list << ": " << text;
        if (kind != MODEL_LINE_COMMAND)
            continue;
        const ListSlot slot = SlotOf(command);
        if (!slot.model)
            continue;
        // Counts before the checks, so the result is the number of model slots named, not of those
        // filled. A caller that asks for more than 0 makes sure the list was not passed by
        // checking nothing.
        ++named;
        SCOPED_TRACE(list + ": " + text);
        EXPECT_TRUE(koravel_test::FileExists(slot.file)) << slot.file << " is named but missing";
        EXPECT_TRUE(Loaded(*slot.model)) << "slot left empty";
    }
    return named;
}

// Moves into the generated data folder and sets up what the boot loader relies on, then undoes it.
// The tests read the files in place and write none there.
class BootLoadingOnGeneratedData : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }
    void SetUp() override {
        // Skips before any global state is touched, so a build without the generated data reports
        // a skip rather than a failure.
        if (!koravel_test::FileExists(kRuntimeDir + "/gfx/logo/loading.png") ||
            !koravel_test::FileExists(kRuntimeDir + "/data/model_global.txt"))
            GTEST_SKIP() << "no generated data in " << kRuntimeDir;
        GLWindowTest::SetUp();
        // Once this is filled, TearDown takes the set-up to have begun and cleans up. The folder
        // must therefore be read before the first thing that needs undoing.
        ASSERT_NE(getcwd(oldFolder_, sizeof(oldFolder_)), nullptr);
        ASSERT_EQ(chdir(kRuntimeDir.c_str()), 0);
        // What start-up has in place before the boot loader runs.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scwidth = kWidth;
        scheight = kHeight;
        devmode = true;
        ZAV_InitTextureManager();
        ZAV_SetInverseAlpha(true);
        ASSERT_GT(ZAV_InitSound(), 0) << "OpenAL Soft's null device did not open";
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after SetUp has skipped or failed. An empty name means
        // SetUp stopped before it changed anything, so there is nothing to free or put back.
        if (!oldFolder_[0])
            return;
        // The tables go before the texture manager, which takes the models' textures back, and
        // before the sound system closes.
        koravel_test::FreeBootTables();
        ZAV_FreeTextureManager();
        ZAV_SetInverseAlpha(false);
        ZAV_CloseSound();
        devmode = false;
        EXPECT_EQ(chdir(oldFolder_), 0);
    }

    // These members are built before SetUp and destroyed after TearDown, so the log can be read
    // throughout the test and the state objects enclose the clean-up.
    koravel_test::ScopedUserFolder folder;
    koravel_test::ScopedTextureState textureState;
    koravel_test::GameHarness harness;

private:
    char oldFolder_[4096] = "";
};

TEST_F(BootLoadingOnGeneratedData, FillsEverySlotTheDataNamesAndLogsTheStages) {
    loadingstart();
    loading();

    // Covers 137 slots, 0 to 136, and reports an empty one without stopping, so one run lists the
    // gaps together.
    for (int slot = 0; slot <= 136; ++slot)
        EXPECT_NE(gTexture[slot], 0u) << "texture slot " << slot;
    // These textures live in variables of their own, not in gTexture. The table copies their
    // values, so it has to be built after loading() has run.
    const struct {
        unsigned int texture;
        const char* name;
    } named[] = {{loadingTexture, "gfx/logo/w1.dds"},          {ssao_texture_noise, "gfx/ssao_noise.png"},
                 {g_gui_border_l, "gfx/gui/l.png"},            {g_gui_border_r, "gfx/gui/r.png"},
                 {g_gui_border_u, "gfx/gui/u.png"},            {g_gui_border_d, "gfx/gui/d.png"},
                 {g_gui_border_c, "gfx/gui/c.png"},            {g_gui_border_ld, "gfx/gui/ld.png"},
                 {g_gui_border_lu, "gfx/gui/lu.png"},          {g_gui_border_rd, "gfx/gui/rd.png"},
                 {g_gui_border_ru, "gfx/gui/ru.png"},          {gt_flight, "gfx/flight.png"},
                 {gt_door, "gfx/door.png"},                    {gt_landing, "gfx/landing.png"},
                 {gt_put, "gfx/put.png"},                      {gt_map_arrow, "gfx/maps/map_arrow.png"},
                 {gt_map_target, "gfx/maps/map_target.png"},   {gt_map_target_dir, "gfx/maps/map_target_dir.png"},
                 {gt_map_heli_target, "gfx/maps/map_heli_target.png"}};
    for (const auto& texture : named)
        EXPECT_NE(texture.texture, 0u) << texture.name;

    // Slot 30 of the sounds is never loaded; tracks past MUSIC_FAILED neither.
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_NE(sfx[slot].buffers[0], 0u) << "sound slot " << slot;
    // The bound is included, as MUSIC_FAILED is the last track that gets loaded.
    for (int slot = 0; slot <= MUSIC_FAILED; ++slot)
        EXPECT_NE(music[slot].buffers[0], 0u) << "music slot " << slot;

    // Holds references, not copies as in the texture table, because Loaded() takes a model it
    // could change and the models should be looked at where they are.
    const struct {
        ZAV_Ms3d_model& model;
        const char* name;
    } baseModels[] = {{g_model_skysphere, "models/sky/sphere.ms3d"},
                      {g_model_defaultdisk, "models/disk.ms3d"},
                      {g_model_defaultsphere, "models/sphere.ms3d"},
                      {g_model_defaultsmallsphere, "models/smallsphere.ms3d"},
                      {c_model[0], "models/clock/clock.ms3d"},
                      {c_model[1], "models/clock/short.ms3d"},
                      {c_model[2], "models/clock/long.ms3d"},
                      {c_model[3], "models/clock/sec.ms3d"},
                      {menu_model[MENU_MODEL_MONITOR], "models/menuitems/monitor.ms3d"},
                      {menu_model[MENU_MODEL_TABLET], "models/menuitems/tablet.ms3d"},
                      {menu_model[MENU_MODEL_TV], "models/menuitems/tv.ms3d"},
                      {menu_model[MENU_MODEL_STATS], "models/menuitems/stats.ms3d"},
                      {menu_model[MENU_MODEL_EXIT], "models/menuitems/exit.ms3d"},
                      {menu_model[MENU_MODEL_FREEFLIGHT], "models/menuitems/freeflight.ms3d"},
                      {g_model_mission_target, "models/!.ms3d"}};
    for (const auto& base : baseModels) {
        EXPECT_TRUE(koravel_test::FileExists(base.name)) << base.name << " is named but missing";
        EXPECT_TRUE(Loaded(base.model)) << base.name;
    }

    // Parses the list again independently of the loader, so a line the loader passed over shows as
    // an empty slot.
    EXPECT_GT(ExpectListSlotsFilled("data/model_global.txt"), 0) << "the global list names no model";

    std::vector<std::string> stages;
    // One pass over the log collects the stages and also looks for "skeleton:" anywhere in a line.
    for (const std::string& line : koravel_test::LogLines(folder)) {
        if (line.rfind("loading ", 0) == 0)
            stages.push_back(line);
        // Every generated person plays every generated animation.
        EXPECT_EQ(line.find("skeleton:"), std::string::npos) << line;
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"loading sfx - done", "loading music - done", "loading gfx - done",
                                                "loading models - done"}));
}

// The level start of map 01 runs its list after the boot: its buildings,
// trees and ships fill their slots beside the global list's.
TEST_F(BootLoadingOnGeneratedData, MapOnesListFillsItsSlots) {
    loadingstart();
    loading();
    // The false marks this as a map's list, so the slots that the global list filled during
    // loading() are kept.
    ZAV_LoadList("gfx/maps/map01/model.txt", false);

    EXPECT_GT(ExpectListSlotsFilled("gfx/maps/map01/model.txt"), 0) << "map 01's list names no model";
    // Checked again after the map's list, because loading that list clears the slots of an earlier
    // map and must not take the global ones with them.
    EXPECT_GT(ExpectListSlotsFilled("data/model_global.txt"), 0) << "the global list's slots stay";
    // Lights have no model slot, so the list check passes over their lines; this makes sure that
    // at least one was taken in.
    EXPECT_GT(g_helipad_light_num, 0);
}

}  // namespace
