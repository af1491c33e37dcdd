// Developer snapshots: capture and apply, the file codec, the keys. The file
// layout is described in physic_snapshot.h.
#include "flight/physic_snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "sys_files.h"
#include "world/buildings.h"
#include "world/terrain.h"

// Captures the running flight into a ZAV_MemData, turns such records into bytes and back, and
// applies them to the live bodies and globals. A save fills a slot in memory and then writes it to
// the profile's folder. A load decodes and checks the file into a temporary record, replaces the
// slot only if that passed, and then applies the slot. The same field lists drive writing and
// reading, so both directions share one layout. RecordFault judges a record against the running
// mission after decoding and again just before applying, so a refused record leaves the flight
// untouched. MemLoadSave polls the keys and relies on the latches in g_snapshot_keys to act once
// per press.
ZAV_MemData g_mem_data;
ZAV_MemData g_mem_slot1, g_mem_slot2, g_mem_slot3, g_mem_slot4, g_mem_slot5, g_mem_slot6, g_mem_slot7, g_mem_slot8,
    g_mem_slot9;
snapshot_keys g_snapshot_keys;

namespace {

// The cells that can burn: the first 498 x 498 of the grid.
constexpr int kFireCells = TERRAIN_GRID - 4;
// Sizes in the file, not sizeof of the structs. They follow the field lists by hand: a body block
// is 64 bytes of matrix plus two vectors of 16, which gives 96. A field added to a list must be
// added here too, because the size limit and the reader's count check depend on these numbers.
constexpr size_t kRecordSize = 2700;
constexpr size_t kBodyBlockSize = 96;
constexpr size_t kFireCellSize = 8;
// The longest file the checks can accept: every building movable, every cell
// burning, a part of the most targets.
constexpr size_t kLargestFile = kRecordSize + 4 + kBodyBlockSize * BUILDINGS_MAX + 4 +
                                kFireCellSize * kFireCells * kFireCells + 16 + 1 + 4 + SNAPSHOT_TARGET_MAX;

// ---- the codec ----------------------------------------------------------------------------------
//
// One list of fields, in file order, serves both directions: Fields runs with
// a Writer over a const record, or with a Reader that fills a record and stops
// at the first fault.

class Writer {
public:
    // Grows field by field; MemDataToBytes moves it out at the end, so a Writer serves for one
    // record.
    std::vector<unsigned char> bytes;

    void Bool(const bool& b) { bytes.push_back(b ? 1 : 0); }
    void Pad(int n) { bytes.insert(bytes.end(), n, 0); }
    void Int(const int& v) { Bits32(static_cast<uint32_t>(v)); }
    void Uint(const unsigned int& v) { Bits32(v); }
    // The bits are copied unchanged into an integer and sent out low byte first, so the file does
    // not depend on the host's byte order. For example 1.0f is 0x3F800000 and is written as 00 00
    // 80 3F.
    void Float(const float& v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Bits32(bits);
    }
    void Double(const double& v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    void Vector(const btVector3& v) {
        for (int i = 0; i < 4; ++i)
            Float(v.m_floats[i]);
    }
    void Matrix(const dMatrix& m) {
        for (int row = 0; row < 4; ++row) {
            Float(m[row].m_x);
            Float(m[row].m_y);
            Float(m[row].m_z);
            Float(m[row].m_w);
        }
    }
    // The count of a list, then each element.
    template <class T, class Element>
    void List(const std::vector<T>& list, size_t /*max*/, size_t /*elementSize*/, Element element) {
        // The limits in the signature are ignored here; they exist so that one call in WorldFields
        // fits both Writer and Reader. An empty list is just a count of 0.
        Int(static_cast<int>(list.size()));
        for (const T& item : list)
            element(item);
    }
    void Count(const int& v, int /*max*/) { Int(v); }
    // Lets the shared field lists ask for the state of either side; writing to memory has no fault
    // to report.
    bool ok() const { return true; }

private:
    void Bits32(uint32_t bits) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
};

// Decodes fields from a buffer it borrows, so the caller's bytes must outlive it. The first fault
// sticks: Take then refuses all further reads and at_ stays put, which is why the field lists can
// run on without testing after each field. Fields after the fault keep what the record held
// before, so a failed record is a mix and must be thrown away.
class Reader {
public:
    Reader(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}

