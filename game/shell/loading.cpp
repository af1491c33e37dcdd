// Boot loading and model lists: the resource tables filled once at start-up
// (textures, sounds, music and base models in numbered slots) and the model
// lists, global and per map, that fill the model tables.
#include <GL/glew.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/zav.h"
#include "core/zav_lines.h"
#include "core/zav_string.h"
#include "flight/actor.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/ships.h"
#include "gl/zav_gl.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "sound/zav_sound_openal.h"
#include "sys_info.h"

// Loads the game's start-up resources and carries out the model lists that refill the model
// tables. loadingstart runs first and leaves mipmapped, repeating texture creation in force;
// loading builds on that and takes sounds, pictures, base models and the global list in that
// order. Sound and picture files are decoded on worker threads, while the calling thread makes the
// sounds and textures from the results in index order. A model list line is parsed into a checked
// command, and a separate step runs that command against the tables. The texture creation
// settings, the level-of-detail switch and the global slot flags outlive each call and affect the
// next.
unsigned int gTexture[MAXTEXTURE] = {};
ZAV_Sound sfx[MAXSOUND];
ZAV_Sound music[MAXMUSIC];
ZAV_Ms3d_model m_model[MAXMODEL];
ZAV_Ms3d_model b_model[MAXBUILDMODEL];
ZAV_Ms3d_model g_model_skysphere;
ZAV_Ms3d_model g_model_defaultdisk;
ZAV_Ms3d_model g_model_defaultsphere;
ZAV_Ms3d_model g_model_defaultsmallsphere;
ZAV_Ms3d_model g_model_mission_target;
ZAV_Ms3d_model c_model[CLOCK_MODEL_MAX];
ZAV_Ms3d_model menu_model[MENU_MODEL_MAX];

unsigned int ssao_texture_noise = 0;
unsigned int g_gui_border_l = 0, g_gui_border_r = 0, g_gui_border_u = 0, g_gui_border_d = 0, g_gui_border_c = 0;
unsigned int g_gui_border_ld = 0, g_gui_border_lu = 0, g_gui_border_rd = 0, g_gui_border_ru = 0;
unsigned int gt_flight = 0, gt_door = 0, gt_landing = 0, gt_put = 0;
unsigned int gt_map_arrow = 0, gt_map_target = 0, gt_map_target_dir = 0, gt_map_heli_target = 0;

// Marks the slots filled by a global list. A map list leaves marked slots loaded when it empties
// the tables, so global models survive a change of map.
bool global_m_model[MAXMODEL] = {};
bool global_b_model[MAXBUILDMODEL] = {};
// One past the highest building slot loaded so far. It grows in LoadBuildingModel and is not
// lowered when a list unloads models, so slots below it may be empty.
int g_last_buildind_index = 0;

helipad_light g_helipad_light[HELIPAD_LIGHT_MAX];
// One past the highest light slot a list has set, not a count of lines: lights in slots 0 and 3
// alone give 4. ZAV_LoadList sets it back to 0 before it reads a list.
int g_helipad_light_num = 0;

namespace {

// ---- texture creation settings ------------------------------------------------------

void MipmappedCreation() {
    // These calls change settings that stay in force for the textures made afterwards. Minifying
    // samples the nearest mipmap level with linear filtering inside it; magnifying is plain
    // linear.
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void LinearCreation() {
    ZAV_Disable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR, GL_LINEAR);
}

// ---- work on worker threads ------------------------------------------------------------

// The worker threads of a parallel load under way, joined when it ends, or
// earlier when the program ends in the middle of it. Loads may overlap (the
// boot sounds decode while the window opens), so each is listed until it ends.
class LoadingWorkers {
public:
    // The object enters its own address in the list, and it keeps a reference to the owner's
    // counter, so the counter must outlive it. The list has no lock: loads are to be created,
    // stopped and destroyed on one thread.
    LoadingWorkers(std::atomic<size_t>& next, size_t count) : next_(next), count_(count) { Running().push_back(this); }
    ~LoadingWorkers() {
        // The threads are joined before the entry is taken out, so a load stays reachable through
        // StopRunning for as long as it has threads. A second Stop after StopRunning finds no
        // joinable thread and does nothing.
        Stop();
        std::vector<LoadingWorkers*>& running = Running();
        running.erase(std::remove(running.begin(), running.end(), this), running.end());
    }
    LoadingWorkers(const LoadingWorkers&) = delete;
    LoadingWorkers& operator=(const LoadingWorkers&) = delete;

