// The world's one wind, drifting slowly in direction and strength: now and then
// a new goal is drawn for each, and every frame both move towards their goals.
#include <cmath>

#include "core/zav.h"
#include "flight/wind.h"
#include "shell/clock.h"
#include "shell/time_scale.h"

winder wind = {0, 0};

namespace {

wind_drift g_drift = {180, 180, 1, 1, 0, 0, 0, 0, 0};
bool g_firstCall = true;

// Every 10 to 120 seconds a direction within 45 degrees of 180, the goal kept
// as its offset from the angle at the choice.
void ChooseDirection() {
    const int spread = ZAV_Rndi(0, 45);
    float target = static_cast<float>(ZAV_Rndi(-spread, spread) + 180);
    if (target < 0)
        target += 360;
    else if (target > 360)
        target -= 360;
    g_drift.direct_time = g_timer;
    g_drift.direct_time_delay = static_cast<unsigned int>(ZAV_Rndi(10000, 120000));
    if (target > g_drift.angle + 180)
        target -= 360;
    else if (target < g_drift.angle - 180)
        target += 360;
    g_drift.angle_target = target - g_drift.angle;
}

// Every 200 to 480 seconds a strength of 1 up to one more than the present one.
void ChooseStrength() {
    g_drift.speed_time = g_timer;
    g_drift.speed_time_delay = static_cast<unsigned int>(ZAV_Rndi(200000, 480000));
    const int highest = static_cast<int>(g_drift.speed * 100 + 100);
    g_drift.speed_target = static_cast<float>(ZAV_Rndi(100, highest)) * 0.01f;
}

// Moves value up towards target, then back down if that overshot.
void StepTowards(float& value, float target, float amount) {
    if (target > value)
        value += amount;
    if (value > target)
        value -= amount;
}

}  // namespace

void ZAV_CalculateWind(float scale) {
    if (g_firstCall) {
        g_firstCall = false;
        g_drift.speed_time = g_timer;
    }
    g_drift.grass_time += scale * 0.1f * g_rt;
    if (g_timer - g_drift.direct_time > g_drift.direct_time_delay)
        ChooseDirection();
    if (g_timer - g_drift.speed_time > g_drift.speed_time_delay)
        ChooseStrength();
    const float angleRate = std::atan2(g_drift.angle, g_drift.angle_target);
    const float speedRate = std::atan2(g_drift.speed, g_drift.speed_target);
    StepTowards(g_drift.angle, g_drift.angle_target, g_drift.speed_target * 0.125f * angleRate * g_rt);
    StepTowards(g_drift.speed, g_drift.speed_target, g_drift.speed_target * 0.0125f * speedRate * g_rt);
    wind.rotx = g_drift.angle;
    wind.strength = g_drift.speed * scale;
}

const wind_drift& ZAV_GetWindDrift() { return g_drift; }