    void Bool(bool& b) {
        unsigned char byte = 0;
        if (!Take(&byte, 1))
            return;
        // Fail does not stop the method, so after a byte such as 2 the field is still set, to
        // false, while the read as a whole is refused.
        if (byte > 1)
            Fail("a yes/no byte of " + std::to_string(byte), 1);
        b = byte == 1;
    }
    void Pad(int n) {
        // The buffer bounds the padding: n may be at most 4. The bytes are skipped without a look
        // at their value, so non-zero padding does not refuse a file.
        unsigned char skipped[4];
        Take(skipped, static_cast<size_t>(n));
    }
    void Int(int& v) {
        uint32_t bits;
        if (Bits32(bits))
            v = static_cast<int32_t>(bits);
    }
    void Uint(unsigned int& v) {
        uint32_t bits;
        if (Bits32(bits))
            v = bits;
    }
    void Float(float& v) {
        uint32_t bits;
        if (!Bits32(bits))
            return;
        // The value is stored before it is tested, so a refused NaN or infinity is already in the
        // record. Callers must go by ok(), not by the fields.
        std::memcpy(&v, &bits, 4);
        if (!std::isfinite(v))
            Fail("a number that is not finite", 4);
    }
    void Double(double& v) {
        unsigned char b[8];
        if (!Take(b, 8))
            return;
        // Each byte is widened to 64 bits before its shift, because shifting an int by 32 or more
        // is undefined.
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(b[i]) << (8 * i);
        std::memcpy(&v, &bits, 8);
        if (!std::isfinite(v))
            Fail("a number that is not finite", 8);
    }
    void Vector(btVector3& v) {
        for (int i = 0; i < 4; ++i)
            Float(v.m_floats[i]);
    }
    void Matrix(dMatrix& m) {
        for (int row = 0; row < 4; ++row) {
            Float(m[row].m_x);
            Float(m[row].m_y);
            Float(m[row].m_z);
            Float(m[row].m_w);
        }
    }
    template <class T, class Element>
    void List(std::vector<T>& list, size_t max, size_t elementSize, Element element) {
        int count = 0;
        // Count has already refused a negative number or one above max, so the cast to size_t
        // below cannot turn -1 into a huge count and the product stays small. With 960 bytes left,
        // 10 blocks of 96 pass and 11 are refused before any memory is taken for them.
        Count(count, static_cast<int>(max));
        // The elements must be there before anything is made for them.
        if (!ok_ || static_cast<size_t>(count) * elementSize > size_ - at_) {
            if (ok_)
                Fail("a count of " + std::to_string(count) + " past the end of the file", 4);
            return;
        }
        // Replaces whatever the list held, so reading into a used record does not append to it.
        list.assign(static_cast<size_t>(count), T{});
        for (T& item : list) {
            element(item);
            if (!ok_)
                return;
        }
    }
    void Count(int& v, int max) {
        Int(v);
        if (ok_ && (v < 0 || v > max))
            Fail("a count of " + std::to_string(v), 4);
    }