    // Each thread gets its own copy of `work`, but whatever that copy points to or refers to is
    // shared and must live until the threads are joined.
    template <typename Work>
    void Start(size_t threads, Work work) {
        for (size_t w = 0; w < threads; ++w)
            threads_.emplace_back(work);
    }
    // No index is handed out any more; each worker ends after its current one.
    void Stop() {
        // Moving the counter to the end makes the next index a worker draws count_ or more, which
        // ends its loop. Indices not handed out by then never get a result, so nobody may go on
        // waiting for them after a stop.
        next_ = count_;
        for (std::thread& t : threads_)
            if (t.joinable())
                t.join();
    }
    static void StopRunning() {
        for (LoadingWorkers* w : Running())
            w->Stop();
    }

private:
    // Kept to the very end: a load still running at exit is joined while the
    // program's globals go.
    static std::vector<LoadingWorkers*>& Running() {
        // Allocated and never deleted: a plain static vector, first built during the run, would be
        // destroyed before the global g_boot_sounds, whose destructor still erases its entry here.
        static auto* running = new std::vector<LoadingWorkers*>;
        return *running;
    }
    std::atomic<size_t>& next_;
    size_t count_;
    std::vector<std::thread> threads_;
};

// Runs prepare(i) for every index on worker threads from construction on;
// FinishInOrder hands each result to finish(i, result) on this thread in index
// order, so whatever finish does (GL and OpenAL calls, the game's globals)
// happens here, in the same order as a serial load. prepare must touch no
// global that anything writes meanwhile. The loading screen keeps moving
// while a result is awaited.
template <typename Result>
class ParallelPreparation {
public:
    // Promises and futures are complete before the first thread starts, and neither vector changes
    // size afterwards. Workers can therefore reach their own promise by index without a lock.
    template <typename Prepare>
    ParallelPreparation(size_t count, Prepare prepare) : promises_(count), workers_(next_, count) {
        for (std::promise<Result>& promise : promises_)
            futures_.push_back(promise.get_future());
        // One core stays with this thread, which uploads and draws.
        const size_t cores = std::max(2, Sys_UsableCores());
        // With 8 usable cores and 39 files this starts 7 workers; with 1 or 2 cores it starts one,
        // and with a count of 0 none. Never more workers than indices are started.
        workers_.Start(std::min(count, cores - 1), [this, prepare] {
            // The atomic increment gives each index to exactly one worker, so no promise is set
            // twice. Workers that run past the end just push the counter further, which is
            // harmless because the test is "less than".
            for (size_t i = next_++; i < promises_.size(); i = next_++) {
                try {
                    promises_[i].set_value(prepare(i));
                } catch (...) {
                    // An exception must not leave a thread's function, since that would terminate
                    // the program. It is stored in the promise and thrown again on the loading
                    // thread when FinishInOrder reaches that index.
                    promises_[i].set_exception(std::current_exception());
                }
            }
        });
    }
    // Not copyable because the running workers hold `this` and workers_ refers to next_; both
    // would go on pointing at the first object.
    ParallelPreparation(const ParallelPreparation&) = delete;
    ParallelPreparation& operator=(const ParallelPreparation&) = delete;

