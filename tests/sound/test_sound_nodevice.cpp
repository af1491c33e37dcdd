// A machine without any audio device: sound does not start, and every sound
// operation the game makes runs on silently. OpenAL Soft reads its driver
// list once per process, so this program holds this one test alone.
#include <gtest/gtest.h>

#include "sound_fixtures.h"
#include "test_support.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

TEST(SoundWithoutDevice, RunsSilentlyWithoutFailing) {
    ScopedEnv noDriver("ALSOFT_DRIVERS", "no-such-driver");
    ASSERT_EQ(ZAV_InitSound(), 0);
    EXPECT_FALSE(zav_sound_init);

    TempDir dir;
    WriteBytes(dir.file("tone.wav"), WavTone(22050, 1, 0.05, 440));
    WriteBytes(dir.file("music.ogg"), OggTone(22050, 1, 0.05, 440));
    ZAV_Sound sound = ZAV_LoadSound(dir.file("tone.wav").c_str());
    ZAV_Sound stream = ZAV_OpenStreamSound(dir.file("music.ogg").c_str());
    EXPECT_EQ(sound.buffers[0], 0u);
    EXPECT_EQ(stream.stream_source_index, -1);
    EXPECT_EQ(stream.oggStream, nullptr);

    const float here[3] = {1, 2, 3};
    EXPECT_EQ(ZAV_PlaySound(sound), -1);
    EXPECT_EQ(ZAV_PlaySound(sound, here), -1);
    EXPECT_EQ(ZAV_PlaySound(stream), -1);
    EXPECT_EQ(ZAV_GetFreeSoundSource(), -1);
    EXPECT_TRUE(ZAV_UpdateStreamSound(stream));
    EXPECT_FLOAT_EQ(ZAV_GetPitch(sound), -1.0f);
    EXPECT_FLOAT_EQ(ZAV_GetVolume(sound), 0.0f);
    EXPECT_FLOAT_EQ(ZAV_GetRollOffFactor(sound), -1.0f);
    EXPECT_EQ(ZAV_GetSoundSourceOffset(0), -1);
    ZAV_UpdateListener(here);
    ZAV_UpdateSound(sound, here);
    ZAV_SetVolume(sound, 0.5f);
    ZAV_SetPitch(2.0f);
    ZAV_StopSound(sound);
    ZAV_FreeSound(sound);
    ZAV_ReleaseStreamSound(stream);
    ZAV_FreeSoundSource();
    ZAV_CloseSound();

    // The switches are kept for when sound does start.
    ZAV_SoundOnOff(false);
    EXPECT_FALSE(zav_enable_sound);
    ZAV_SoundSet2dMode(true);
    EXPECT_TRUE(ZAV_SoundGet2dMode());
}

}  // namespace
