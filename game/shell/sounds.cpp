// Music cues of play: one of six action tracks accompanies a flight, and short
// jingles mark a finished mission part or a failure. The callers stop the
// action track before each jingle, so the two never sound together.
#include "core/zav.h"
#include "shell/sounds.h"
#include "sound/zav_sound_openal.h"

int actionmusic = MUSIC_MENU;

void ChangeMusicAction() { actionmusic = MUSIC_ACTION1 + ZAV_Rand() % 6; }

void PlayMusicAction() { ZAV_PlaySound(music[actionmusic]); }

void StopMusicAction() { ZAV_StopSound(music[actionmusic]); }

void PlayMusicSuccess() { ZAV_PlaySound(music[MUSIC_SUCCESS]); }

void PlayMusicFailed() { ZAV_PlaySound(music[MUSIC_FAILED]); }
