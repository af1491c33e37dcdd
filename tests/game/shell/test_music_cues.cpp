// The music cues of play: which music slot the action track is, and what the
// cues start and stop.
#include <gtest/gtest.h>

#include <set>

#include "core/zav.h"
#include "shell/sounds.h"
#include "sound/zav_sound_openal.h"
#include "sound_fixtures.h"

namespace {

// The pool slot the sound was last started on, or -1.
int SlotPlaying(const ZAV_Sound& sound) {
    for (int i = 0; i < zav_sound_source_max; ++i)
        if (zav_sound_source[i].owner == &sound &&
            koravel_test::SourceState(koravel_test::SlotSource(i)) == AL_PLAYING)
            return i;
    return -1;
}

class MusicCues : public koravel_test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        for (int slot : {MUSIC_MENU, MUSIC_ACTION3, MUSIC_SUCCESS, MUSIC_FAILED})
            music[slot] = koravel_test::LoadTone(2.0);
    }
    void TearDown() override {
        for (ZAV_Sound& track : music)
            ZAV_FreeSound(track);
        SoundTest::TearDown();
    }
};

// First in the file: nothing has chosen a track yet in this process.
TEST_F(MusicCues, BeforeAnyChoiceTheActionTrackIsTheMenuMusic) {
    ASSERT_EQ(actionmusic, MUSIC_MENU);
    PlayMusicAction();
    EXPECT_GE(SlotPlaying(music[MUSIC_MENU]), 0);
    StopMusicAction();
    EXPECT_EQ(SlotPlaying(music[MUSIC_MENU]), -1);
}

TEST_F(MusicCues, TheChosenTrackAndTheJinglesPlayTheirSlots) {
    actionmusic = MUSIC_ACTION3;
    PlayMusicAction();
    EXPECT_GE(SlotPlaying(music[MUSIC_ACTION3]), 0);
    StopMusicAction();
    EXPECT_EQ(SlotPlaying(music[MUSIC_ACTION3]), -1);
    PlayMusicSuccess();
    EXPECT_GE(SlotPlaying(music[MUSIC_SUCCESS]), 0);
    PlayMusicFailed();
    EXPECT_GE(SlotPlaying(music[MUSIC_FAILED]), 0);
    EXPECT_EQ(SlotPlaying(music[MUSIC_MENU]), -1);
}

TEST(MusicChoice, OnlyTheSixActionTracksEachOfThem) {
    std::set<int> chosen;
    for (unsigned seed = 0; seed < 500; ++seed) {
        ZAV_Srand(seed);
        for (int draw = 0; draw < 3; ++draw) {
            ChangeMusicAction();
            chosen.insert(actionmusic);
        }
    }
    EXPECT_EQ(chosen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