    // The workers end even when a finish throws: the destructor joins them.
    template <typename Finish>
    void FinishInOrder(Finish finish) {
        // To be run once per object: get() empties each future, and waiting on an emptied one is
        // undefined.
        for (size_t i = 0; i < futures_.size(); ++i) {
            // The wait returns at once when the result is ready; otherwise it wakes every 5
            // milliseconds to move the loading screen.
            while (futures_[i].wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
                KeepLoadingScreenMoving();
            // Throws here if prepare threw for this index. The results before it have been
            // finished by then, the later ones are not.
            Result result = futures_[i].get();
            finish(i, result);
        }
    }

private:
    std::vector<std::promise<Result>> promises_;
    std::vector<std::future<Result>> futures_;
    // Declared ahead of workers_, which takes a reference to it in its constructor.
    std::atomic<size_t> next_{0};
    LoadingWorkers workers_;  // last: joined before the rest goes
};

// Returns only after every result is finished and the workers are joined, so `prepare` and
// `finish` may capture the caller's locals by reference.
template <typename Result, typename Prepare, typename Finish>
void PrepareInParallel(size_t count, Prepare prepare, Finish finish) {
    ParallelPreparation<Result>(count, prepare).FinishInOrder(finish);
}

// ---- loadingstart ---------------------------------------------------------------------

void PlayIntroVideo(const char* video, const char* audio) {
    AVPlayer player;
    // A video that cannot be opened is passed over and start-up carries on.
    if (AVPlayerOpen(&player, video, audio))
        AVPlayerLoop(&player, scwidth, scheight);
}

// ---- loading: sounds and music --------------------------------------------------------

enum SoundSetting { PLAIN, LOOPING, DOUBLE_PITCH };

// One sound file, the table slot it fills and the one setting applied after it is made. The slot
// belongs to sfx or music depending on which list the entry stands in.
struct SoundSlot {
    int slot;
    const char* file;
    SoundSetting setting;
};

// In load order.
const SoundSlot kSounds[] = {
    {SFX_RADIOBACKGROUND, "sfx/voices/radio/radiobackground.ogg", LOOPING},
    {SFX_FIRES, "sfx/fire.wav", LOOPING},
    {SFX_AMBIENT, "sfx/ambient.ogg", LOOPING},
    {SFX_WAVES, "sfx/waves.wav", LOOPING},
    {SFX_HELISTART, "sfx/helistart.wav", DOUBLE_PITCH},
    {SFX_HELISTOP, "sfx/helistop.wav", DOUBLE_PITCH},
    {SFX_HELISTARTLOW, "sfx/helistartlow.wav", DOUBLE_PITCH},
    {SFX_HELISTOPLOW, "sfx/helistoplow.wav", DOUBLE_PITCH},
    {SFX_HELI, "sfx/helilight.wav", LOOPING},
    {SFX_HELILOW, "sfx/helilightlow.wav", LOOPING},
    {SFX_RAIN, "sfx/rain.wav", LOOPING},
    {SFX_EXPLOSION1, "sfx/explosion_1.wav", PLAIN},
    {SFX_EXPLOSION2, "sfx/explosion_2.wav", PLAIN},
    {SFX_EXPLOSION3, "sfx/explosion_3.wav", PLAIN},
    {SFX_TREEHIT, "sfx/treehit.wav", PLAIN},
    {SFX_MENUOPTION, "sfx/menuoption.wav", PLAIN},
    {SFX_MENUROTATE, "sfx/menurotate.wav", PLAIN},
    {SFX_MENUHIT, "sfx/menuhit.wav", PLAIN},
    {SFX_INFO, "sfx/info.wav", PLAIN},
    {SFX_CRASH1, "sfx/crash_1.wav", PLAIN},
    {SFX_CRASH2, "sfx/crash_2.wav", PLAIN},
    {SFX_CRASH3, "sfx/crash_3.wav", PLAIN},
    {SFX_WARNPULLUP, "sfx/warnpullup.wav", PLAIN},
    {SFX_WARNANGLE, "sfx/warnangle.wav", PLAIN},
    {SFX_VOICEENGINEON, "sfx/voice_enginestart.wav", PLAIN},
    {SFX_VOICEENGINEOFF, "sfx/voice_enginestop.wav", PLAIN},
    {SFX_VOICEHOVERON, "sfx/voice_hover on.wav", PLAIN},
    {SFX_VOICEHOVEROFF, "sfx/voice_hover off.wav", PLAIN},
    {SFX_VOICEROPE, "sfx/voice_rope.wav", PLAIN},
    {SFX_LEKTOR, "sfx/voices/map01/01.ogg", PLAIN},
};

const SoundSlot kMusic[] = {
    {MUSIC_MENU, "music/menu.ogg", LOOPING},       {MUSIC_ACTION1, "music/1.ogg", LOOPING},
    {MUSIC_ACTION2, "music/2.ogg", LOOPING},       {MUSIC_ACTION3, "music/3.ogg", LOOPING},
    {MUSIC_ACTION4, "music/4.ogg", LOOPING},       {MUSIC_ACTION5, "music/5.ogg", LOOPING},
    {MUSIC_ACTION6, "music/6.ogg", LOOPING},       {MUSIC_SUCCESS, "music/success.ogg", PLAIN},
    {MUSIC_FAILED, "music/failed.ogg", PLAIN},
};

// Makes the sound from samples a worker has already decoded and overwrites the slot, so the old
// sound must have been freed first; FreeBootSoundSlots does that.
void MakeSoundSlot(ZAV_Sound* table, const SoundSlot& slot, ZAV_PreparedSound& prepared) {
    ZAV_Sound& sound = table[slot.slot];
    sound = ZAV_MakeSound(slot.file, prepared, 1.0f, 1.0f);
    if (slot.setting == LOOPING)
        ZAV_LoopSound(sound);  // a fresh sound does not loop: this turns it on
    else if (slot.setting == DOUBLE_PITCH)
        ZAV_SetPitch(sound, 2.0f);
}

constexpr size_t kSoundCount = sizeof(kSounds) / sizeof(kSounds[0]);
constexpr size_t kTrackCount = sizeof(kMusic) / sizeof(kMusic[0]);

// Treats both lists as one run of 39 indices: 0 to 29 are the sounds, 30 is the first music track
// and 38 the last. FreeBootSoundSlots and LoadBootSounds split the run at the same point, so the
// three must stay in step.
const SoundSlot& BootSoundSlot(size_t i) { return i < kSoundCount ? kSounds[i] : kMusic[i - kSoundCount]; }

// Decoding the Ogg Vorbis tracks is most of the sounds' time, and no number
// of workers brings it under the longest track's (a quarter of a second on a
// fast machine). So the workers decode every file from the moment the window is open,
// needing nothing but the files; the slots are filled in their order when the
// boot loading comes to them, the samples going into OpenAL then.
std::unique_ptr<ParallelPreparation<ZAV_PreparedSound>> g_boot_sounds;

// Frees just the slots the two lists name. Each is then set to a fresh ZAV_Sound, so no slot keeps
// a freed sound while the loading screen runs and the refill is under way.
void FreeBootSoundSlots() {
    for (size_t i = 0; i < kSoundCount + kTrackCount; ++i) {
        ZAV_Sound& sound = i < kSoundCount ? sfx[kSounds[i].slot] : music[kMusic[i - kSoundCount].slot];
        ZAV_FreeSound(sound);
        sound = ZAV_Sound();
    }
}

// The sounds, then the music.
void LoadBootSounds() {
    // Normally the decoding is already under way. Starting it here covers a call without that head
    // start, and also a second loading, since the preparation is dropped at the end of each one.
    if (!g_boot_sounds)
        StartDecodingBootSounds();
    FreeBootSoundSlots();
    g_boot_sounds->FinishInOrder([](size_t i, ZAV_PreparedSound& decoded) {
        MakeSoundSlot(i < kSoundCount ? sfx : music, BootSoundSlot(i), decoded);
        LoadingItemLoaded();
        // Index 29 is the last sound, so this is logged once, just before the first music track is
        // taken.
        if (i + 1 == kSoundCount)
            AddToLog("loading sfx - done");
    });
    // Joins the workers and drops the promises and futures; the empty pointer tells the next call
    // to decode again.
    g_boot_sounds.reset();
    AddToLog("loading music - done");
}

// ---- loading: textures ---------------------------------------------------------------

const char kEmpty[] = "gfx/empty.png";  // fills the slots this build does not use

// gTexture 10-129.
const char* const kTextures10[] = {
    // 10-18
    "gfx/sky/sky1.dds", "gfx/sky/sky2.dds", "gfx/sky/sky3.dds", "gfx/meters/compasson.png",
    "gfx/meters/compassback.png", "gfx/leafs.png", "gfx/weather.png", "gfx/weathermap.png", "gfx/orbs_NRM.png",
    // 19-25
    "gfx/water/dudv.png", "gfx/water/normal01.png", "gfx/water/water.png", "gfx/water/foam.png",
    "gfx/water/foam_NRM.png", "gfx/water/normal02.png", "gfx/maps/mapicons.png",
    // 26-34
    kEmpty, "gfx/sun.png", "gfx/meters/alt.png", "gfx/meters/arrow.png", "gfx/meters/spd.png", kEmpty,
    "gfx/meters/comarr.png", kEmpty, "gfx/meters/waittime.png",
    // 35-44
    "gfx/env.dds", "gfx/orbs.png", "gfx/logo/ostrelle.png", "gfx/gradient.png", "gfx/frame.png", "gfx/clouds.png",
    "gfx/rain.png", kEmpty, "gfx/black.png", "gfx/flares/flares.png",
    // 45-62
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    kEmpty, kEmpty, kEmpty, kEmpty,
    // 63-72
    "gfx/maps/map01/detail_NRM_NRM.png", "gfx/meters/comarr.png", "gfx/black_bg.png", kEmpty, "gfx/meters/trn.png",
    "gfx/meters/trn2.png", "gfx/meters/ang.png", "gfx/meters/ang2.png", "gfx/env2.dds", kEmpty,
    // 73-83
    "gfx/bird.png", "gfx/zeronmap.png", "gfx/meters/time2.png", "gfx/sunf.png", "gfx/moon.png",
    "gfx/water/water2.png", "gfx/snow.png", "gfx/meters/background.png", "gfx/meters/heading.png",
    "gfx/meters/headingarr.png", "gfx/meters/clock.png",
    // 84-95
    "gfx/pilot_NRM.dds", "gfx/env3.dds", kEmpty, "gfx/searchlight.png", "gfx/searchlight_NRM.png",
    "gfx/searchlightnoise_NRM.png", "gfx/menu/profilebackground.png", kEmpty, kEmpty, "gfx/env4.dds",
    "gfx/meters/keysback.png", "gfx/watereye_NRM.png",
    // 96-102
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    // 103-110
    "gfx/meters/precission.png", "gfx/sky/shadows.png", kEmpty, "gfx/meters/map.png", "gfx/meters/engine.png",
    "gfx/menu/undiscov.png", kEmpty, kEmpty,
    // 111-120
    "gfx/whitepattern.png", "gfx/numbers.png", "gfx/weatheronoff.png", "gfx/heliback.png",
    "gfx/nextprevbutton.png", "gfx/mononoff.png", kEmpty, "gfx/statsback.dds", "gfx/ratingstar.png", kEmpty,
    // 121-129
    "gfx/monitorframe.dds", "gfx/weathermap2.png", kEmpty, kEmpty, "gfx/stripes.png", "gfx/line.png",
    "gfx/env.dds", kEmpty, "gfx/noise.png",
};
// The slot is 10 plus the position in the list, so a row added or removed in the middle would
// shift all later textures. This catches a changed length, which must also match the loop to 120
// in BootTextureSteps, but not two rows exchanged.
static_assert(sizeof(kTextures10) / sizeof(kTextures10[0]) == 120, "gTexture 10-129");

// Whether the step reports a loaded item to the loading screen once its texture is in place.
enum Frame { WITH_FRAME, NO_FRAME };

// One boot texture: the texture-creation settings change first when `settings`
// is given, then the file loads into the target.
struct TextureStep {
    unsigned int* target;
    const char* file;
    Frame frame;
    // Null keeps whatever the step before left in force. The effect lasts beyond this step, so
    // moving a step in the list can change the settings of its neighbours.
    void (*settings)();
};

// Replaces only the filter; the mipmap switch turned on earlier stays as it is.
void NearestMipmapsAlone() { ZAV_SetFilter(GL_LINEAR); }  // mipmaps still made, but never sampled
void ClampToEdge() { ZAV_SetWrap(GL_CLAMP_TO_EDGE); }
void MipmappedRepeat() {
    MipmappedCreation();
    ZAV_SetWrap(GL_REPEAT);
}
void Repeat() { ZAV_SetWrap(GL_REPEAT); }
void LinearClamped() {
    LinearCreation();
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
}

// In load order, mipmapped with GL_REPEAT at the start, as loadingstart left it.
std::vector<TextureStep> BootTextureSteps() {
    // Settings carry over from step to step. The borders keep the linear filter set for ssao_noise
    // and add clamping; flight, door, landing and put return to mipmapped filtering but are still
    // clamped, because MipmappedCreation leaves the wrap mode alone. Repeating starts again with
    // gTexture[10].
    std::vector<TextureStep> steps = {
        {&gTexture[5], "gfx/meters/autohover.png", WITH_FRAME, nullptr},
        {&gTexture[6], "gfx/menu/button.png", WITH_FRAME, nullptr},
        {&gTexture[7], "gfx/menu/button2.png", WITH_FRAME, nullptr},
        {&gTexture[8], "gfx/menu/logo.png", WITH_FRAME, nullptr},
        {&gTexture[9], "gfx/menu/button3.png", WITH_FRAME, nullptr},
        {&loadingTexture, "gfx/logo/w1.dds", WITH_FRAME, nullptr},
        {&ssao_texture_noise, "gfx/ssao_noise.png", NO_FRAME, NearestMipmapsAlone},
        {&g_gui_border_l, "gfx/gui/l.png", WITH_FRAME, ClampToEdge},
        {&g_gui_border_r, "gfx/gui/r.png", WITH_FRAME, nullptr},
        {&g_gui_border_u, "gfx/gui/u.png", WITH_FRAME, nullptr},
        {&g_gui_border_d, "gfx/gui/d.png", WITH_FRAME, nullptr},
        {&g_gui_border_c, "gfx/gui/c.png", WITH_FRAME, nullptr},
        {&g_gui_border_ld, "gfx/gui/ld.png", WITH_FRAME, nullptr},
        {&g_gui_border_lu, "gfx/gui/lu.png", WITH_FRAME, nullptr},
        {&g_gui_border_rd, "gfx/gui/rd.png", WITH_FRAME, nullptr},
        {&g_gui_border_ru, "gfx/gui/ru.png", WITH_FRAME, nullptr},
        {&gt_flight, "gfx/flight.png", NO_FRAME, MipmappedCreation},
        {&gt_door, "gfx/door.png", NO_FRAME, nullptr},
        {&gt_landing, "gfx/landing.png", NO_FRAME, nullptr},
        {&gt_put, "gfx/put.png", NO_FRAME, nullptr},
    };
    // Position 0 fills gTexture[10] and position 119 gTexture[129]. Only the first carries a
    // setting, which then holds for all 120.
    for (int i = 0; i < 120; ++i)
        steps.push_back({&gTexture[10 + i], kTextures10[i], WITH_FRAME, i == 0 ? Repeat : nullptr});
    // The mission icons alone are made without mipmaps and clamped. The step after them restores
    // mipmaps and repeating, which is also the state left behind for the models.
    const TextureStep rest[] = {
        {&gTexture[130], "gfx/maps/mapiconsmissions.png", WITH_FRAME, LinearClamped},
        {&gTexture[131], "gfx/detail.png", WITH_FRAME, MipmappedRepeat},
        {&gTexture[132], "gfx/lightflare.png", WITH_FRAME, nullptr},
        {&gTexture[133], "gfx/lens.png", WITH_FRAME, nullptr},
        {&gTexture[134], "gfx/meters/arrow.png", WITH_FRAME, nullptr},
        {&gTexture[135], "gfx/mcircle.png", WITH_FRAME, nullptr},
        {&gTexture[136], "gfx/wet.png", WITH_FRAME, nullptr},
        {&gt_map_arrow, "gfx/maps/map_arrow.png", WITH_FRAME, nullptr},
        {&gt_map_target, "gfx/maps/map_target.png", WITH_FRAME, nullptr},
        {&gt_map_target_dir, "gfx/maps/map_target_dir.png", WITH_FRAME, nullptr},
        {&gt_map_heli_target, "gfx/maps/map_heli_target.png", WITH_FRAME, nullptr},
    };
    steps.insert(steps.end(), std::begin(rest), std::end(rest));
    return steps;
}

// The workers decode the pictures; the uploads, with the settings in force at
// each, go in order here. A file named again is decoded once: the texture
// manager shares the first load's texture.
void LoadBootTextures() {
    const std::vector<TextureStep> steps = BootTextureSteps();
    // Filled completely before the workers start and only read after that, so they can share it
    // without a lock.
    std::vector<bool> firstUse(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // Looks for the same file name among the earlier steps. "gfx/env.dds" stands for slot 35
        // and again for slot 127: the first is step 45 and is decoded, the second is step 137 and
        // gets false, so its worker returns an empty image.
        firstUse[i] = std::none_of(steps.begin(), steps.begin() + static_cast<long>(i),
                                   [&](const TextureStep& s) { return strcmp(s.file, steps[i].file) == 0; });
    }
    PrepareInParallel<ZAV_DecodedImage>(
        steps.size(),
        [&](size_t i) { return firstUse[i] ? ZAV_DecodeImage(steps[i].file) : ZAV_DecodedImage(); },
        [&](size_t i, ZAV_DecodedImage& decoded) {
            // The settings change has to come before the load, and here on the loading thread.
            // Workers run ahead of the uploads, so a change made there would hit textures of other
            // steps.
            const TextureStep& step = steps[i];
            if (step.settings)
                step.settings();
            *step.target = firstUse[i] ? ZAV_LoadTexture(step.file, decoded) : ZAV_LoadTexture(step.file);
            if (step.frame == WITH_FRAME)
                LoadingItemLoaded();
        });
}

// ---- loading: base models ------------------------------------------------------------

enum Textures { GEOMETRY_ONLY, WITH_TEXTURES };

// Unloading first lets loading run again without keeping the earlier model. GEOMETRY_ONLY leaves
// the textures out for models whose files are not asked to supply them.
void LoadBaseModel(ZAV_Ms3d_model& model, const char* file, Textures textures) {
    model.Unload();
    model.Load(file);
    if (textures == WITH_TEXTURES)
        model.LoadTextures();
}

void LoadBaseModels() {
    LoadBaseModel(g_model_skysphere, "models/sky/sphere.ms3d", WITH_TEXTURES);
    LoadBaseModel(g_model_defaultdisk, "models/disk.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(g_model_defaultsphere, "models/sphere.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(g_model_defaultsmallsphere, "models/smallsphere.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(c_model[0], "models/clock/clock.ms3d", WITH_TEXTURES);
    LoadBaseModel(c_model[1], "models/clock/short.ms3d", WITH_TEXTURES);
    LoadBaseModel(c_model[2], "models/clock/long.ms3d", WITH_TEXTURES);
    LoadBaseModel(c_model[3], "models/clock/sec.ms3d", WITH_TEXTURES);
    LoadBaseModel(menu_model[MENU_MODEL_MONITOR], "models/menuitems/monitor.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(menu_model[MENU_MODEL_TABLET], "models/menuitems/tablet.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(menu_model[MENU_MODEL_TV], "models/menuitems/tv.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(menu_model[MENU_MODEL_STATS], "models/menuitems/stats.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(menu_model[MENU_MODEL_EXIT], "models/menuitems/exit.ms3d", GEOMETRY_ONLY);
    LoadBaseModel(menu_model[MENU_MODEL_FREEFLIGHT], "models/menuitems/freeflight.ms3d", GEOMETRY_ONLY);
}

// ---- model lists: parsing -------------------------------------------------------------

struct KeywordForm {
    const char* name;
    int keyword;
    int tokens;       // the keyword with all its fields
    int first, last;  // the slots of its index; first > last: no index
};

// The token count includes the keyword: "#helipad_light" is 1 keyword, 1 slot and 4 numbers, so 6.
// "#m_model" and "#b_model" start at slot 1, so slot 0 is refused for them, while the other
// indexed keywords accept it.
const KeywordForm kKeywords[] = {
    {"#workstation", MODEL_LIST_WORKSTATION, 5, 1, 0},
    {"#helipad_light", MODEL_LIST_HELIPAD_LIGHT, 6, 0, HELIPAD_LIGHT_MAX - 1},
    {"#SetLOD", MODEL_LIST_SET_LOD, 2, 1, 0},
    {"#s_model", MODEL_LIST_SHIP, 3, 0, MAXSHIPS - 1},
    {"#m_model", MODEL_LIST_MODEL, 3, 1, MAXMODEL - 1},
    {"#s_actor", MODEL_LIST_ACTOR, 3, 0, ACTOR_SOURCE_MAX - 1},
    {"#s_animation", MODEL_LIST_ANIMATION, 3, 0, ANIM_MAX - 1},
    {"#b_model", MODEL_LIST_BUILDING, 3, 1, MAXBUILDMODEL - 1},
};

const KeywordForm* FindKeyword(const char* token) {
    for (const KeywordForm& form : kKeywords)
        if (strcasecmp(token, form.name) == 0)
            return &form;
    return nullptr;
}

// The caller has checked the token count against form.tokens, so the tokens are read here without
// another test.
int ParseFields(const KeywordForm& form, const ZAV_LineTokens& tokens, model_list_command& command) {
    // Clearing everything first keeps values or a path from an earlier line out of this command.
    command = model_list_command();
    command.keyword = form.keyword;
    if (form.keyword == MODEL_LIST_WORKSTATION) {
        for (int i = 0; i < 4; ++i)
            command.value[i] = ZAV_LeadingDecimal(tokens[1 + i]);
        return MODEL_LINE_COMMAND;
    }
    // For "#SetLOD" this is the switch value, not a slot. Its row has first greater than last, so
    // the range test below is skipped and any number passes.
    command.slot = ZAV_LeadingInteger(tokens[1]);
    if (form.first <= form.last && (command.slot < form.first || command.slot > form.last))
        return MODEL_LINE_OUT_OF_RANGE;
    if (form.keyword == MODEL_LIST_HELIPAD_LIGHT) {
        for (int i = 0; i < 4; ++i)
            command.value[i] = ZAV_LeadingDecimal(tokens[2 + i]);
    } else if (form.keyword != MODEL_LIST_SET_LOD) {
        command.path = tokens[2];
    }
    return MODEL_LINE_COMMAND;
}

// ---- model lists: running ---------------------------------------------------------------

// The level-of-detail switch of "#SetLOD": it holds from line to line and from
// list to list, for the whole run.
bool zav_set_lod = false;

// Unlike LoadBaseModel, this reports each model to the loading screen. Unloading first also covers
// two lines that name the same slot: the later one wins.
void LoadSlotModel(ZAV_Ms3d_model& model, const std::string& path, Textures textures) {
    model.Unload();
    model.Load(path.c_str());
    if (textures == WITH_TEXTURES)
        model.LoadTextures();
    LoadingItemLoaded();
}

// Reads the options a model's author put in the file's comment. The first two are found anywhere
// in the text; "#anim_speed" also needs a value token after it, and without one the default of
// 0.01 stays.
void ReadBuildingComment(ZAV_BuildingData& data, ZAV_Ms3d_model& model) {
    const char* comment = model.m_comment;
    if (!comment)
        return;
    if (strstr(comment, "#alpha_zero"))
        data.m_alpha_zero = true;
    if (strstr(comment, "#nodetail"))
        data.m_nodetail = 1.0f;
    if (strstr(comment, "#anim_speed"))
        ZAV_ParameterGetFloat(comment, "#anim_speed", data.m_animation_speed);
}

void LoadBuildingModel(int n, const std::string& path, bool global) {
    if (g_last_buildind_index < n + 1)
        g_last_buildind_index = n + 1;
    ZAV_BuildingData& data = g_building_data[n];
    // These are set back before the load, so a slot reused by another map does not inherit the
    // values of the building that stood there before.
    data.m_alpha_zero = false;
    data.m_nodetail = 0;
    data.m_mass = 0;
    data.m_strength = 0;
    data.m_collision_type = -1;
    data.m_animation_speed = 0.01f;

    ZAV_Ms3d_model& model = b_model[n];
    // The switch is set again ahead of the load because a "#SetLOD" line may have changed it since
    // the last model.
    ZAV_Ms3d_EnableLOD(zav_set_lod);
    LoadSlotModel(model, path, WITH_TEXTURES);
    ZAV_Ms3dModelTexturePNGtoDDS(&model);
    // The detail levels are models with materials of their own, so each needs the same exchange of
    // textures.
    for (int i = 0; i < model.GetNumLods(); ++i)
        ZAV_Ms3dModelTexturePNGtoDDS(model.GetLod(i));
    if (model.IsAnimation()) {
        model.StartAnimation(1.0f);
        model.SetLoopAnimation(true);
    }
    ReadBuildingComment(data, model);
    ZAV_CreateCollisionFlag(&data, &model);

    data.m_joint_smoke_index = model.FindJointByName("#smoke");
    // A negative index means the model has no "#smoke" joint. When there is one, its comment holds
    // the smoke type as a leading integer.
    if (data.m_joint_smoke_index >= 0) {
        const char* smoke = model.GetJointComment(data.m_joint_smoke_index);
        if (smoke)
            data.m_smoke_type = ZAV_LeadingInteger(smoke);
    }
    if (global)
        global_b_model[n] = true;
    AssignJointFlare(&data.joint_flare, &model);
}

void LogSkippedLine(const char* why, const char* line) {
    std::string text = "model list: ";
    text += why;
    text += ": ";
    text += line;
    AddToLog(text.c_str());
}

// The file's folder and its name without the extension.
void SplitPath(const std::string& path, std::string& folder, std::string& base) {
    // "models/house/wall.png" gives the folder "models/house" and the base "wall". The name is cut
    // off before the dot is looked for, so a dot in a folder name does no harm; of several dots in
    // the name, only the last one counts.
    const size_t separator = path.find_last_of("/\\:");
    folder = separator == std::string::npos ? std::string() : path.substr(0, separator);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const size_t dot = name.find_last_of('.');
    base = dot == std::string::npos ? name : name.substr(0, dot);
}

bool EndsInPng(const char* name) {
    const size_t length = strlen(name);
    if (length < 3)
        return false;
    const char* end = name + length - 3;
    // tolower is undefined for negative values, which a plain char can hold for letters outside
    // ASCII, hence the casts. The dot itself is not tested.
    return tolower(static_cast<unsigned char>(end[0])) == 'p' && tolower(static_cast<unsigned char>(end[1])) == 'n' &&
           tolower(static_cast<unsigned char>(end[2])) == 'g';
}

// Finds the key as a whole token, in any letter case, and passes the token after it to `convert`.
// The first match wins. Without a match `convert` is not called, so the caller's value stays as it
// was.
template <typename Convert>
bool ParameterGet(const char* text, const char* key, Convert convert) {
    if (!text || !key)
        return false;
    std::string copy = text;  // the tokenizer takes a writable text
    ZAV_LineTokens tokens(&copy[0]);
    // Stops one token early so that tokens[i + 1] exists: a key at the very end of the text has no
    // value and counts as not found.
    for (int i = 0; i + 1 < tokens.count(); ++i) {
        if (strcasecmp(tokens[i], key) == 0) {
            convert(tokens[i + 1]);
            return true;
        }
    }
    return false;
}

}  // namespace

void StopLoadingWorkers() { LoadingWorkers::StopRunning(); }

void StartDecodingBootSounds() {
    // The workers touch only the constant lists and the files. The new preparation is built before
    // an earlier one is dropped, and dropping that joins its workers.
    g_boot_sounds = std::make_unique<ParallelPreparation<ZAV_PreparedSound>>(
        kSoundCount + kTrackCount, [](size_t i) { return ZAV_DecodeSound(BootSoundSlot(i).file); });
}

// ---- start-up ------------------------------------------------------------------------------

void loadingstart() {
    if (!devmode) {
        PlayIntroVideo("video/ostrelle-logo.avi", "video/ostrelle-logo.ogg");
        PlayIntroVideo("video/intro.avi", "video/intro.ogg");
    }
    // The pictures in slots 0 to 4 are made without mipmaps. The last call of this method turns
    // mipmaps on again but leaves repeating in force, the state BootTextureSteps counts on.
    LinearCreation();
    ZAV_SetWrap(GL_REPEAT);
    gTexture[0] = ZAV_LoadTexture("gfx/logo/loading.png");
    gTexture[1] = ZAV_LoadTexture("gfx/sky/sky4.dds");
    gTexture[2] = ZAV_LoadTexture("gfx/menu/cursor.png");
    gTexture[3] = ZAV_LoadTexture("gfx/logo/circle.png");
    gTexture[4] = ZAV_LoadTexture("gfx/logo/loadingtab.png");
    MipmappedCreation();
}

void loading() {
    LoadBootSounds();
    // The volumes come after the loading because it replaces the sounds in the slots; set earlier,
    // they would go with the old sounds.
    for (ZAV_Sound& sound : sfx)
        ZAV_SetVolume(sound, soundvolume);
    for (ZAV_Sound& sound : music)
        ZAV_SetVolume(sound, musicvolume);

    LoadBootTextures();
    AddToLog("loading gfx - done");

    LoadBaseModels();
    // Cleared before the global list below, which sets the flags again for the slots it fills.
    for (int i = 0; i < MAXMODEL; ++i)
        global_m_model[i] = false;
    for (int i = 0; i < MAXBUILDMODEL; ++i)
        global_b_model[i] = false;
    LoadBaseModel(g_model_mission_target, "models/!.ms3d", GEOMETRY_ONLY);
    ZAV_LoadList("data/model_global.txt", true);
    // These two building models are drawn with textures of their own.
    b_model[100].FreeTextures();
    b_model[101].FreeTextures();
    AddToLog("loading models - done");
}

// ---- model lists -----------------------------------------------------------------------------

void ZAV_LoadList(const char* file, bool global) {
    // The lights belong to the list about to be read, so those of the previous map stop counting
    // even when the new file is missing.
    g_helipad_light_num = 0;
    // Model textures are made with the settings in force, so these are set here rather than left
    // to whatever was loaded last.
    MipmappedCreation();
    ZAV_SetWrap(GL_REPEAT);
    ZAV_LoadModelList(file, global);
}

bool ZAV_LoadModelList(const char* file, bool global) {
    // Tested before anything is unloaded: with a missing file the tables keep their models and the
    // caller gets false.
    if (!file || !ZAV_ExistFile(file))
        return false;
    // Ships have no global flag, so every list empties all of them and must name the ones it
    // needs.
    for (ZAV_Ship& ship : g_ship)
        ship.m_model.Unload();
    for (int i = 0; i < MAXMODEL; ++i)
        if (global || !global_m_model[i])
            m_model[i].Unload();
    for (int i = 0; i < MAXBUILDMODEL; ++i)
        if (global || !global_b_model[i])
            b_model[i].Unload();
    ZAV_ReadDefinitionLines(file, [global](char* line, int length) { ZAV_LoadModel(line, length, global); });
    // Waits until the whole list is read, because actors and animations come from separate lines.
    ActorCheckSkeletons();
    return true;
}

void ZAV_LoadModel(char* line, int length, bool global) {
    model_list_command command;
    switch (ZAV_ParseModelListLine(line, length, command)) {
    case MODEL_LINE_COMMAND: ZAV_RunModelListCommand(command, global); break;
    case MODEL_LINE_NO_FIELDS: LogSkippedLine("fields missing, line skipped", line); break;
    case MODEL_LINE_TOO_LONG:
        AddToLog("model list: line over 254 characters skipped, length", length);
        break;
    // Blank lines, unknown keywords and slots out of range end here and are passed over without a
    // log entry.
    default: break;
    }
}

// Checks only and touches no game table, which keeps bad lines away from ZAV_RunModelListCommand.
// The text must be writable for the tokenizer. "#b_model 100 models/a.ms3d" has the 3 tokens its
// row asks for and a slot in range, so it gives MODEL_LINE_COMMAND with slot 100 and the path.
int ZAV_ParseModelListLine(char* line, int length, model_list_command& command) {
    if (!line || length < 2)
        return MODEL_LINE_IGNORED;
    if (length > MODEL_LIST_LINE_MAX)
        return MODEL_LINE_TOO_LONG;
    ZAV_LineTokens tokens(line);
    if (tokens.count() < 1)
        return MODEL_LINE_IGNORED;
    const KeywordForm* form = FindKeyword(tokens[0]);
    if (!form)
        return MODEL_LINE_IGNORED;
    // Extra tokens are allowed and ignored; only too few are refused.
    if (tokens.count() < form->tokens)
        return MODEL_LINE_NO_FIELDS;
    return ParseFields(*form, tokens, command);
}

void ZAV_RunModelListCommand(const model_list_command& command, bool global) {
    // Used as an index below without another test, so a command must come from a line that parsed
    // as MODEL_LINE_COMMAND. For "#SetLOD" it is the switch value instead.
    const int n = command.slot;
    switch (command.keyword) {
    case MODEL_LIST_WORKSTATION:
        g_workstation = dVector(command.value[0], command.value[1], command.value[2], command.value[3]);
        break;
    case MODEL_LIST_HELIPAD_LIGHT:
        g_helipad_light[n].m_posit = dVector(command.value[0], command.value[1], command.value[2], command.value[3]);
        if (g_helipad_light_num < n + 1)
            g_helipad_light_num = n + 1;
        break;
    case MODEL_LIST_SET_LOD: zav_set_lod = n != 0; break;
    case MODEL_LIST_SHIP: ShipLoadData(n, command.path.c_str(), zav_set_lod); break;
    case MODEL_LIST_MODEL:
        ZAV_Ms3d_EnableLOD(zav_set_lod);
        LoadSlotModel(m_model[n], command.path, WITH_TEXTURES);
        if (global)
            global_m_model[n] = true;
        break;
    case MODEL_LIST_ACTOR: LoadSlotModel(g_actor_source[n].m_model, command.path, WITH_TEXTURES); break;
    case MODEL_LIST_ANIMATION:
        LoadSlotModel(g_actor_animation_source[n].m_model, command.path, GEOMETRY_ONLY);
        break;
    case MODEL_LIST_BUILDING: LoadBuildingModel(n, command.path, global); break;
    default: break;
    }
}

// Moves materials from PNG pictures to the DDS files beside them. A material whose DDS file does
// not exist keeps its PNG, so a model need not have both.
void ZAV_Ms3dModelTexturePNGtoDDS(ZAV_Ms3d_model* model) {
    if (!model)
        return;
    for (int i = 0; i < model->GetNumMaterials(); ++i) {
        ms3d_material_t* material = model->GetMaterial(i);
        if (!material->tex || !EndsInPng(material->tex))
            continue;
        char* full = GetFilePath(material->tex, model->m_fileName);
        if (!full)
            continue;
        std::string folder, base;
        SplitPath(full, folder, base);
        // The buffer from GetFilePath is released here, after SplitPath has copied both parts out
        // of it.
        free(full);
        const std::string dds = (folder.empty() ? "" : folder + "/") + base + ".dds";
        if (ZAV_ExistFile(dds.c_str()))
            model->ReplaceTexture(material, dds.c_str());
    }
}

// Returns whether the key was found with a value after it; if not, `value` keeps what the caller
// put there, which serves as the default.
bool ZAV_ParameterGetFloat(const char* text, const char* key, float& value) {
    return ParameterGet(text, key, [&value](const char* token) { value = ZAV_LeadingDecimal(token); });
}

bool ZAV_ParameterGetInt(const char* text, const char* key, int& value) {
    return ParameterGet(text, key, [&value](const char* token) { value = ZAV_LeadingInteger(token); });
}
