// Prints how each of the eight generated helicopters answers the keys from a
// hover about 15 units over flat ground, engine running and rotor spun up, at
// 60 and 5 frames a second. Holds are in the clock's seconds (below ten frames
// a second the world runs slower than the clock: at five, half as fast).
//   cyclic   autohover off, Up, Down, Left or Right held 1 s and 3 s: the
//            ground speed and the way made along the key's direction at the
//            release and the most the hull leant; then, the stick left alone
//            for 5 s, the most it leant, its lean at the end and its height.
//   lever    autohover on, S or W held 0.5, 1 and 2 s: the height lost (S) or
//            gained (W) at the release (and the lever there), the height it
//            moved in the 3 s after, the last time within 10 s after that it
//            still climbed or sank at 0.2 units a second, and all it moved.
//   hover    autohover on, Up held 1.2 s: whether autohover went off, and the
//            highest speed its switch measures.
//   gear     on the ground, rotor at flying speed, lever at neutral, no
//            autohover: the key held 2 s, the most the hull leant, how far it
//            slid and how high it rose.
// With "world" after the type (-1 for all), the holds are timed in the
// world's seconds instead, to compare the rates in the time the pilot sees;
// frame rates after that replace 60 and 5.
// Built on demand only:
//   cmake --build BUILD --target hover_table && BUILD/bin/hover_table [type [world|clock [fps...]]]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "scripted_flight.h"

namespace {

using koravel_test::Flight;

constexpr int kTypes = 8;
constexpr float kHoverHeight = 15;
bool g_world_time = false;

// A flight from a hover at one frame rate, its holds timed by the clock.
class HoverFlight {
public:
    HoverFlight(int type, float fps) : flight_(type), fps_(fps) {}

    // Engine on and spun up, W until the hull is near kHoverHeight up, the
    // lever put back to neutral and three seconds of the world to settle.
    bool Start() {
        if (!SpinUp())
            return false;
        flight_.Hold(ZAVK_w, WorldFrames(1));
        flight_.RunUntil([&] { return Height() > kHoverHeight - 3; }, WorldFrames(60));
        player.collective = 0;
        player.collective_speed = 0;
        flight_.Run(WorldFrames(3));
        return g_helicopter.m_joint != nullptr;
    }
    // The hull settled on its gear, the engine on and the rotor at flying speed.
    bool SpinUp() {
        if (!flight_.ok())
            return false;
        flight_.SetFrameRate(fps_);
        flight_.Run(WorldFrames(2));
        ground_ = flight_.Height();
        flight_.Tap(ZAVK_r);
        flight_.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, WorldFrames(30));
        return true;
    }
    void Autohover() {
        flight_.Tap(ZAVK_h);
        flight_.Run(WorldFrames(2));
    }

    Flight& flight() { return flight_; }
    float Height() const { return flight_.Height() - ground_; }
    // Frames of a hold of `seconds` (the clock's, or the world's when asked), and of the world's.
    int HoldFrames(float seconds) const {
        return g_world_time ? WorldFrames(seconds) : static_cast<int>(std::lround(seconds * fps_));
    }
    int WorldFrames(float seconds) const {
        return static_cast<int>(std::ceil(seconds / std::fmin(1 / fps_, 0.1f) - 0.01f));
    }

    // The level direction a cyclic key moves the hull: along the nose, or to its right.
    dVector Direction(int key) const {
        const dVector r = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_right;
        const float length = std::sqrt(r.m_x * r.m_x + r.m_z * r.m_z);
        const dVector nose(r.m_x / length, 0, r.m_z / length, 0);
        const dVector right(-nose.m_z, 0, nose.m_x, 0);
        switch (key) {
        case ZAVK_UP: return nose;
        case ZAVK_DOWN: return nose.Scale(-1);
        case ZAVK_RIGHT: return right;
        default: return right.Scale(-1);
        }
    }

private:
    Flight flight_;
    float fps_;
    float ground_ = 0;
};

const char* KeyName(int key) {
    switch (key) {
    case ZAVK_UP: return "Up";
    case ZAVK_DOWN: return "Down";
    case ZAVK_LEFT: return "Left";
    case ZAVK_RIGHT: return "Right";
    case ZAVK_s: return "S";
    case ZAVK_w: return "W";
    default: return "?";
    }
}

void Cyclic(int type, float fps, int key, float seconds) {
    HoverFlight h(type, fps);
    if (!h.Start()) {
        printf("%d  %2.0f  %-5s %4.1f  no hover\n", type, fps, KeyName(key), seconds);
        return;
    }
    Flight& f = h.flight();
    const float startSpeed = g_helicopter.m_speed, startHeight = h.Height();
    const dVector from = f.Position(), direction = h.Direction(key);
    float leastUpright = 1;
    f.Hold(key, h.HoldFrames(seconds));
    f.RunUntil([&] {
        leastUpright = std::fmin(leastUpright, f.Upright());
        return false;
    }, h.HoldFrames(seconds));
    const dVector moved = f.Position() - from;
    const float speed = f.Velocity() % direction, lean = std::acos(std::fmin(leastUpright, 1.0f)) * 57.29578f;
    // Then 5 s with the stick left alone: the most it leant, and the lean at the end.
    leastUpright = 1;
    f.RunUntil([&] {
        leastUpright = std::fmin(leastUpright, f.Upright());
        return false;
    }, h.HoldFrames(5));
    printf("%d  %2.0f  %-5s %4.1f  start h %5.1f |v| %5.3f   speed %6.2f  way %7.2f  lean %5.1f"
           "  then %5.1f, %4.1f at 5 s, h %5.1f%s\n", type, fps, KeyName(key), seconds, startHeight, startSpeed,
           speed, moved % direction, lean, std::acos(std::fmin(leastUpright, 1.0f)) * 57.29578f,
           std::acos(std::fmin(f.Upright(), 1.0f)) * 57.29578f, h.Height(), g_helicopter.m_joint ? "" : "  ROTORS OFF");
}

