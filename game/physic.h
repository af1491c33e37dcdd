// The flight and rescue simulation's shared records and globals. Each is defined
// once, in the file of the part that writes it (named in each section).
#pragma once

// ==== gameplay update and helicopter (flight/physic.cpp) ==============================

// Rotor spool: at ROT_ACCELERATE_MAX or more the rotors turn at flying speed.
#define ROT_ACCELERATE_MAX 20
extern float g_heli_add_rot_accelerate;

// ==== pilot on foot (flight/player.cpp) ================================================

extern bool g_player_active;  // the pilot is on foot
