// A machine whose only sound system, ALSA, has no device: opening the default
// device fails without a word on standard error, so the game's log says it
// once, in its own line. OpenAL Soft reads its settings once per process, so
// this program holds this one test alone.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

TEST(SoundDeviceSearch, FailsQuietlyWhenNoSystemHasADevice) {
    TempDir dir;
    // An ALSA configuration without any device, whatever this machine has.
    WriteBytes(dir.file("alsa.conf"), {});
    ScopedEnv alsaConfig("ALSA_CONFIG_PATH", dir.file("alsa.conf").c_str());
    ScopedEnv onlyAlsa("ALSOFT_DRIVERS", "alsa");
    ScopedEnv defaultLogLevel("ALSOFT_LOGLEVEL", nullptr);

    testing::internal::CaptureStderr();
    const int started = ZAV_InitSound();
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(started, 0);
    EXPECT_EQ(printed, "");
}

}  // namespace