    bool ok() const { return ok_; }
    size_t left() const { return size_ - at_; }
    const std::string& fault() const { return fault_; }

private:
    // The single gate to the buffer. at_ never exceeds size_, so the subtraction cannot wrap, and
    // comparing n with what is left avoids an overflow that at_ + n could have. A failed read
    // consumes nothing: a file of 2 bytes gives m_used its byte, then stops at the padding with
    // "cut short at byte 1".
    bool Take(unsigned char* out, size_t n) {
        if (!ok_)
            return false;
        if (n > size_ - at_) {
            fault_ = "cut short at byte " + std::to_string(at_);
            ok_ = false;
            return false;
        }
        std::memcpy(out, bytes_ + at_, n);
        at_ += n;
        return true;
    }
    bool Bits32(uint32_t& bits) {
        unsigned char b[4];
        if (!Take(b, 4))
            return false;
        // The bytes are joined low byte first: 8C 0A 00 00 gives 0x0A8C, which is 2700. Only the
        // top byte needs the cast, since a value of 0x80 or more shifted by 24 does not fit a
        // signed int.
        bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // `size`: bytes of the field just taken, so the message names its offset.
    void Fail(const std::string& what, size_t size) {
        // Keeps the first fault, the one that explains the refusal. For a bad yes/no byte at the
        // very start, at_ is already 1 and size is 1, so the message says byte 0.
        if (!ok_)
            return;
        fault_ = what + " at byte " + std::to_string(at_ - size);
        ok_ = false;
    }

    const unsigned char* bytes_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
    std::string fault_;
};

// The record type is a template parameter so that it can be const under Writer and writable under
// Reader. The order of the pointers is the file's order; moving one changes the meaning of
// existing files without any check noticing, since all 14 are plain floats.
template <class Io, class Camera>
void CameraFields(Io& io, Camera& c) {
    for (auto* v : {&c.x, &c.y, &c.z, &c.cenx, &c.ceny, &c.cenz, &c.rotx, &c.roty, &c.rotz, &c.crotx, &c.croty,
                    &c.crotz, &c.remxmouse, &c.remymouse})
        io.Float(*v);
}

// Takes 56 bytes: 12 for the position, 4 for the engine flag with its padding, 36 for nine floats
// and 4 for the searchlight flag with its padding.
template <class Io, class Player>
void PlayerFields(Io& io, Player& p) {
    io.Float(p.x);
    io.Float(p.y);
    io.Float(p.z);
    io.Bool(p.enginestart);
    io.Pad(3);
    for (auto* v : {&p.enginepower, &p.collective, &p.speed, &p.powerangle, &p.sidespeed, &p.freepitch,
                    &p.freeroll, &p.nosteer, &p.collective_speed})
        io.Float(*v);
    io.Bool(p.searchlight);
    io.Pad(3);
}

// Takes 104 bytes: 4 for the flag with its padding, 4 for the distortion, 64 for the matrix and 16
// for each vector. Gravity is not stored, because ApplyShips derives it from m_destroy.
template <class Io, class Ship>
void ShipFields(Io& io, Ship& s) {
    io.Bool(s.m_destroy);
    io.Pad(3);
    io.Float(s.m_distort);
    io.Matrix(s.m_matrix);
    io.Vector(s.m_linear);
    io.Vector(s.m_angular);
}

// The record, the first 2700 bytes.
template <class Io, class Data>
void RecordFields(Io& io, Data& d) {
    io.Bool(d.m_used);
    io.Pad(3);
    for (auto* m : {&d.m_matrix_heli, &d.m_matrix_heli_add1, &d.m_matrix_heli_add2, &d.m_matrix_player})
        io.Matrix(*m);
    for (auto* v : {&d.m_linear_player, &d.m_angular_player, &d.m_linear_heli, &d.m_angular_heli,
                    &d.m_linear_heli_add1, &d.m_angular_heli_add1, &d.m_linear_heli_add2, &d.m_angular_heli_add2,
                    &d.m_gravity_player, &d.m_gravity_heli, &d.m_gravity_heli_add1, &d.m_gravity_heli_add2})
        io.Vector(*v);
    CameraFields(io, d.m_cam);
    PlayerFields(io, d.m_player);
    io.Bool(d.m_player_active);
    io.Pad(3);
    io.Int(d.m_camera_mode);
    io.Float(d.m_distort);
    io.Bool(d.m_exist);
    io.Bool(d.m_heli_joint);
    io.Pad(2);
    io.Float(d.m_heli_add_rot);
    io.Float(d.m_heli_add_rot_accelerate);
    io.Bool(d.m_mission_failed);
    io.Pad(3);
    io.Int(d.m_mission_num);
    io.Int(d.m_mission_part_num);
    for (auto* v : {&d.m_time_pause, &d.m_mission_time, &d.m_mission_part_time, &d.m_mission_point_time})
        io.Uint(*v);
    io.Int(d.m_ship_max);
    // Runs over the whole array, not just the first m_ship_max entries, which keeps the record at
    // a fixed length and the world part at a fixed offset. Unused entries are written with
    // whatever they hold.
    for (auto& ship : d.m_ship)
        ShipFields(io, ship);
}

// What follows the record.
template <class Io, class Data>
void WorldFields(Io& io, Data& d) {
    // The generic lambda receives a const block from Writer and a writable one from Reader, so a
    // single body serves both.
    io.List(d.m_building, BUILDINGS_MAX, kBodyBlockSize, [&io](auto& block) {
        io.Matrix(block.m_matrix);
        io.Vector(block.m_linear);
        io.Vector(block.m_angular);
    });
    io.List(d.m_fire, static_cast<size_t>(kFireCells) * kFireCells, kFireCellSize, [&io](auto& cell) {
        io.Int(cell.m_x);
        io.Int(cell.m_z);
    });
    io.Double(d.m_possx);
    io.Double(d.m_posmx);
    io.Bool(d.m_in_mission);
    // Outside a mission the file ends with the flag. Reading then leaves the target fields as they
    // were in the record, so the caller should start from a fresh one.
    if (!io.ok() || !d.m_in_mission)
        return;
    io.Count(d.m_target_max, SNAPSHOT_TARGET_MAX);
    // Reader stores a count before refusing it, so the io.ok() test is what stops a refused count
    // of 21 from running past the 20 flags.
    for (int i = 0; io.ok() && i < d.m_target_max; ++i)
        io.Bool(d.m_target_done[i]);
}

// ---- what a record may hold -------------------------------------------------------------------

bool InFireBlock(int i) { return i >= 0 && i < kFireCells; }

// Why the record cannot be applied to the running flight, or null. The ranges
// keep every index inside its array; the mission rule keeps the target flags
// for the part that runs now.
const char* RecordFault(const ZAV_MemData& d) {
    // A record that was never filled can be written to a file, but it is turned away here when
    // read back.
    if (!d.m_used)
        return "no snapshot in it";
    if (d.m_ship_max < 0 || d.m_ship_max > MAXSHIPS)
        return "a ship count out of range";
    if (d.m_building.size() > static_cast<size_t>(BUILDINGS_MAX))
        return "too many buildings";
    for (const ZAV_SaveFireCell& cell : d.m_fire)
        if (!InFireBlock(cell.m_x) || !InFireBlock(cell.m_z))
            return "a burning cell off the grid";
    // A record taken outside a mission needs no match with the running one, so it is accepted
    // whether or not a mission is in progress.
    if (!d.m_in_mission)
        return nullptr;
    if (!g_flight_mission_hooks.snapshot_fault)
        return "taken in a mission, but none runs";
    return g_flight_mission_hooks.snapshot_fault(d);
}

void LogSnapshotLine(const std::string& path, const std::string& what) {
    AddToLog(("snapshot " + path + ": " + what).c_str());
}

}  // namespace

std::vector<unsigned char> MemDataToBytes(const ZAV_MemData& data) {
    Writer writer;
    RecordFields(writer, data);
    WorldFields(writer, data);
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // buffer would be copied.
    return std::move(writer.bytes);
}

// Three checks in a fixed order: the fields must decode, nothing may be left over, and the values
// must suit the running flight. The last one reads counts and cells, so it may only follow a
// complete decode. Because it also asks the mission hook, the same bytes can be accepted in one
// mission and refused in another.
bool MemDataFromBytes(const unsigned char* bytes, size_t size, ZAV_MemData& out, std::string& fault) {
    Reader reader(bytes, size);
    RecordFields(reader, out);
    WorldFields(reader, out);
    if (!reader.ok()) {
        fault = reader.fault();
        return false;
    }
    if (reader.left() > 0) {
        fault = std::to_string(reader.left()) + " bytes past the end";
        return false;
    }
    if (const char* wrong = RecordFault(out)) {
        fault = wrong;
        return false;
    }
    return true;
}

// ---- files ----------------------------------------------------------------------------------------

std::string SnapshotPath(const char* name) {
    // The empty result means there is no place for the file. MemSaveToFile and MemLoadFromFile
    // both test for it and give up without a log line.
    if (szPathfolder.empty() || activeprofile < 0 || activeprofile >= MAX_PROFILES)
        return std::string();
    return (std::filesystem::path(szPathfolder) / "Koravel" / std::to_string(activeprofile) / name).string();
}

bool MemSaveToFile(const ZAV_MemData& data, const char* path) {
    if (!path || !*path)
        return false;
    // The whole file is built in memory first, so encoding is finished before the disk is touched.
    const std::vector<unsigned char> bytes = MemDataToBytes(data);
    return ReportIfNotSaved("the snapshot", path, Sys_WriteFileReplacing(path, bytes.data(), bytes.size()));
}

ZAV_MemData MemLoadFromFile(const char* path) {
    ZAV_MemData data;
    if (!path || !*path)
        return data;
    std::vector<unsigned char> bytes;
    const Sys_ReadResult read = Sys_ReadWholeFile(path, bytes, "rb", kLargestFile);
    if (read != Sys_ReadResult::Ok) {
        LogSnapshotLine(path, Sys_ReadResultText(read));
        return data;
    }
    std::string fault;
    if (!MemDataFromBytes(bytes.data(), bytes.size(), data, fault)) {
        LogSnapshotLine(path, "refused, " + fault);
        // The partly decoded record is dropped for a fresh one. m_used is the first field read, so
        // it may already be true in data, and callers decide by m_used alone.
        return ZAV_MemData{};
    }
    return data;
}

// ---- capture ------------------------------------------------------------------------------------

namespace {

// Turns a missing wrapper into a null body, which the capture and apply helpers take as nothing to
// do.
btRigidBody* Body(ZAV_PhysicRigid* rigid) { return rigid ? rigid->m_body : nullptr; }

// Where one body's state goes: pointers into the record being filled, needed only for the length
// of the CaptureBody call.
struct body_state {
    dMatrix* matrix;
    btVector3* linear;
    btVector3* angular;
    btVector3* gravity;
};

void CaptureBody(btRigidBody* body, const body_state& out) {
    if (!body)
        return;
    *out.matrix = ZAV_PhysicBodyGetMatrix(body);
    *out.linear = body->getLinearVelocity();
    *out.angular = body->getAngularVelocity();
    *out.gravity = body->getGravity();
}

// The counterpart of CaptureBody. The velocities and gravity are set after the matrix, so whatever
// placing the body does to them, the stored values stand.
void ApplyBody(btRigidBody* body, const dMatrix& matrix, const btVector3& linear, const btVector3& angular,
               const btVector3& gravity) {
    if (!body)
        return;
    ZAV_PhysicBodySetMatrix(body, matrix);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    ZAV_PhysicBodySetGravity(body, gravity);
}

void CaptureShips(ZAV_MemData& d) {
    // Clamped so that neither g_ship nor the record's array is indexed past MAXSHIPS, and so that
    // RecordFault accepts the count later.
    d.m_ship_max = std::clamp(g_ships_num, 0, MAXSHIPS);
    for (int s = 0; s < d.m_ship_max; ++s) {
        btRigidBody* body = Body(g_ship[s].m_physic);
        // The ship keeps its index and its entry keeps the older values; closing the gap would
        // make ApplyShips give the following ships each other's state.
        if (!body)
            continue;
        ZAV_SaveShipData& out = d.m_ship[s];
        out.m_destroy = g_ship[s].m_destroy;
        out.m_distort = g_ship[s].m_distort;
        out.m_matrix = ZAV_PhysicBodyGetMatrix(body);
        out.m_linear = body->getLinearVelocity();
        out.m_angular = body->getAngularVelocity();
    }
}

void CaptureWorld(ZAV_MemData& d) {
    // Slots are reused, so both lists are emptied first; otherwise a second capture would add to
    // the first.
    d.m_building.clear();
    for (int i = 0; i < std::clamp(MAXBUILDINGS, 0, BUILDINGS_MAX); ++i) {
        const ZAV_DynamicObject& object = g_physic_building[i];
        // A mass of zero or less marks a building that does not move. A movable one without a body
        // still gets a default block below, so the blocks stay in step with the movable buildings.
        if (object.m_mass <= 0)
            continue;
        ZAV_SaveBodyData block;
        if (btRigidBody* body = Body(object.m_physic)) {
            block.m_matrix = ZAV_PhysicBodyGetMatrix(body);
            block.m_linear = body->getLinearVelocity();
            block.m_angular = body->getAngularVelocity();
        }
        d.m_building.push_back(block);
    }
    d.m_fire.clear();
    for (int x = 0; x < kFireCells; ++x)
        for (int z = 0; z < kFireCells; ++z)
            if (pole[x][z].fire)
                d.m_fire.push_back({x, z});
    d.m_possx = possx;
    d.m_posmx = posmx;
}

// The mission's clocks, outcome, part and target flags, as the missions
// capture them; without a mission the record says it was taken outside one.
void CaptureMission(ZAV_MemData& d) {
    // The slot may still hold an earlier capture made in a mission. Clearing these before the hook
    // runs keeps its flags from passing as current when no hook is installed.
    d.m_in_mission = false;
    d.m_target_max = 0;
    if (g_flight_mission_hooks.snapshot_capture)
        g_flight_mission_hooks.snapshot_capture(d);
}

}  // namespace

// Reads the live state and changes only the record. Since a slot is reused, fields of absent
// bodies can date from an earlier capture; m_player_active and m_heli_joint are taken afresh each
// time and tell the apply step how the pilot and rotors stood.
void QuickSave(ZAV_MemData* data) {
    if (!data)
        return;
    ZAV_MemData& d = *data;
    d.m_used = true;
    d.m_cam = cam;
    d.m_camera_mode = g_camera_mode;
    d.m_distort = vehicle[0].distort;
    d.m_exist = vehicle[0].exist;
    d.m_player = player;
    d.m_heli_add_rot = g_heli_add_rot;
    d.m_heli_add_rot_accelerate = g_heli_add_rot_accelerate;
    d.m_player_active = g_player_active;
    // This is real time, not a paused duration; QuickLoad subtracts it. Captured at 5000 and
    // loaded at 9000, it makes the paused time 4000, so the game clock resumes at 9000 - 4000 =
    // 5000.
    d.m_time_pause = g_time_real;
    CaptureMission(d);

    // A body that does not exist leaves its fields as the record held them.
    const ZAV_Helicopter& h = g_helicopter;
    CaptureBody(Body(g_physic_player),
                {&d.m_matrix_player, &d.m_linear_player, &d.m_angular_player, &d.m_gravity_player});
    CaptureBody(Body(h.m_physic), {&d.m_matrix_heli, &d.m_linear_heli, &d.m_angular_heli, &d.m_gravity_heli});
    d.m_heli_joint = h.m_joint != nullptr;
    CaptureBody(Body(h.m_physic_add), {&d.m_matrix_heli_add1, &d.m_linear_heli_add1, &d.m_angular_heli_add1,
                                       &d.m_gravity_heli_add1});
    CaptureBody(Body(h.m_physic_add2), {&d.m_matrix_heli_add2, &d.m_linear_heli_add2, &d.m_angular_heli_add2,
                                        &d.m_gravity_heli_add2});
    CaptureShips(d);
    CaptureWorld(d);
}

// ---- apply ----------------------------------------------------------------------------------------

namespace {

// Brings the existence of the walking body in line with the snapshot before setting its state. It
// is created only if missing, so loading while already on foot reuses the present body.
void ApplyPilot(const ZAV_MemData& d) {
    if (!d.m_player_active) {
        PlayerDelete();  // aboard: no body on foot
        return;
    }
    if (!g_physic_player)
        PlayerCreate(d.m_matrix_player);
    ApplyBody(Body(g_physic_player), d.m_matrix_player, d.m_linear_player, d.m_angular_player, d.m_gravity_player);
}

// The hull is placed first, then the hinges are brought in line, and the rotor bodies are written
// last so that the snapshot's poses outlast anything the hinging does. If the rotors are hinged
// both now and in the snapshot, the joints are left alone.
void ApplyHelicopter(const ZAV_MemData& d) {
    ZAV_Helicopter& h = g_helicopter;
    ApplyBody(Body(h.m_physic), d.m_matrix_heli, d.m_linear_heli, d.m_angular_heli, d.m_gravity_heli);
    if (!d.m_heli_joint) {
        RemoveJoint(h.m_joint);
        RemoveJoint(h.m_joint2);
    } else if (!h.m_joint) {
        HelicopterAddUpRotor();
        // Hinging the rotors back on stops their spin and mends the hull;
        // the snapshot's values stand.
        g_heli_add_rot_accelerate = d.m_heli_add_rot_accelerate;
        vehicle[0].exist = d.m_exist;
    }
    ApplyBody(Body(h.m_physic_add), d.m_matrix_heli_add1, d.m_linear_heli_add1, d.m_angular_heli_add1,
              d.m_gravity_heli_add1);
    ApplyBody(Body(h.m_physic_add2), d.m_matrix_heli_add2, d.m_linear_heli_add2, d.m_angular_heli_add2,
              d.m_gravity_heli_add2);
}

void ApplyShips(const ZAV_MemData& d) {
    // The index is safe for both arrays because RecordFault has limited m_ship_max to MAXSHIPS.
    // Ships from that count on keep their present state.
    for (int s = 0; s < d.m_ship_max; ++s) {
        ZAV_Ship& ship = g_ship[s];
        btRigidBody* body = Body(ship.m_physic);
        if (!body)
            continue;
        const ZAV_SaveShipData& saved = d.m_ship[s];
        // Compared before ship.m_destroy is overwritten below, since the old value tells whether
        // the physics must switch. Loading an afloat ship over a sinking one turns both
        // stabilisers on and sets gravity to zero; if the states agree, neither is touched.
        if (saved.m_destroy != ship.m_destroy) {
            // Sinking means no stabilisers and the world's pull; afloat the
            // stabilisers hold the ship and gravity is off.
            if (ship.m_control) {
                ship.m_control->EnableLinearStabilise(!saved.m_destroy);
                ship.m_control->EnableAngularStabilise(!saved.m_destroy);
            }
            ZAV_PhysicBodySetGravity(body, saved.m_destroy ? btVector3(0, PHYSIC_GRAVITY, 0) : btVector3(0, 0, 0));
        }
        ship.m_destroy = saved.m_destroy;
        ship.m_distort = saved.m_distort;
        ZAV_PhysicBodySetMatrix(body, saved.m_matrix);
        body->setLinearVelocity(saved.m_linear);
        body->setAngularVelocity(saved.m_angular);
    }
}

void ApplyWorld(const ZAV_MemData& d) {
    // Puts out the present fires first, as the snapshot lists only burning cells and could not
    // extinguish one that started later. RecordFault has already checked the indices used below.
    PoleFireClear();
    for (const ZAV_SaveFireCell& cell : d.m_fire)
        pole[cell.m_x][cell.m_z].fire = true;
    g_terrain_fire = !d.m_fire.empty();
    possx = d.m_possx;
    posmx = d.m_posmx;
}

}  // namespace

// All refusals come before the first assignment, so false means the flight is unchanged. The plain
// globals are set before the bodies because ApplyHelicopter may have to restore two of them after
// hinging the rotors.
bool QuickLoad(ZAV_MemData* data) {
    if (!data || !data->m_used)
        return false;
    const ZAV_MemData& d = *data;
    // A record kept in memory since another mission began is checked again.
    if (const char* fault = RecordFault(d)) {
        LogSnapshotLine("in memory", std::string("refused, ") + fault);
        return false;
    }
    cam = d.m_cam;
    g_camera_mode = d.m_camera_mode;
    vehicle[0].distort = d.m_distort;
    vehicle[0].exist = d.m_exist;
    player = d.m_player;
    g_heli_add_rot = d.m_heli_add_rot;
    g_heli_add_rot_accelerate = d.m_heli_add_rot_accelerate;
    g_player_active = d.m_player_active;
    // The game clock, real time less the paused time, goes on from the
    // capture's real time.
    g_time_pause = g_time_real - d.m_time_pause;

    ApplyPilot(d);
    ApplyHelicopter(d);
    ApplyShips(d);
    ApplyWorld(d);
    // The mission's clocks, outcome, part and target flags; the fault check
    // above made sure a record taken in a mission fits the one that runs.
    if (g_flight_mission_hooks.snapshot_apply)
        g_flight_mission_hooks.snapshot_apply(d);
    return true;
}

void QuickSave() {
    // The capture stays in g_mem_data even if the file cannot be written. The temporary path
    // string lives until the end of the full call, so its c_str() stays valid throughout.
    QuickSave(&g_mem_data);
    MemSaveToFile(g_mem_data, SnapshotPath("quick.bin").c_str());
}

bool QuickLoad() {
    // The load goes by the file, with no fallback to the copy in memory: if the file is missing or
    // refused, nothing is applied even though g_mem_data may hold a good capture.
    ZAV_MemData read = MemLoadFromFile(SnapshotPath("quick.bin").c_str());
    if (!read.m_used)
        return false;
    g_mem_data = std::move(read);
    return QuickLoad(&g_mem_data);
}

// ---- the developer keys ---------------------------------------------------------------------------

namespace {

// Windows virtual-key codes, which the keyboard state is read by.
constexpr int VK_LEFT_CONTROL = 0xA2, VK_LEFT_ALT = 0xA4, VK_DIGIT_1 = 0x31, VK_F5_KEY = 0x74, VK_F9_KEY = 0x78;

ZAV_MemData* const kSlots[9] = {&g_mem_slot1, &g_mem_slot2, &g_mem_slot3, &g_mem_slot4, &g_mem_slot5,
                                &g_mem_slot6, &g_mem_slot7, &g_mem_slot8, &g_mem_slot9};

std::string SlotFile(int n) { return "slot" + std::to_string(n) + ".bin"; }

// True once per press of a key: the latch is set here and cleared when the key is up.
bool PressedOnce(int vk, bool& latch) {
    if (!ZAV_GetKeyboardState(vk)) {
        latch = false;
        return false;
    }
    if (latch)
        return false;
    latch = true;
    return true;
}

// Releases the latches of keys that are up, so that a press while the
// modifier was not held does not count as held later.
void ReleaseLatches() {
    // PressedOnce clears a latch only when its own branch runs. If Ctrl and 1 were released in the
    // same frame, save[0] would stay set, and a later Ctrl+1 arriving in one frame would be taken
    // for a key still held.
    snapshot_keys& k = g_snapshot_keys;
    for (int n = 0; n < 9; ++n)
        if (!ZAV_GetKeyboardState(VK_DIGIT_1 + n))
            k.save[n] = k.load[n] = false;
}

bool LoadSlot(int n) {
    // Here n runs from 0 to 8 while the files count from 1, so n = 0 reads slot1.bin into
    // g_mem_slot1. The slot is replaced only once the file has passed its checks.
    ZAV_MemData read = MemLoadFromFile(SnapshotPath(SlotFile(n + 1).c_str()).c_str());
    if (!read.m_used)
        return false;
    *kSlots[n] = std::move(read);
    return QuickLoad(kSlots[n]);
}

}  // namespace

bool MemLoadSave() {
    snapshot_keys& k = g_snapshot_keys;
    ReleaseLatches();
    // Left Ctrl takes precedence when both modifiers are held, so that combination saves and does
    // not load.
    if (ZAV_GetKeyboardState(VK_LEFT_CONTROL)) {
        for (int n = 0; n < 9; ++n) {
            if (!PressedOnce(VK_DIGIT_1 + n, k.save[n]))
                continue;
            QuickSave(kSlots[n]);
            MemSaveToFile(*kSlots[n], SnapshotPath(SlotFile(n + 1).c_str()).c_str());
        }
    } else if (ZAV_GetKeyboardState(VK_LEFT_ALT)) {
        // The first new press ends the call with its result, so one frame loads at most one slot
        // and does not look at F5 or F9. A second digit pressed in that frame is not latched yet
        // and loads in the next one if still held. A failed load keeps its latch, so it is not
        // retried until the key is released.
        for (int n = 0; n < 9; ++n)
            if (PressedOnce(VK_DIGIT_1 + n, k.load[n]))
                return LoadSlot(n);
    }
    // Saving is tested before loading, so F5 and F9 pressed in the same frame store the current
    // moment and then read the quick file back.
    if (PressedOnce(VK_F5_KEY, k.quick_save))
        QuickSave();
    if (PressedOnce(VK_F9_KEY, k.quick_load))
        return QuickLoad();
    return false;
}