void Lever(int type, float fps, int key, float seconds) {
    HoverFlight h(type, fps);
    if (!h.Start()) {
        printf("%d  %2.0f  H+%-3s %4.1f  no hover\n", type, fps, KeyName(key), seconds);
        return;
    }
    h.Autohover();
    Flight& f = h.flight();
    const float start = h.Height();
    f.Hold(key, h.HoldFrames(seconds));
    f.Run(h.HoldFrames(seconds));
    const float atRelease = h.Height(), lever = player.collective;
    // After the release: the height it moved in 3 s, and when it last moved
    // up or down at 0.2 units a second or more (within 10 s).
    bool touched = false;
    float after3 = 0, lastMoving = 0;
    const int frames = h.HoldFrames(10);
    for (int i = 1; i <= frames; ++i) {
        f.Step();
        touched = touched || g_helicopter.m_contact;
        if (i == h.HoldFrames(3))
            after3 = h.Height() - atRelease;
        if (std::fabs(f.Velocity().m_y) >= 0.2f)
            lastMoving = 10.0f * i / frames;
    }
    printf("%d  %2.0f  H+%-3s %4.1f  start h %5.1f   at release %+6.2f (lever %+5.1f)  3 s after %+6.2f"
           "  moving %4.1f s after, %+6.2f in all%s%s\n",
           type, fps, KeyName(key), seconds, start, atRelease - start, lever, after3, lastMoving,
           h.Height() - atRelease, touched ? "  GROUND" : "", g_helicopter.m_autohover ? "" : "  AUTOHOVER OFF");
}

void HoverForward(int type, float fps) {
    HoverFlight h(type, fps);
    if (!h.Start()) {
        printf("%d  %2.0f  H+Up  1.2  no hover\n", type, fps);
        return;
    }
    h.Autohover();
    Flight& f = h.flight();
    float fastest = 0;
    int offAt = -1;
    const int frames = h.HoldFrames(1.2f);
    f.Hold(ZAVK_UP, frames);
    const auto note = [&] {
        const dVector v = f.Velocity();
        const dMatrix m = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        fastest = std::fmax(fastest, (std::fabs(v % m.m_front) + std::fabs(v % m.m_right)) * 1.056f);
        if (!g_helicopter.m_autohover && offAt < 0)
            offAt = f.frame();
        return false;
    };
    const int first = f.frame();
    f.RunUntil(note, frames + h.HoldFrames(2));
    printf("%d  %2.0f  H+Up  1.2  autohover %s, fastest %5.2f\n", type, fps,
           offAt < 0 ? "stays on" : (offAt - first <= frames ? "OFF during the hold" : "off after the release"),
           fastest);
}

// On the gear, rotor at flying speed and the lever at neutral: the key held
// 2 s, the most the hull leant, how far it slid and how high it rose.
void OnTheGear(int type, float fps, int key) {
    HoverFlight h(type, fps);
    Flight& f = h.flight();
    if (!h.SpinUp()) {
        printf("%d  %2.0f  gear %-5s  no flight\n", type, fps, KeyName(key));
        return;
    }
    const dVector from = f.Position();
    float leastUpright = 1, highest = 0;
    f.Hold(key, h.HoldFrames(2));
    f.RunUntil([&] {
        leastUpright = std::fmin(leastUpright, f.Upright());
        highest = std::fmax(highest, h.Height());
        return false;
    }, h.HoldFrames(2));
    const dVector d = f.Position() - from;
    printf("%d  %2.0f  gear %-5s 2.0  lean %5.1f  slid %5.2f  rose %5.2f%s\n", type, fps, KeyName(key),
           std::acos(std::fmin(leastUpright, 1.0f)) * 57.29578f, std::sqrt(d.m_x * d.m_x + d.m_z * d.m_z), highest,
           g_helicopter.m_joint ? "" : "  ROTORS OFF");
}

}  // namespace

int main(int argc, char** argv) {
    const int only = argc > 1 ? atoi(argv[1]) : -1;
    g_world_time = argc > 2 && std::string(argv[2]) == "world";
    std::vector<float> rates = {60, 5};
    if (argc > 3) {
        rates.clear();
        for (int i = 3; i < argc; ++i)
            rates.push_back(static_cast<float>(atof(argv[i])));
    }
    for (int type = 0; type < kTypes; ++type) {
        if (only >= 0 && type != only)
            continue;
        for (float fps : rates) {
            for (int key : {ZAVK_UP, ZAVK_DOWN, ZAVK_LEFT, ZAVK_RIGHT})
                for (float seconds : {1.0f, 3.0f})
                    Cyclic(type, fps, key, seconds);
            for (int key : {ZAVK_s, ZAVK_w})
                for (float seconds : {0.5f, 1.0f, 2.0f})
                    Lever(type, fps, key, seconds);
            HoverForward(type, fps);
            for (int key : {ZAVK_UP, ZAVK_DOWN, ZAVK_LEFT, ZAVK_RIGHT})
                OnTheGear(type, fps, key);
        }
    }
    return 0;
}
