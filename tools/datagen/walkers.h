// Walker programs: the people and vehicles that move through a map on their
// own, as the game's program files hold them. The text is the game's writer
// layout byte for byte, with CR LF line ends.
#pragma once

#include <string>
#include <vector>

namespace datagen {

struct WalkerAnimation {
    bool loop;
    int index;  // animation id
    int delay;  // ms a looping animation plays at most; 0 for the walker's stay delay, else at least 1000
};

struct WalkerPoint {
    float x, y, z;
    float radius;
    int idle;  // percent chance to stop here
    bool repeat;
    int reverse;  // percent chance to turn back
    int next, prev;
    std::vector<WalkerAnimation> animations;
};

struct WalkerProgram {
    int actor;  // actor source slot: 0..21 people, 22..26 vehicles
    int run = 3, walk = 2;
    float y;  // start height; with raycast the walker then follows the ground
    bool raycast = true, collision = true;
    std::vector<WalkerPoint> points;
};

// The program file's text.
std::string WalkerProgramText(const WalkerProgram& program);

// The walkers of map 01, in file order: program<i>.txt is entry i.
std::vector<WalkerProgram> Map01Walkers();
// "data/program/map01/program<i>.txt"
std::string Map01WalkerPath(int i);

// The walkers of map 1..6 (map 01's above; the others from their designs).
std::vector<WalkerProgram> MapWalkers(int map);
// "data/program/map0<map>/program<i>.txt"
std::string MapWalkerPath(int map, int i);

}  // namespace datagen
