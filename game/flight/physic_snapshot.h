// Developer snapshots of a running flight: the record, its file and the keys.
//
// A snapshot holds the helicopter's hull and rotor bodies, the pilot on foot,
// the camera, the flight controls, the mission's numbers and clocks and the
// ships, and, after that record, the movable buildings' bodies, the burning
// terrain cells, the time of day and the current part's target flags. It
// belongs to the level and mission it was taken in: loading one rebuilds
// nothing, it moves bodies and overwrites state.
//
// The file, little-endian, field by field (a bool is one byte, 0 or 1; pads
// are written 0 and skipped on reading; a matrix is 16 floats row by row, a
// btVector3 4 floats x, y, z, w):
//
//   0     1    m_used, then 3 pad
//   4     256  hull, first rotor, second rotor, pilot matrices
//   260   192  pilot, hull, rotor 1, rotor 2 velocities (linear, angular each),
//              then the four gravities in the order pilot, hull, rotor 1, rotor 2
//   452   56   camera: x y z cenx ceny cenz rotx roty rotz crotx croty crotz remxmouse remymouse
//   508   56   player: x y z, enginestart + 3 pad, enginepower collective speed powerangle
//              sidespeed freepitch freeroll nosteer collective_speed, searchlight + 3 pad
//   564   1    m_player_active + 3 pad;  568 m_camera_mode;  572 m_distort
//   576   1    m_exist;  577 m_heli_joint + 2 pad;  580 m_heli_add_rot;  584 ..._accelerate
//   588   1    m_mission_failed + 3 pad;  592 m_mission_num;  596 m_mission_part_num
//   600   16   m_time_pause, m_mission_time, m_mission_part_time, m_mission_point_time
//   616   4    m_ship_max
//   620   2080 20 ships of 104: m_destroy + 3 pad, m_distort, matrix, linear, angular
//   2700  4    B, then B blocks of 96: a movable building's matrix, linear, angular
//         4    F, then F pairs of int32: burning cells (first index, second index)
//         16   possx, posmx (float64)
//         1    the in-mission flag; when 1: T (int32), then T bytes of target flags
//
// A file is accepted only whole: exactly as long as its counts say, every bool
// byte 0 or 1, every number finite, at most MAXSHIPS ships, B at most
// BUILDINGS_MAX, cells within the 498 x 498 block that can burn and, with the
// in-mission flag, the running mission's number, a part of it and that part's
// target count. Anything else is refused with a log line and changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <LinearMath/btVector3.h>

#include "flight/flight.h"
#include "flight/ships.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"

// Target flags a record keeps for the mission part it was taken in: the file
// holds at most this many, so the missions may not give a part more.
#define SNAPSHOT_TARGET_MAX 20

// One ship of a snapshot.
struct ZAV_SaveShipData {
    bool m_destroy = false;  // sinking
    float m_distort = 0;
    dMatrix m_matrix{};
    btVector3 m_linear{0, 0, 0};
    btVector3 m_angular{0, 0, 0};
};

// One movable building's body of a snapshot.
struct ZAV_SaveBodyData {
    dMatrix m_matrix{};
    btVector3 m_linear{0, 0, 0};
    btVector3 m_angular{0, 0, 0};
};

// A burning terrain cell: pole[m_x][m_z].
struct ZAV_SaveFireCell {
    int m_x = 0, m_z = 0;
};

