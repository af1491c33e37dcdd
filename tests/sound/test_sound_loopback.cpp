// What the engine's plays really sound like, rendered through OpenAL Soft's
// loopback device: no backend, no real time, the samples in our hands.
#include <gtest/gtest.h>
#include <AL/alext.h>

#include <cmath>

#include "sound_fixtures.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

const int kRate = 44100;

class LoopbackTest : public testing::Test {
protected:
    void SetUp() override {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ASSERT_TRUE(openLoopback && render_);
        device_ = openLoopback(nullptr);
        ASSERT_NE(device_, nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kRate, 0};
        ASSERT_NE(ZAV_InitSound(device_, attributes), 0);
        ASSERT_EQ(ZAV_InitSoundSource(4), 4);
    }
    void TearDown() override {
        ZAV_CloseSound();
        ZAV_EAX_SetFilter(false);
    }
    // The left channel of the next `frames` frames of output.
    std::vector<float> RenderLeft(int frames) {
        std::vector<float> stereo(static_cast<size_t>(frames) * 2);
        render_(device_, stereo.data(), frames);
        std::vector<float> left(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            left[static_cast<size_t>(i)] = stereo[static_cast<size_t>(i) * 2];
        return left;
    }
    static double Rms(const std::vector<float>& samples) {
        double sum = 0;
        for (float s : samples)
            sum += double(s) * s;
        return std::sqrt(sum / samples.size());
    }
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCdevice* device_ = nullptr;
};

TEST_F(LoopbackTest, PlayedToneSoundsAtItsFrequency) {
    ZAV_Sound tone = LoadTone(0.3, 1, 1000.0);
    ASSERT_GE(ZAV_PlaySound(tone), 0);
    RenderLeft(kRate / 50);  // let the start settle
    const std::vector<float> left = RenderLeft(kRate / 5);
    EXPECT_GT(Rms(left), 0.1) << "a half-scale tone is far from silent";

    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i)
        if ((left[i - 1] < 0) != (left[i] < 0))
            ++crossings;
    // A 1000 Hz sine crosses zero 2000 times a second: 400 in 0.2 s.
    EXPECT_NEAR(crossings, 400, 6);

    ZAV_StopSound(tone);
    RenderLeft(kRate / 100);
    EXPECT_LT(Rms(RenderLeft(kRate / 10)), 1e-4) << "silent once stopped";
}

// A short tone ends; a reverb tail after it shows where its send went.
struct RoutingCase {
    const char* name;
    bool effectsOn;
    bool ownSlotReverbs;  // else the sound's own slot holds no effect
    bool globalSlot;      // the reverb slot set as the global one
    bool tail;
};
void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class RoutingTest : public LoopbackTest, public testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingTest, ReverbTailFollowsTheSend) {
    const RoutingCase& c = GetParam();
    ZAV_EAX_SetFilter(true);
    ALuint effect = 0, reverbSlot = 0, emptySlot = 0;
    ASSERT_TRUE(ZAV_EAX_CreateEffect(&effect, AL_EFFECT_EAXREVERB));
    const EFXEAXREVERBPROPERTIES hall = EFX_REVERB_PRESET_CONCERTHALL;
    ASSERT_TRUE(ZAV_EAX_SetReverbProperties(&hall, effect));
    ASSERT_TRUE(ZAV_EAX_CreateEffectSlot(&reverbSlot));
    ASSERT_TRUE(ZAV_EAX_CreateEffectSlot(&emptySlot));
    ZAV_EAX_SetEffectSlot(reverbSlot, effect);

    ZAV_Sound click = LoadTone(0.05, 1, 800.0);
    ZAV_EAX_SetEffectSound(click, c.ownSlotReverbs ? reverbSlot : emptySlot);
    if (c.globalSlot)
        ZAV_EAX_SetGlobalEffect(reverbSlot);
    ZAV_EAX_SetFilter(c.effectsOn);
    ASSERT_GE(ZAV_PlaySound(click), 0);

    RenderLeft(kRate / 10);  // the tone and a little after it
    const double tail = Rms(RenderLeft(kRate / 5));
    if (c.tail)
        EXPECT_GT(tail, 1e-3);
    else
        EXPECT_LT(tail, 1e-5);

    ZAV_EAX_SetFilter(true);
    ZAV_EAX_SetGlobalEffect(0);
    ZAV_FreeSound(click);
    ZAV_EAX_DeleteEffectSlot(&reverbSlot);
    ZAV_EAX_DeleteEffectSlot(&emptySlot);
    ZAV_EAX_DeleteEffect(&effect);
}

INSTANTIATE_TEST_SUITE_P(
    Sends, RoutingTest,
    testing::Values(RoutingCase{"own_slot", true, true, false, true},
                    RoutingCase{"global_slot_wins_over_own", true, false, true, true},
                    RoutingCase{"own_empty_slot", true, false, false, false},
                    RoutingCase{"effects_switched_off", false, true, true, false}));

}  // namespace
