// The missions, people and aircraft's shared records and globals. Each is
// defined once, in the file of the part that writes it (named in each section).
#pragma once

// ==== the running mission (missions/missions.cpp) =====================================

// The running mission. For now the fields the game shell reads.
struct game_missions_t {
    int m_num;  // the current mission number, from 1; saved with the profile statistics
};
extern game_missions_t g_mission;