struct ZAV_MemData {
    bool m_used = false;  // the record holds a snapshot
    dMatrix m_matrix_heli{};
    dMatrix m_matrix_heli_add1{};
    dMatrix m_matrix_heli_add2{};
    dMatrix m_matrix_player{};
    btVector3 m_linear_player{0, 0, 0}, m_angular_player{0, 0, 0};
    btVector3 m_linear_heli{0, 0, 0}, m_angular_heli{0, 0, 0};
    btVector3 m_linear_heli_add1{0, 0, 0}, m_angular_heli_add1{0, 0, 0};
    btVector3 m_linear_heli_add2{0, 0, 0}, m_angular_heli_add2{0, 0, 0};
    btVector3 m_gravity_player{0, 0, 0}, m_gravity_heli{0, 0, 0};
    btVector3 m_gravity_heli_add1{0, 0, 0}, m_gravity_heli_add2{0, 0, 0};
    camera m_cam{};
    gracz m_player{};
    bool m_player_active = false;
    int m_camera_mode = 0;
    float m_distort = 0;
    bool m_exist = false;
    bool m_heli_joint = false;  // the rotors were hinged on
    float m_heli_add_rot = 0;
    float m_heli_add_rot_accelerate = 0;
    bool m_mission_failed = false;
    int m_mission_num = 0;
    int m_mission_part_num = 0;
    unsigned int m_time_pause = 0;  // g_time_real at the capture
    unsigned int m_mission_time = 0, m_mission_part_time = 0, m_mission_point_time = 0;
    int m_ship_max = 0;
    ZAV_SaveShipData m_ship[MAXSHIPS];

    // What the file holds after the record: the world around the bodies.
    std::vector<ZAV_SaveBodyData> m_building;  // the movable buildings in index order; not put back
    std::vector<ZAV_SaveFireCell> m_fire;
    double m_possx = 0, m_posmx = 0;  // time of day
    bool m_in_mission = false;        // g_mission_in_progress
    int m_target_max = 0;             // of part m_mission_part_num, with m_in_mission
    bool m_target_done[SNAPSHOT_TARGET_MAX] = {};
};

// The quick slot and the nine numbered slots.
extern ZAV_MemData g_mem_data;
extern ZAV_MemData g_mem_slot1, g_mem_slot2, g_mem_slot3, g_mem_slot4, g_mem_slot5, g_mem_slot6, g_mem_slot7,
    g_mem_slot8, g_mem_slot9;

// Captures the running flight into data.
void QuickSave(ZAV_MemData* data);
// Applies data to the running flight, record and world together; false, with
// nothing changed, when data holds no snapshot or one that does not fit the
// running mission (logged).
bool QuickLoad(ZAV_MemData* data);
// The quick slot: capture into g_mem_data and write "quick.bin"; read
// "quick.bin" into g_mem_data and apply it (a refused file leaves the slot as
// it was and gives false).
void QuickSave();
bool QuickLoad();

// The file of a record; false when it could not be written (logged). The old
// file stays whole until the new one is complete.
bool MemSaveToFile(const ZAV_MemData& data, const char* path);
// Reads and checks a file; applies nothing. A missing or refused file gives a
// record without a snapshot (m_used false) and a log line.
ZAV_MemData MemLoadFromFile(const char* path);

// The codec behind both: the bytes of a record, and a record from bytes with
// the reason of a refusal in `fault` (out is then unspecified).
std::vector<unsigned char> MemDataToBytes(const ZAV_MemData& data);
bool MemDataFromBytes(const unsigned char* bytes, size_t size, ZAV_MemData& out, std::string& fault);

// "<per-user folder>/Koravel/<active profile>/<name>"; empty while the folder
// is unknown or no profile slot is active.
std::string SnapshotPath(const char* name);

// The developer keys, once per frame in developer mode: left Ctrl with 1..9
// saves numbered slots (several in one frame), left Alt with 1..9 loads one,
// F5 quick save, F9 quick load. Each acts once per press. True when a
// snapshot was applied this frame.
bool MemLoadSave();

// One latch per key and action, set when the action runs and cleared when the
// key is up. Tests may restore it with `g_snapshot_keys = snapshot_keys{}`.
struct snapshot_keys {
    bool save[9] = {};
    bool load[9] = {};
    bool quick_save = false;
    bool quick_load = false;
};
extern snapshot_keys g_snapshot_keys;
