// The sound and music slots and the music cues.
#pragma once

#include "sound/zav_sound_openal.h"

// ==== boot loading and model lists (shell/loading.cpp) =================================

// Sound and music slots; a slot's meaning is its index.
#define MAXSOUND 31
#define MAXMUSIC 25

#define SFX_AMBIENT 0
#define SFX_WAVES 1
#define SFX_HELISTART 2
#define SFX_HELI 3
#define SFX_RAIN 4
#define SFX_EXPLOSION1 5
#define SFX_EXPLOSION2 6
#define SFX_EXPLOSION3 7
#define SFX_TREEHIT 8
#define SFX_MENUOPTION 9
#define SFX_MENUROTATE 10
#define SFX_MENUHIT 11
#define SFX_FIRES 12
#define SFX_HELISTOP 13
#define SFX_CRASH1 14
#define SFX_CRASH2 15
#define SFX_CRASH3 16
#define SFX_HELILOW 17
#define SFX_HELISTARTLOW 18
#define SFX_HELISTOPLOW 19
#define SFX_WARNANGLE 20
#define SFX_WARNPULLUP 21
#define SFX_VOICEENGINEON 22
#define SFX_VOICEENGINEOFF 23
#define SFX_VOICEHOVERON 24
#define SFX_VOICEHOVEROFF 25
#define SFX_VOICEROPE 26
#define SFX_INFO 27
#define SFX_LEKTOR 28  // the mission voice, replaced per mission
#define SFX_RADIOBACKGROUND 29

#define MUSIC_MENU 0
#define MUSIC_ACTION1 1
#define MUSIC_ACTION2 2
#define MUSIC_ACTION3 3
#define MUSIC_ACTION4 4
#define MUSIC_ACTION5 5
#define MUSIC_ACTION6 6
#define MUSIC_SUCCESS 7
#define MUSIC_FAILED 8

extern ZAV_Sound sfx[MAXSOUND];
extern ZAV_Sound music[MAXMUSIC];

// ==== music cues (shell/sounds.cpp) ======================================================

extern int actionmusic;  // the music slot of the flight's track: MUSIC_MENU until one is chosen
void ChangeMusicAction();
void PlayMusicAction();
void StopMusicAction();
void PlayMusicSuccess();
void PlayMusicFailed();
