// The world's wind and its drift.
#pragma once

// ==== wind (flight/physic_wind.cpp) =====================================================

// The one wind of the world: direction in degrees (not wrapped) and strength.
struct winder {
    float rotx;
    float strength;
};
extern winder wind;

// The drift behind the wind, kept between steps for the whole run.
struct wind_drift {
    float angle;             // current direction, degrees
    float angle_target;      // direction goal: the chosen direction less the angle at the choice
    float speed;             // current strength before scaling
    float speed_target;      // strength goal, 1 .. speed + 1 at the choice
    unsigned int direct_time;        // g_timer of the last direction choice
    unsigned int direct_time_delay;  // ms until the next one
    unsigned int speed_time;         // g_timer of the last strength choice (the first call's time at first)
    unsigned int speed_time_delay;   // ms until the next one
    float grass_time;        // sums scale x 0.1 x g_rt; nothing reads it
};
// One step of the wind, once per in-play frame; wind.strength = the drift's strength x scale.
void ZAV_CalculateWind(float scale);
// The drift as the last step left it, for the tests.
const wind_drift& ZAV_GetWindDrift();
