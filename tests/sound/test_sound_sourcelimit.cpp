// A device that makes fewer sources than the game asks for gives a smaller
// pool. OpenAL Soft reads its configuration once per process, so this
// program holds this one test alone.
#include <gtest/gtest.h>

#include "test_support.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

TEST(SoundSourceLimit, PoolIsCappedByWhatTheDeviceAllows) {
    TempDir dir;
    WriteBytes(dir.file("alsoft.conf"), "[general]\nsources = 16\n");
    ScopedEnv config("ALSOFT_CONF", dir.file("alsoft.conf").c_str());
    ScopedEnv driver("ALSOFT_DRIVERS", "null");
    ASSERT_NE(ZAV_InitSound(), 0);
    EXPECT_EQ(ZAV_GetMaxSoundSource(24), 16);
    EXPECT_EQ(ZAV_InitSoundSource(24), 16);
    EXPECT_EQ(zav_sound_source_max, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(zav_sound_source[i].source, 0u) << "slot " << i;
    EXPECT_EQ(ZAV_GetMaxSoundSource(1), 0) << "the pool holds every source the device allows";
    ZAV_CloseSound();
}

}  // namespace
