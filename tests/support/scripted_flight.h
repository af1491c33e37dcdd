// A flight without a window: a FlightLevel with one of the generated
// helicopters, flown by keys held for whole frames at a chosen frame rate.
// Keys reach the action map through a table the test fills: the keyboard slot
// of every action reads it instead of the window's key states. Header-only,
// for the flight tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "core/zav_playerinput.h"
#include "flight/flight.h"
#include "flight_level.h"
#include "game_harness.h"
#include "math/dVector.h"
#include "physics/zav_physic.h"
#include "shell/input.h"
#include "simulation_frame.h"
#include "test_support.h"

namespace koravel_test {

struct KeyChange {
    int frame;
    int vk;
    bool down;
};
inline bool g_scripted_keys_held[256];
inline std::vector<KeyChange> g_key_script;

inline void ScriptedKeyReader(ZAV_PlayerInputStateData* data) {
    const int vk = data->m_index;
    data->m_state = (vk > 0 && vk < 256 && g_scripted_keys_held[vk]) ? 1.0f : 0.0f;
}

inline void ApplyKeyScript(int frame) {
    for (const KeyChange& k : g_key_script)
        if (k.frame == frame) g_scripted_keys_held[k.vk] = k.down;
}

// One flight: the harness, the level and a frame counter. The game runs at 60
// frames a second unless SetFrameRate says otherwise.
class Flight {
public:
    explicit Flight(int type = 0) : level_(KORAVEL_RUNTIME_DIR, dir_.path(), type) {
        harness_.PrefillTimeScale();
        PlayerInputInit();
        PlayerInitDefaultInputKeyboard();
        for (int action = 0; action < MAX_KEY; action++)
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, ScriptedKeyReader);
        std::fill(std::begin(g_scripted_keys_held), std::end(g_scripted_keys_held), false);
        g_key_script.clear();
        ResetGameplay();
    }
    ~Flight() {
        ZAV_SetFrameRateForTesting(60);
        PlayerInputFree();
    }
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    bool ok() const { return level_.ok(); }
    void Flood(float seaFloor) { level_.Flood(seaFloor); }
    GameHarness& harness() { return harness_; }
    int frame() const { return harness_.frames(); }

    // The frame rate the game measures from now on, as a steady one: the time
    // scale and the world's step follow it.
    void SetFrameRate(float framesPerSecond) {
        ZAV_SetFrameRateForTesting(framesPerSecond);
        harness_.PrefillTimeScale(framesPerSecond);
    }

    void Step() {
        ApplyKeyScript(frame() + 1);
        SimulationFrame(harness_);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; i++)
            Step();
    }
    // Runs until done() or `limit` frames; the frames it took, or -1.
    int RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; i++) {
            Step();
            if (done()) return i + 1;
        }
        return -1;
    }
    // Held from the next frame for `frames` frames.
    void Hold(int vk, int frames) {
        g_key_script.push_back({frame() + 1, vk, true});
        g_key_script.push_back({frame() + 1 + frames, vk, false});
    }
    void Release(int vk) { g_key_script.push_back({frame() + 1, vk, false}); }
    void Tap(int vk) { Hold(vk, 1); }

    dVector Position() const { return ZAV_PhysicBodyGetMatrix(level_.hull()).m_posit; }
    dVector Velocity() const { return ZAV_PhysicBodyGetLinearVelocity(level_.hull()); }
    float CombinedSpeed() const {
        const dVector v = Velocity(), w = ZAV_PhysicBodyGetAngularVelocity(level_.hull());
        return std::sqrt(v % v) + std::sqrt(w % w);
    }
    float Height() const { return Position().m_y - FlightLevel::kGround; }
    // The height of the hull's up axis: 1 level, 0 on its side, below 0 over.
    float Upright() const { return ZAV_PhysicBodyGetMatrix(level_.hull()).m_up.m_y; }

private:
    TempDir dir_;
    GameHarness harness_;
    FlightLevel level_;
};

}  // namespace koravel_test
