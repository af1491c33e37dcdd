// Boot loading on a small game folder: the sound and music slots, the shared
// textures, the log's stages, loading frames on the loading clock, the
// texture-creation settings left behind; and the model lists run at boot and per map.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "boot_tables.h"
#include "flight/airplane_definition.h"
#include "flight/building_physics.h"
#include "flight/joint_lights.h"
#include "flight/ships.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image_files.h"
#include "missions/missions.h"
#include "model_list_fixture.h"
#include "physics/zav_physiccontrol.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/textures.h"
#include "sound/zav_sound_openal.h"
#include "sound_fixtures.h"
#include "test_support.h"
#include "texture_state.h"
#include "user_folder.h"

namespace {

using koravel_test::ListModel;
using koravel_test::WriteBytes;

// The same size serves for the window, the projection and scwidth by scheight, so one unit of the
// 2D drawing is one window pixel.
const int kWidth = 800, kHeight = 600;

// A game folder in a temporary folder, the current folder while it lives,
// with the texture manager running.
class GameFolder {
public:
    // The old folder is read before the change, since the destructor goes back to it. The checks
    // are EXPECT rather than ASSERT because a fatal assertion returns from its function, which a
    // constructor does not allow.
    GameFolder() {
        EXPECT_NE(getcwd(old_, sizeof(old_)), nullptr);
        EXPECT_EQ(chdir(dir_.path().c_str()), 0);
        ZAV_InitTextureManager();
    }
    // The process leaves the temporary folder in this body, and dir_ is destroyed after the body,
    // so the folder is no longer the current one when its owner goes.
    ~GameFolder() {
        koravel_test::FreeBootTables();  // the models hand their textures back to the manager first
        ZAV_FreeTextureManager();
        EXPECT_EQ(chdir(old_), 0);
    }
    // Writes the file, making its folders.
    void Write(const std::string& name, const std::string& bytes) {
        // Makes the parents from the outside in: "sfx/voices/map01/01.ogg" gives sfx, then
        // sfx/voices, then sfx/voices/map01. The result of mkdir is not looked at, because files
        // that share a folder ask for it again and that call fails harmlessly.
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            mkdir(dir_.file(name.substr(0, slash)).c_str(), 0755);
        WriteBytes(dir_.file(name), bytes);
    }
    // The 12 bytes are 2 x 2 pixels of 3 channels; a change of size must change the byte count
    // with it.
    void Picture(const std::string& name) { Write(name, koravel_test::PngPicture(2, 2, 3, std::vector<uint8_t>(12, 90))); }
    void Model(const std::string& name, const ListModel& model) { Write(name, model.Bytes()); }

private:
    koravel_test::TempDir dir_;
    char old_[4096] = "";
};

// The texture the manager holds for a path as loaded, 0 for none.
unsigned ManagedTexture(const std::string& name) {
    // Compares the whole stored name, so the caller must spell the path as the loader built it,
    // folder included: "models/house.dds", not "house.dds".
    for (const auto& t : ZAV_TextureManager->textures)
        if (t.name == name)
            return t.id;
    // OpenGL hands out no texture named 0, so 0 can stand for a path that was not loaded or has
    // been released.
    return 0;
}

// Leaves the texture bound to GL_TEXTURE_2D. A texture name of 0 would query OpenGL's default
// texture, so a slot should be known to be filled before its answer means much.
int TextureParameter(unsigned texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The fixture gives the tests a window and the projection the loading frames expect. The game
// folder and the sound system are left to the test bodies, as the model-list tests need no sound.
class BootLoading : public koravel_test::GLWindowTest {
protected:
    // Runs once per suite, so the tests of a suite share one window. The parameterised suite below
    // inherits it and opens a window of its own.
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }
    void SetUp() override {
        GLWindowTest::SetUp();
        // The loading frames draw in the screen's 2D projection, as start-up leaves it.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the lower left corner, with x up to 800 and y up to 600.
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scwidth = kWidth;
        scheight = kHeight;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it also outlasts the
    // GameFolder in a test body and the texture manager that folder runs.
    koravel_test::ScopedTextureState textureState;
};

// ---- boot loading ------------------------------------------------------------------------

const char* const kSoundFiles[] = {
    "sfx/voices/radio/radiobackground.ogg", "sfx/fire.wav", "sfx/ambient.ogg", "sfx/waves.wav",
    "sfx/helistart.wav", "sfx/helistop.wav", "sfx/helistartlow.wav", "sfx/helistoplow.wav", "sfx/helilight.wav",
    "sfx/helilightlow.wav", "sfx/rain.wav", "sfx/explosion_1.wav", "sfx/explosion_2.wav", "sfx/explosion_3.wav",
    "sfx/treehit.wav", "sfx/menuoption.wav", "sfx/menurotate.wav", "sfx/menuhit.wav", "sfx/info.wav",
    "sfx/crash_1.wav", "sfx/crash_2.wav", "sfx/crash_3.wav", "sfx/warnpullup.wav", "sfx/warnangle.wav",
    "sfx/voice_enginestart.wav", "sfx/voice_enginestop.wav", "sfx/voice_hover on.wav", "sfx/voice_hover off.wav",
    "sfx/voice_rope.wav", "sfx/voices/map01/01.ogg", "music/menu.ogg", "music/1.ogg", "music/2.ogg",
    "music/3.ogg", "music/4.ogg", "music/5.ogg", "music/6.ogg", "music/success.ogg", "music/failed.ogg",
};

// The slot of each file above.
const int kSoundSlots[] = {
    SFX_RADIOBACKGROUND, SFX_FIRES, SFX_AMBIENT, SFX_WAVES, SFX_HELISTART, SFX_HELISTOP, SFX_HELISTARTLOW,
    SFX_HELISTOPLOW, SFX_HELI, SFX_HELILOW, SFX_RAIN, SFX_EXPLOSION1, SFX_EXPLOSION2, SFX_EXPLOSION3, SFX_TREEHIT,
    SFX_MENUOPTION, SFX_MENUROTATE, SFX_MENUHIT, SFX_INFO, SFX_CRASH1, SFX_CRASH2, SFX_CRASH3, SFX_WARNPULLUP,
    SFX_WARNANGLE, SFX_VOICEENGINEON, SFX_VOICEENGINEOFF, SFX_VOICEHOVERON, SFX_VOICEHOVEROFF, SFX_VOICEROPE,
    SFX_LEKTOR, MUSIC_MENU, MUSIC_ACTION1, MUSIC_ACTION2, MUSIC_ACTION3, MUSIC_ACTION4, MUSIC_ACTION5,
    MUSIC_ACTION6, MUSIC_SUCCESS, MUSIC_FAILED,
};

// Writes the smallest folder on which boot loading can be checked. The loader also asks for
// pictures that are not written here, such as gfx/gui/r.png, so the tests look at the slots whose
// files are.
void WriteBootFolder(GameFolder& game) {
    // Files named .ogg get these WAV bytes too, and the first test still expects their slots to be
    // filled. The parameterised test overwrites them with real Ogg data.
    const std::string tone = koravel_test::WavTone(22050, 1, 0.01, 440);
    for (const char* file : kSoundFiles)
        game.Write(file, tone);
    for (const char* picture : {"gfx/logo/loading.png", "gfx/empty.png", "gfx/meters/comarr.png",
                                "gfx/meters/arrow.png", "gfx/gui/l.png", "gfx/maps/mapiconsmissions.png",
                                "gfx/detail.png", "gfx/sun.png"})
        game.Picture(picture);
    game.Write("gfx/env.dds", koravel_test::DdsFile("DXT1", 4, 4, 1, 8, 8));
    // The default ListModel has 12 triangles, and the tests take that count as the sign that a
    // slot was loaded.
    game.Model("models/tree.ms3d", ListModel{});
    // The first five lines fill model slots and count as loading items; the helipad light, the
    // workstation and the tree do not. The ship's folder holds no files here, yet its line still
    // counts.
    game.Write("data/model_global.txt",
               "#m_model 1 models/tree.ms3d\n#b_model 2 models/tree.ms3d\n#s_model 0 models/ship\n"
               "#s_actor 0 models/tree.ms3d\n#s_animation 0 models/tree.ms3d\n#helipad_light 0 1 2 3 1\n"
               "#workstation 5 0 6 1\n#tree 7 models/tree.ms3d\n");
}

// Runs the whole boot once and then checks what it left: frames, sounds, music, shared textures,
// texture settings, the global list and the log.
TEST_F(BootLoading, FillsEverySlotWithALoadingFrameOnTheLoadingClock) {
    koravel_test::ScopedUserFolder folder;
    GameFolder game;
    WriteBootFolder(game);
    // A fatal check, because without an open sound device no slot could get an OpenAL buffer and
    // the slot checks below would say nothing useful.
    ASSERT_GT(ZAV_InitSound(), 0);
    koravel_test::GameHarness harness;
    devmode = true;
    // Two different volumes, both exact in binary, set before loading because the sounds take them
    // over as they load. A sound given the music volume, or the reverse, shows up below.
    soundvolume = 0.5f;
    musicvolume = 0.25f;

    loadingstart();
    EXPECT_EQ(harness.frames(), 0) << "loadingstart draws no loading frame";
    EXPECT_NE(gTexture[0], 0u);
    EXPECT_EQ(TextureParameter(gTexture[0], GL_TEXTURE_MIN_FILTER), GL_LINEAR) << "no mipmaps for the loading screen";

    loading();

    // 30 sounds, 9 tracks, 146 textures and 5 models of the list are items;
    // the noise and the mission icons, the base models and the list's other
    // lines are not. The harness's loading clock draws at every fourth item
    // from the first.
    const int items = 30 + 9 + 146 + 5;
    // Rounds up: 190 items give (190 + 3) / 4 = 48 frames, drawn at items 1, 5, 9 and so on up to
    // 189.
    EXPECT_EQ(harness.frames(), (items + 3) / 4);

    // The slots missing from these two sets must have the plain values, no loop and pitch 1, and
    // that goes for a slot that stays empty as well.
    const std::set<int> looping = {SFX_RADIOBACKGROUND, SFX_FIRES, SFX_AMBIENT, SFX_WAVES, SFX_HELI, SFX_HELILOW,
                                   SFX_RAIN};
    const std::set<int> doublePitch = {SFX_HELISTART, SFX_HELISTOP, SFX_HELISTARTLOW, SFX_HELISTOPLOW};
    for (int slot = 0; slot < MAXSOUND; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(sfx[slot].buffers[0] != 0, slot < 30) << "slot 30 stays empty";
        EXPECT_EQ(sfx[slot].loop, looping.count(slot) == 1);
        EXPECT_FLOAT_EQ(sfx[slot].pitch, doublePitch.count(slot) ? 2.0f : 1.0f);
    }
    for (int slot = 0; slot < MAXMUSIC; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(music[slot].buffers[0] != 0, slot <= MUSIC_FAILED);
        // The menu and action tracks repeat; the slots after MUSIC_ACTION6, filled or empty, must
        // not.
        EXPECT_EQ(music[slot].loop, slot <= MUSIC_ACTION6);
    }
    EXPECT_FLOAT_EQ(sfx[SFX_TREEHIT].volume, 0.5f);
    EXPECT_FLOAT_EQ(music[MUSIC_MENU].volume, 0.25f);

    // A file named twice is one texture.
    ASSERT_NE(gTexture[26], 0u);
    // These slots share one OpenGL name because the manager finds a path it already holds. The
    // check before this one matters: if slot 26 were 0, a row of empty slots would compare equal.
    for (int slot : {31, 33, 42, 45, 62, 72, 128})
        EXPECT_EQ(gTexture[slot], gTexture[26]) << slot;
    EXPECT_NE(gTexture[35], 0u);
    EXPECT_EQ(gTexture[127], gTexture[35]);
    EXPECT_EQ(gTexture[64], gTexture[32]);
    EXPECT_EQ(gTexture[134], gTexture[29]);
    // Two different files must not end up as one texture.
    EXPECT_NE(gTexture[27], gTexture[26]);

    // The settings each texture was made with, and those left in force.
    EXPECT_EQ(TextureParameter(g_gui_border_l, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(g_gui_border_l, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(gTexture[130], GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(gTexture[130], GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(gTexture[131], GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(gTexture[131], GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    // The loader changes these globals while it works and must put them back, since a texture made
    // later takes its settings from them.
    EXPECT_TRUE(zav_global_mipmap);
    EXPECT_EQ(zav_global_filter_min, static_cast<unsigned>(GL_LINEAR_MIPMAP_NEAREST));
    EXPECT_EQ(zav_global_filter_mag, static_cast<unsigned>(GL_LINEAR));
    EXPECT_EQ(zav_global_wrap, static_cast<unsigned>(GL_REPEAT));

    // The global list ran.
    EXPECT_EQ(m_model[1].GetNumTriangles(), 12);
    // The flags mark slots filled by the global list; a later map list leaves such slots alone.
    EXPECT_TRUE(global_m_model[1]);
    EXPECT_TRUE(global_b_model[2]);
    EXPECT_EQ(g_actor_source[0].m_model.GetNumTriangles(), 12);
    EXPECT_EQ(g_actor_animation_source[0].m_model.GetNumTriangles(), 12);
    EXPECT_EQ(g_helipad_light_num, 1);
    // The third number of "#workstation 5 0 6 1" is z.
    EXPECT_FLOAT_EQ(g_workstation.m_z, 6);

    std::vector<std::string> stages;
    // A match at position 0 picks the lines that begin with "loading ". They are kept in log
    // order, so the comparison below also fails when two stages swap places.
    for (const std::string& line : koravel_test::LogLines(folder))
        if (line.rfind("loading ", 0) == 0)
            stages.push_back(line);
    EXPECT_EQ(stages, (std::vector<std::string>{"loading sfx - done", "loading music - done", "loading gfx - done",
                                                "loading models - done"}));
    // The tables are freed while the sound system is still open. GameFolder's destructor makes the
    // same call again later, so it must cope with tables that are already empty.
    koravel_test::FreeBootTables();
    ZAV_CloseSound();
}

// Gives the size in bytes of the sound's first buffer. It starts at -1, which no buffer reports,
// so a failed query cannot pass for an empty sound.
int BufferSize(const ZAV_Sound& sound) {
    ALint size = -1;
    alGetBufferi(sound.buffers[0], AL_SIZE, &size);
    return size;
}

// The sounds are decoded on worker threads: each slot must hold what a serial
// load of its own file gives, and a refused file must say so once, as before.
// The game starts decoding the sounds before OpenAL is up; a program that
// calls loading() alone has it start them.
class BootLoadingDecodedWhen : public BootLoading, public testing::WithParamInterface<bool> {};
// Bool() runs the test twice: with false, loading() starts the decoding itself; with true, it is
// started before ZAV_InitSound.
INSTANTIATE_TEST_SUITE_P(BeforeTheSoundSystemOrByLoading, BootLoadingDecodedWhen, testing::Bool());

TEST_P(BootLoadingDecodedWhen, TheWorkersLeaveWhatASerialLoadLeaves) {
    const bool decodedBeforeSoundStarts = GetParam();
    koravel_test::ScopedUserFolder folder;
    GameFolder game;
    WriteBootFolder(game);
    // Lengths that differ from file to file, so a sound in the wrong slot shows.
    for (size_t i = 0; i < sizeof(kSoundFiles) / sizeof(kSoundFiles[0]); ++i) {
        // The lengths run from 0.01 s for the first file to 0.39 s for the last.
        const double seconds = 0.01 * static_cast<double>(i + 1);
        const bool ogg = std::string(kSoundFiles[i]).find(".ogg") != std::string::npos;
        // Ogg files alternate between one and two channels by their place in the list: index 0 is
        // mono, index 29 stereo. A decoder that lost the channel count would give a buffer of
        // another size.
        game.Write(kSoundFiles[i], ogg ? koravel_test::OggTone(22050, 1 + static_cast<int>(i % 2), seconds, 440)
                                       : koravel_test::WavTone(22050, 1, seconds, 440));
    }
    const std::string broken = "sfx/explosion_2.wav";
    // Must come after the loop, which writes a good tone under the same name.
    game.Write(broken, "RIFF but no sound");
    const std::string brokenPicture = "gfx/sun.png";  // gTexture[27]
    game.Write(brokenPicture, "not a picture");
    // The files must be in their final state here, as the workers may read them from this point
    // on.
    if (decodedBeforeSoundStarts)
        StartDecodingBootSounds();
    ASSERT_GT(ZAV_InitSound(), 0);
    koravel_test::GameHarness harness;

    loadingstart();
    // Starts after loadingstart(), so the text holds what loading() alone printed. The positions
    // checked below count from its first byte.
    testing::internal::CaptureStderr();
    loading();
    const std::string lines = testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    // Loading the same broken file directly gives the exact message to look for, so the test need
    // not spell out the wording.
    ZAV_Sound serialBroken = ZAV_LoadSound(broken.c_str());
    const std::string brokenLine = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(brokenLine, broken));
    EXPECT_EQ(lines.find(brokenLine), 0u) << "the sounds load first: " << lines;
    // The first and the last match at the same place mean a single match.
    EXPECT_EQ(lines.find(brokenLine), lines.rfind(brokenLine)) << "once";
    ZAV_FreeSound(serialBroken);

    // The pictures are decoded on worker threads too: the refused one says so
    // once, in its place after the sounds, as a serial load says it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZAV_CheckTexture(brokenPicture.c_str(), false, false), 0u);
    const std::string pictureLine = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(koravel_test::IsOneLoadFailureLine(pictureLine, brokenPicture));
    // The picture's line must follow the sound's line with nothing between them: if the sound's
    // line takes 60 bytes, the picture's starts at offset 60.
    EXPECT_EQ(lines.find(pictureLine), brokenLine.size()) << lines;
    EXPECT_EQ(lines.find(pictureLine), lines.rfind(pictureLine)) << "once";
    EXPECT_EQ(gTexture[27], 0u);
    EXPECT_NE(gTexture[26], 0u);

    for (size_t i = 0; i < sizeof(kSoundFiles) / sizeof(kSoundFiles[0]); ++i) {
        SCOPED_TRACE(kSoundFiles[i]);
        // The first 30 files are sounds and the last 9 are music, so index 29 is the SFX_LEKTOR
        // voice and index 30 is music/menu.ogg.
        const ZAV_Sound& booted = i < 30 ? sfx[kSoundSlots[i]] : music[kSoundSlots[i]];
        ZAV_Sound serial = ZAV_LoadSound(kSoundFiles[i]);
        // This covers the broken sound as well: a refused file still leaves a buffer in its slot,
        // whose size must match that of a refused serial load.
        ASSERT_NE(booted.buffers[0], 0u);
        EXPECT_EQ(BufferSize(booted), BufferSize(serial));
        ZAV_FreeSound(serial);
    }
    koravel_test::FreeBootTables();
    ZAV_CloseSound();
}

// ---- model lists ---------------------------------------------------------------------------

void WriteListFolder(GameFolder& game) {
    // The three models cover the cases of a skin: the tree has a PNG alone, the house a PNG with a
    // DDS file beside it, and the shed none.
    game.Picture("models/tree.png");
    game.Model("models/tree.ms3d", ListModel{"tree.png", "", {}});
    game.Picture("models/house.png");
    game.Write("models/house.dds", koravel_test::DdsFile("DXT1", 4, 4, 1, 8, 8));
    // The comment carries the building's keys. Joint 0 marks the smoke, with its type 3 as the
    // joint's comment, and joint 1 carries a light of flare group 2.
    game.Model("models/house.ms3d",
               ListModel{"house.png",
                         "#mass 500 #collision convexhull #strength 5000 #alpha_zero #nodetail #anim_speed 0.05",
                         {{"#smoke", "3"}, {"beacon", "#flare_group2_num0"}}});
    game.Model("models/shed.ms3d", ListModel{"", "#anim_speed", {}});
    // The folder's number is also in the hull's name and is the linear speed, so a test can tell
    // which ship a slot holds.
    for (const char* ship : {"1", "2"}) {
        const std::string folder = std::string("models/ship") + ship;
        game.Picture(folder + "/hull" + ship + ".png");
        game.Model(folder + "/ship.ms3d", ListModel{std::string("hull") + ship + ".png", "", {}});
        game.Write(folder + "/ship_phy.ini", std::string("#linear_speed ") + ship + "\n");
    }
    game.Write("data/model_global.txt",
               "#m_model 1 models/tree.ms3d\n#b_model 2 models/house.ms3d\n#s_model 0 models/ship1\n");
    game.Write("map01.txt", "#m_model 5 models/tree.ms3d\n#b_model 3 models/shed.ms3d\n#s_model 0 models/ship2\n");
    game.Write("map02.txt", "#m_model 6 models/tree.ms3d\n");
}

TEST_F(BootLoading, AMapListKeepsTheGlobalSlotsAndReplacesTheRest) {
    GameFolder game;
    WriteListFolder(game);
    koravel_test::GameHarness harness;
    // Set before loading, in a slot whose model has no smoke joint, to show that the loader leaves
    // the smoke type of such a building as it was.
    g_building_data[3].m_smoke_type = 42;

    ZAV_LoadList("data/model_global.txt", true);
    ASSERT_EQ(harness.frames(), 1) << "three items: a frame at the first";

    // The house's comment keys, its smoke joint and its lights.
    const ZAV_BuildingData& house = g_building_data[2];
    EXPECT_FLOAT_EQ(house.m_mass, 500);
    EXPECT_EQ(house.m_collision_type, 8);
    EXPECT_FLOAT_EQ(house.m_strength, 5000);
    EXPECT_TRUE(house.m_alpha_zero);
    EXPECT_FLOAT_EQ(house.m_nodetail, 1);
    EXPECT_FLOAT_EQ(house.m_animation_speed, 0.05f);
    EXPECT_EQ(house.m_joint_smoke_index, 0);
    EXPECT_EQ(house.m_smoke_type, 3);
    ASSERT_EQ(house.joint_flare.max, 1);
    EXPECT_EQ(house.joint_flare.data[0].joint_index, 1);
    EXPECT_EQ(house.joint_flare.data[0].group_index, 2);
    // Group 2 needs at least three groups, 0 to 2. The check is a lower bound, as the table may
    // hold more.
    EXPECT_GE(g_joint_flare.group_max, 3);
    // Its PNG skin gave way to the DDS file beside it.
    ASSERT_EQ(b_model[2].GetNumMaterials(), 1);
    EXPECT_NE(ManagedTexture("models/house.dds"), 0u);
    EXPECT_EQ(b_model[2].GetMaterial(0)->texID, ManagedTexture("models/house.dds"));
    EXPECT_EQ(ManagedTexture("models/house.png"), 0u) << "the PNG is released";
    EXPECT_EQ(ManagedTexture("models/tree.png"), m_model[1].GetMaterial(0)->texID) << "a PNG without a DDS stays";

    ZAV_LoadList("map01.txt", false);
    EXPECT_EQ(harness.frames(), 2) << "items 4 to 6: a frame at the fifth";
    EXPECT_EQ(m_model[5].GetNumTriangles(), 12);
    EXPECT_FALSE(global_m_model[5]);
    EXPECT_EQ(b_model[3].GetNumTriangles(), 12);
    // A building without keys keeps the loader's values; "#anim_speed" without a value too.
    const ZAV_BuildingData& shed = g_building_data[3];
    EXPECT_EQ(shed.m_collision_type, -1);
    EXPECT_FLOAT_EQ(shed.m_mass, 0);
    EXPECT_FLOAT_EQ(shed.m_animation_speed, 0.01f);
    EXPECT_EQ(shed.m_joint_smoke_index, -1);
    EXPECT_EQ(shed.m_smoke_type, 42);
    EXPECT_EQ(shed.joint_flare.max, 0);
    // The ship slot is reloaded from the list in force.
    ASSERT_NE(g_ship[0].m_control_definition, nullptr);
    EXPECT_FLOAT_EQ(g_ship[0].m_control_definition->m_data.m_linear_speed, 2);
    EXPECT_EQ(g_ship[0].m_data.m_collision_type, 6);
    EXPECT_NE(ManagedTexture("models/ship2/hull2.png"), 0u);
    // The global list loaded this ship, yet the map's line for the same slot replaces it: ship
    // slots are not kept as the global models are.
    EXPECT_EQ(ManagedTexture("models/ship1/hull1.png"), 0u);

    ZAV_LoadList("map02.txt", false);
    EXPECT_EQ(m_model[1].GetNumTriangles(), 12) << "the global list's model stays";
    EXPECT_EQ(b_model[2].GetNumTriangles(), 12);
    EXPECT_EQ(m_model[5].GetNumTriangles(), 0) << "the previous map's models go";
    EXPECT_EQ(b_model[3].GetNumTriangles(), 0);
    EXPECT_EQ(m_model[6].GetNumTriangles(), 12);
    EXPECT_EQ(g_ship[0].m_model.GetNumTriangles(), 0) << "this map names no ship";
    // Slot 3 raised this to 4, one past the highest building slot in use. Map 02 empties that
    // slot, but the value stays.
    EXPECT_EQ(g_last_buildind_index, 4) << "never lowered";
}

// Loading a ship slot again frees what it held: its old model's textures go back.
TEST_F(BootLoading, AShipSlotLoadedAgainFreesItsOldModel) {
    GameFolder game;
    WriteListFolder(game);
    koravel_test::GameHarness harness;

    // Calls the ship loader directly, without a list, so the release seen here is its own work and
    // not the clearing done by ZAV_LoadList.
    ShipLoadData(0, "models/ship1", false);
    ASSERT_NE(ManagedTexture("models/ship1/hull1.png"), 0u);
    ShipLoadData(0, "models/ship2", false);
    EXPECT_EQ(ManagedTexture("models/ship1/hull1.png"), 0u);
    EXPECT_EQ(g_ship[0].m_model.GetMaterial(0)->texID, ManagedTexture("models/ship2/hull2.png"));
    EXPECT_FLOAT_EQ(g_ship[0].m_control_definition->m_data.m_linear_speed, 2);

    // An index past the end is brought back to the last slot, MAXSHIPS - 1, instead of being
    // refused.
    ShipLoadData(25, "models/ship1", false);
    EXPECT_EQ(g_ship[MAXSHIPS - 1].m_model.GetNumTriangles(), 12) << "index 25 loads slot 19";
    EXPECT_EQ(harness.frames(), 1) << "a ship is a loading item: three give a frame at the first";
}

}  // namespace
