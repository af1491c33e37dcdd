// Mission scripts: the records of the running mission and the reader that
// fills them from "data/eng/mapNN/missionM.txt", one keyword line at a time.
//
// Every index a line gives is checked here, against the capacity of the table
// it will index later, so the build, the check and the HUD can trust the
// record. A line that fails a check is skipped whole and logged as
// "script <file>:<line>: <reason>".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav_lines.h"
#include "core/zav_string.h"
#include "flight/actor.h"
#include "flight/building_physics.h"
#include "flight/fire.h"
#include "flight/ships.h"
#include "flight/wind.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/daylight.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/texts.h"
#include "sys_files.h"

game_missions_t g_mission;
game_missions_actor_target_t g_actor_target = {};
bool g_mission_in_progress = false;
bool g_mission_in_progress_zone = false;
bool g_mission_failed = false;
int g_mission_target_index = -1;
char g_mission_text[512] = "";
bool powrotzmisji_falsemenu = false;
float g_default_rain = 0;
float g_default_clouds = 0;
float g_default_timeofday = 179.6f;
float g_default_wind_speed = 0.00005f;

namespace {
// The flight's questions are answered from before the game runs, as the
// missions' fade actions are.
struct MissionFlightAnswers {
    MissionFlightAnswers() { RegisterMissionFlightAnswers(); }
} g_mission_flight_answers;
}  // namespace

namespace {

// A script line holds at most this many characters; a longer one is refused
// rather than cut into a line that could mean something else.
constexpr int kMaxScriptLine = 254;
constexpr int kLastTerrainCell = 499;

// The reader's two cursors. They start over with each script, so a script
// reads the same whatever was read before it.
int g_selected_part = 0;
int g_selected_target = 0;

// Where the line being read comes from, for the log.
std::string g_script_name = "?";
int g_script_line = 0;

void Reject(const std::string& reason) {
    const std::string line = "script " + g_script_name + ":" + std::to_string(g_script_line) + ": " + reason;
    AddToLog(line.c_str());
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Checks value against low..high; logs and returns false outside.
bool Check(int value, int low, int high, const char* what) {
    if (InRange(value, low, high))
        return true;
    Reject(std::string(what) + " " + std::to_string(value) + " outside " + std::to_string(low) + ".." +
           std::to_string(high));
    return false;
}

// The last index of a table of count entries; -1 (no index at all) for a
// count of 0 or below, which a script may give.
int LastIndex(int count) { return count > 0 ? count - 1 : -1; }

// A count read from the script, capped at what a mission could ever use.
int Capped(int count, int cap, const char* what) {
    if (count <= cap)
        return count;
    Reject(std::string(what) + " " + std::to_string(count) + " capped to " + std::to_string(cap));
    return cap;
}

char* CopyText(const char* text) {
    const size_t size = strlen(text) + 1;
    char* copy = new char[size];
    memcpy(copy, text, size);
    return copy;
}

void ReplaceText(char*& field, const char* text) {
    delete[] field;
    field = CopyText(text);
}

void FreeText(char*& field) {
    delete[] field;
    field = nullptr;
}

// The tokens of one line, read as the script's numbers.
class ScriptArgs {
public:
    ScriptArgs(char** tokens, int count) : tokens_(tokens), count_(count) {}
    int Count() const { return count_; }
    // Past the last token reads as an empty one, so a miscounted keyword
    // can never read beyond the list.
    const char* Text(int i) const { return i < count_ ? tokens_[i] : ""; }
    int Int(int i) const { return ZAV_LeadingInteger(Text(i)); }
    float Real(int i) const { return ZAV_LeadingDecimal(Text(i)); }
    bool Flag(int i) const { return Int(i) != 0; }
    // Script seconds as ms; a negative count of seconds is no time at all.
    unsigned int Milliseconds(int i) const {
        const int seconds = Int(i);
        if (seconds <= 0)
            return 0;
        const unsigned long long ms = static_cast<unsigned long long>(seconds) * TIMESEC;
        return ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(ms);
    }
    void Point(int first, float* out) const {
        for (int k = 0; k < 4; ++k)
            out[k] = Real(first + k);
    }
    dVector Vector(int first) const { return dVector(Real(first), Real(first + 1), Real(first + 2), 0); }

private:
    char** tokens_;
    int count_;
};

// ---- person lists, fire cells and parts ---------------------------------------------

void FreeTargetActors(game_missions_part_target_t& target) {
    if (target.m_actor_owned)
        delete[] target.m_actor;
    target.m_actor = nullptr;
    target.m_actor_owned = false;
    target.m_actor_max = 0;
}

void FreePoleFire(game_missions_part_t& part) {
    delete[] part.m_pole_fire;
    part.m_pole_fire = nullptr;
    part.m_pole_fire_max = 0;
}

void FreePart(game_missions_part_t& part) {
    FreeText(part.m_text);
    FreeText(part.m_text_monitor);
    FreeText(part.m_text_console);
    FreeText(part.m_text_fail);
    FreePoleFire(part);
    for (game_missions_part_target_t& target : part.m_target)
        FreeTargetActors(target);
    part.m_target_max = 0;
}

void FreeParts() {
    for (int i = 0; i < g_mission.m_part_max; ++i)
        FreePart(g_mission.m_part[i]);
    delete[] g_mission.m_part;
    g_mission.m_part = nullptr;
    g_mission.m_part_max = 0;
}

// A target with no people and no object, its marker the plain one.
void ClearTargetKeepPoints(game_missions_part_target_t& target) {
    FreeTargetActors(target);
    target.m_index = -1;
    target.m_point_type = 0;
    target.m_actor_target_point[3] = 0;
}

// ---- the keywords -------------------------------------------------------------------

// What a keyword acts on: the mission, the selected part or its selected target.
enum class Scope { Mission, Part, Target };

struct Keyword {
    const char* name;
    Scope scope;
    int arguments;  // tokens after the keyword the line needs
    void (*apply)(const ScriptArgs& args);
};

game_missions_part_t& Part() { return g_mission.m_part[g_selected_part]; }
game_missions_part_target_t& Target() { return Part().m_target[g_selected_target]; }

// -- mission keywords

void MissionTime(const ScriptArgs& a) { g_mission.m_time = a.Milliseconds(1); }
void Reputation(const ScriptArgs& a) { g_mission.m_reputation = a.Int(1); }
void FireTimeStep(const ScriptArgs& a) { g_mission.m_fire_time_step = a.Milliseconds(1); }

// The capped table counts keep a negative count as the scripts give it: every
// slot test against it then fails, as for 0.
void ObjectMax(const ScriptArgs& a) {
    const int n = a.Int(1);
    g_mission.m_object_max = n > MISSION_OBJECT_MAX ? MISSION_OBJECT_MAX : n;
}

void ObjectReplaceMax(const ScriptArgs& a) {
    const int n = a.Int(1);
    g_mission.m_object_replace_max = n > OBJECT_REPLACE_MAX ? OBJECT_REPLACE_MAX : n;
}

void ObjectReplace(const ScriptArgs& a) {
    const int slot = a.Int(1), type = a.Int(3);
    if (!Check(slot, 0, LastIndex(g_mission.m_object_replace_max), "swap") ||
        !Check(type, 0, MAXBUILDMODEL - 1, "model type"))
        return;
    g_mission.m_object_replace[slot].m_index = a.Int(2);
    g_mission.m_object_replace[slot].m_typ = type;
}

void ForcePoleFireMax(const ScriptArgs& a) {
    const int n = a.Int(1);
    g_mission.m_force_pole_fire_max = n > FORCE_POLE_FIRE_MAX ? FORCE_POLE_FIRE_MAX : n;
}

void ForcePoleFire(const ScriptArgs& a) {
    const int slot = a.Int(1), x = a.Int(2), z = a.Int(3);
    if (!Check(slot, 0, LastIndex(g_mission.m_force_pole_fire_max), "forced fire") ||
        !Check(x, 0, kLastTerrainCell, "cell x") || !Check(z, 0, kLastTerrainCell, "cell z"))
        return;
    g_mission.m_force_pole_fire[slot].m_x = x;
    g_mission.m_force_pole_fire[slot].m_z = z;
}

// A ship slot is used by one record only: two records would build two bodies
// in one slot.
bool ShipSlotFree(int record, int index) {
    for (int i = 0; i < MISSION_SHIP_MAX; ++i)
        if (i != record && g_mission.m_ship[i].m_index == index) {
            Reject("ship " + std::to_string(index) + " already used by record " + std::to_string(i));
            return false;
        }
    return true;
}

void ShipCreateLine(const ScriptArgs& a) {
    const int record = a.Int(1), index = a.Int(2);
    if (!Check(record, 0, MISSION_SHIP_MAX - 1, "ship record") || !Check(index, 0, MAXSHIPS - 1, "ship") ||
        !ShipSlotFree(record, index))
        return;
    game_missions_ship_t& ship = g_mission.m_ship[record];
    ship.m_index = index;
    ship.m_posit = a.Vector(3);
    ship.m_rot = a.Real(6);
    ship.m_mass = a.Real(7);
    ship.m_stabiliser_angle = a.Vector(8);
    ship.m_target_up_speed = a.Real(11);
    ship.m_collision = ZAV_GetCollisionType(a.Text(12));
}

void MissionTextEnd(const ScriptArgs& a) {
    snprintf(g_mission_text, sizeof g_mission_text, "%s", a.Text(1));
}

void ObjectCreate(const ScriptArgs& a) {
    const int slot = a.Int(1), type = a.Int(3);
    if (!Check(slot, 0, LastIndex(g_mission.m_object_max), "object") || !Check(type, 0, MAXBUILDMODEL - 1, "model type"))
        return;
    game_missions_object_t& object = g_mission.m_object[slot];
    // The model word is compared with its exact case; another word keeps the table.
    if (strcmp(a.Text(2), "#m_model") == 0)
        object.m_table = 0;
    else if (strcmp(a.Text(2), "#b_model") == 0)
        object.m_table = 1;
    object.m_index = type;
    object.m_posit = a.Vector(4);
    object.m_rot = a.Vector(7);
}

void PartMax(const ScriptArgs& a) {
    const int n = Capped(a.Int(1), MISSION_PART_MAX, "part count");
    if (n < 0)
        return;
    FreeParts();
    g_mission.m_part_num = 0;
    g_mission.m_clock_started = false;
    g_mission.m_part_max = n;
    g_mission.m_part = n > 0 ? new game_missions_part_t[n]() : nullptr;
    for (int i = 0; i < n; ++i)
        ResetMissionPart(&g_mission.m_part[i]);
}

void SetPart(const ScriptArgs& a) {
    g_selected_part = a.Int(1);
    if (InRange(g_selected_part, 0, LastIndex(g_mission.m_part_max)))
        Part().m_rope_type = -1;
}

void Rain(const ScriptArgs& a) { g_mission.m_rain = a.Real(1); }
void Clouds(const ScriptArgs& a) { g_mission.m_clouds = a.Real(1); }
void TimeOfDay(const ScriptArgs& a) { g_mission.m_timeofday = a.Real(1); }
void WindSpeed(const ScriptArgs& a) { g_mission.m_wind_speed = a.Real(1); }

// -- part keywords

void PoleFireMax(const ScriptArgs& a) {
    const int n = Capped(a.Int(1), MISSION_PART_FIRE_MAX, "fire cell count");
    if (n <= 0)
        return;
    FreePoleFire(Part());
    Part().m_pole_fire = new game_missions_part_fire_t[n]();
    Part().m_pole_fire_max = n;
}

void PoleFireAdd(const ScriptArgs& a) {
    game_missions_part_t& part = Part();
    const int slot = a.Int(1), x = a.Int(2), z = a.Int(3);
    if (!Check(slot, 0, LastIndex(part.m_pole_fire_max), "fire cell") || !Check(x, 0, kLastTerrainCell, "cell x") ||
        !Check(z, 0, kLastTerrainCell, "cell z"))
        return;
    part.m_pole_fire[slot].m_x = x;
    part.m_pole_fire[slot].m_z = z;
}

void RemoveRope(const ScriptArgs& a) { Part().m_remove_rope = a.Flag(1); }
void RemoveObject(const ScriptArgs& a) { Part().m_remove_object = a.Flag(1); }

void ObjectUnreplace(const ScriptArgs& a) {
    const int swap = a.Int(1);
    if (Check(swap, -1, OBJECT_REPLACE_MAX - 1, "swap"))
        Part().m_object_unreplace = swap;
}

void TargetActorAction(const ScriptArgs& a) { Part().m_target_actor_action = a.Int(1); }

void ActorOutPartIndex(const ScriptArgs& a) {
    const int part = a.Int(1);
    if (Check(part, -1, LastIndex(g_mission.m_part_max), "part"))
        Part().m_actor_out_part_index = part;
}

void SearchPoint(const ScriptArgs& a) {
    Part().m_search_point = true;
    Part().m_search_point_pos[0] = a.Real(1);
    Part().m_search_point_pos[1] = a.Real(2);
}

void ActorFlown(const ScriptArgs& a) { Part().m_actor = a.Flag(1); }

void ActorHeroIndex(const ScriptArgs& a) {
    const int type = a.Int(1);
    if (Check(type, 0, ACTOR_SOURCE_MAX - 1, "person type"))
        Part().m_actor_hero_index = type;
}

void Type(const ScriptArgs& a) {
    Part().m_type = a.Int(1);
    if (Part().m_type > 2)
        Part().m_rope_type = 1;
}

void Time(const ScriptArgs& a) { Part().m_time = a.Milliseconds(1); }
void PointTime(const ScriptArgs& a) { Part().m_point_time = a.Milliseconds(1); }
void RopeLen(const ScriptArgs& a) { Part().m_rope_len = a.Real(1); }
void TargetOnce(const ScriptArgs& a) { Part().m_target_once = a.Flag(1); }

void TargetCopy(const ScriptArgs& a) {
    const int part = a.Int(1);
    if (Check(part, -1, LastIndex(g_mission.m_part_max), "part"))
        Part().m_target_copy = part;
}

void TargetMax(const ScriptArgs& a) {
    const int n = a.Int(1);
    // 19, not 20: the last target stays free.
    Part().m_target_max = n < 0 ? 0 : (n > MULTITARGET_MAX - 1 ? MULTITARGET_MAX - 1 : n);
    for (game_missions_part_target_t& target : Part().m_target)
        ClearTargetKeepPoints(target);
}

void SetTarget(const ScriptArgs& a) {
    const int last = Part().m_target_max - 1;
    if (last < 0) {
        g_selected_target = -1;
        Reject("the part has no targets to select");
        return;
    }
    const int i = a.Int(1);
    g_selected_target = i < 0 ? 0 : (i > last ? last : i);
}

void Text(const ScriptArgs& a) { ReplaceText(Part().m_text, a.Text(1)); }
void TextMonitor(const ScriptArgs& a) { ReplaceText(Part().m_text_monitor, a.Text(1)); }
void TextConsole(const ScriptArgs& a) { ReplaceText(Part().m_text_console, a.Text(1)); }
void TextFail(const ScriptArgs& a) { ReplaceText(Part().m_text_fail, a.Text(1)); }

// -- target keywords

void TargetActorMax(const ScriptArgs& a) {
    const int n = Capped(a.Int(1), MISSION_TARGET_ACTOR_MAX, "person count");
    if (n <= 0)
        return;
    game_missions_part_target_t& target = Target();
    FreeTargetActors(target);
    target.m_actor = new game_missions_part_target_actor_t[n]();
    target.m_actor_owned = true;
    target.m_actor_max = n;
}

// The person entry a line names, or null (logged) outside the target's list.
game_missions_part_target_actor_t* Entry(const ScriptArgs& a) {
    game_missions_part_target_t& target = Target();
    const int entry = a.Int(1);
    if (!Check(entry, 0, LastIndex(target.m_actor_max), "person entry"))
        return nullptr;
    return &target.m_actor[entry];
}

void TargetActorAssign(const ScriptArgs& a) {
    game_missions_part_target_actor_t* person = Entry(a);
    const int slot = a.Int(2);
    if (!person || !Check(slot, 0, ACTOR_MAX - 1, "people slot"))
        return;
    if (g_mission.m_actor_max < slot + 1)
        g_mission.m_actor_max = slot + 1;
    person->m_index = slot;
    // A person of an unknown type or animation keeps only its slot; with its
    // type still -1 no one places it.
    const int type = a.Int(3), anim = a.Int(4);
    if (!Check(type, 0, ACTOR_SOURCE_MAX - 1, "person type") || !Check(anim, 0, ANIM_MAX - 1, "animation"))
        return;
    person->m_type = type;
    person->m_anim = anim;
    person->m_posit.m_x = a.Real(5);
    person->m_posit.m_y = a.Real(6);
    person->m_posit.m_z = a.Real(7);
    person->m_look_at = a.Flag(8);
    person->m_rescue_type = a.Int(9);
    if (person->m_rescue_type == 1)
        Part().m_rope_type = 0;
}

void TargetActorZombie(const ScriptArgs& a) {
    if (game_missions_part_target_actor_t* person = Entry(a))
        person->m_zombie = a.Flag(2);
}

void TargetActorStopMove(const ScriptArgs& a) {
    if (game_missions_part_target_actor_t* person = Entry(a))
        person->m_stop_move = a.Flag(2);
}

void TargetActorFlareHelp(const ScriptArgs& a) {
    if (game_missions_part_target_actor_t* person = Entry(a))
        person->m_flare_help = a.Flag(2);
}

void TargetPointType(const ScriptArgs& a) { Target().m_point_type = a.Int(1); }

void TargetObjectIndex(const ScriptArgs& a) {
    const int object = a.Int(1);
    if (Check(object, 0, LastIndex(g_mission.m_object_max), "object"))
        Target().m_index = object;
}

void EventExplosion(const ScriptArgs& a) {
    a.Point(1, Target().m_explosion_point);
    Target().m_explosion = true;
}

void TargetPoint(const ScriptArgs& a) { a.Point(1, Target().m_point); }
void ActorTargetPoint(const ScriptArgs& a) { a.Point(1, Target().m_actor_target_point); }

// In the order the keywords are matched; the first match handles the line.
const Keyword kKeywords[] = {
    {"#mission_time", Scope::Mission, 1, MissionTime},
    {"#reputation", Scope::Mission, 1, Reputation},
    {"#fire_time_step", Scope::Mission, 1, FireTimeStep},
    {"#object_max", Scope::Mission, 1, ObjectMax},
    {"#object_replace_max", Scope::Mission, 1, ObjectReplaceMax},
    {"#object_replace", Scope::Mission, 3, ObjectReplace},
    {"#force_pole_fire_max", Scope::Mission, 1, ForcePoleFireMax},
    {"#force_pole_fire", Scope::Mission, 3, ForcePoleFire},
    {"#ship_create", Scope::Mission, 12, ShipCreateLine},
    {"#mission_text_end", Scope::Mission, 1, MissionTextEnd},
    {"#object_create", Scope::Mission, 9, ObjectCreate},
    {"#part_max", Scope::Mission, 1, PartMax},
    {"#set_part", Scope::Mission, 1, SetPart},
    {"#rain", Scope::Mission, 1, Rain},
    {"#clouds", Scope::Mission, 1, Clouds},
    {"#timeofday", Scope::Mission, 1, TimeOfDay},
    {"#wind_speed", Scope::Mission, 1, WindSpeed},

    {"#pole_fire_max", Scope::Part, 1, PoleFireMax},
    {"#pole_fire_add", Scope::Part, 3, PoleFireAdd},
    {"#remove_rope", Scope::Part, 1, RemoveRope},
    {"#remove_object", Scope::Part, 1, RemoveObject},
    {"#object_unreplace", Scope::Part, 1, ObjectUnreplace},
    {"#target_actor_action", Scope::Part, 1, TargetActorAction},
    {"#actor_out_part_index", Scope::Part, 1, ActorOutPartIndex},
    {"#search_point", Scope::Part, 2, SearchPoint},
    {"#actor", Scope::Part, 1, ActorFlown},
    {"#actor_hero_index", Scope::Part, 1, ActorHeroIndex},
    {"#type", Scope::Part, 1, Type},
    {"#time", Scope::Part, 1, Time},
    {"#point_time", Scope::Part, 1, PointTime},
    {"#rope_len", Scope::Part, 1, RopeLen},
    {"#target_once", Scope::Part, 1, TargetOnce},
    {"#target_copy", Scope::Part, 1, TargetCopy},
    {"#target_max", Scope::Part, 1, TargetMax},
    {"#set_target", Scope::Part, 1, SetTarget},
    {"#text", Scope::Part, 1, Text},
    {"#text_monitor", Scope::Part, 1, TextMonitor},
    {"#text_console", Scope::Part, 1, TextConsole},
    {"#text_fail", Scope::Part, 1, TextFail},

    {"#target_actor_max", Scope::Target, 1, TargetActorMax},
    {"#target_actor_assign", Scope::Target, 9, TargetActorAssign},
    {"#target_actor_zombie", Scope::Target, 2, TargetActorZombie},
    {"#target_actor_stop_move", Scope::Target, 2, TargetActorStopMove},
    {"#target_actor_flare_help", Scope::Target, 2, TargetActorFlareHelp},
    {"#target_point_type", Scope::Target, 1, TargetPointType},
    {"#target_object_index", Scope::Target, 1, TargetObjectIndex},
    {"#event_explosion", Scope::Target, 4, EventExplosion},
    {"#target_point", Scope::Target, 4, TargetPoint},
    {"#actor_target_point", Scope::Target, 4, ActorTargetPoint},
};

const Keyword* FindKeyword(const char* word) {
    for (const Keyword& keyword : kKeywords)
        if (strcasecmp(word, keyword.name) == 0)
            return &keyword;
    return nullptr;
}

// Whether the cursors select what the keyword acts on; logs when they do not.
bool Selected(Scope scope, const char* name) {
    if (scope == Scope::Mission)
        return true;
    if (!InRange(g_selected_part, 0, LastIndex(g_mission.m_part_max))) {
        Reject(std::string(name) + " with no part selected");
        return false;
    }
    if (scope == Scope::Target && !InRange(g_selected_target, 0, LastIndex(Part().m_target_max))) {
        Reject(std::string(name) + " with no target selected");
        return false;
    }
    return true;
}

void ApplyLine(const ScriptArgs& args) {
    const Keyword* keyword = FindKeyword(args.Text(0));
    if (!keyword)
        return;
    if (args.Count() - 1 < keyword->arguments) {
        Reject(std::string(keyword->name) + " needs " + std::to_string(keyword->arguments) + " arguments");
        return;
    }
    if (Selected(keyword->scope, keyword->name))
        keyword->apply(args);
}

// Reads a script's lines with their numbers for the log.
void ReadScriptLines(const char* text, int length, const char* name) {
    g_selected_part = 0;
    g_selected_target = 0;
    g_script_name = name ? name : "?";
    g_script_line = 0;
    ZAV_ReadDefinitionLines(text, length, [](char* line, int lineLength) {
        ++g_script_line;
        if (lineLength > kMaxScriptLine) {
            Reject("line longer than " + std::to_string(kMaxScriptLine) + " characters");
            return;
        }
        ZAV_MissionPrepareArg(line, lineLength);
    });
    g_script_name = "?";
    g_script_line = 0;
}

// Steps 1 and 2 of a preparation: the mission-wide state and the world's
// weather go back to their defaults.
void ResetMissionWide() {
    g_mission.m_fire_time_step = 0;
    g_terrain_fire_time_step = g_terrain_fire_default_time_step;
    g_mission.m_object_replace_max = 0;
    g_mission.m_force_pole_fire_max = 0;
    g_mission.m_actor_max = 0;
    PoleFireClear();
    g_mission.m_rain = g_mission.m_clouds = g_mission.m_timeofday = g_mission.m_wind_speed = -1;
    raindensity = g_default_rain;
    skyboxchange = g_default_clouds;
    possx = g_default_timeofday;
    wind.strength = g_default_wind_speed;
}

}  // namespace

bool ZAV_MissionPrepare(const char* path) {
    ResetMissionWide();
    std::vector<unsigned char> bytes;
    // The callers keep the mission they have when a script is missing.
    if (!path || Sys_ReadWholeFile(path, bytes, "r") != Sys_ReadResult::Ok)
        return false;
    ZAV_MissionPartFree();
    ReadScriptLines(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), path);
    ZAV_RandomDay();
    return true;
}

bool ZAV_MissionPrepareText(const char* text, int length, const char* name) {
    if (!text)
        return false;
    ResetMissionWide();
    ZAV_MissionPartFree();
    ReadScriptLines(text, length, name);
    ZAV_RandomDay();
    return true;
}

bool ZAV_MissionPrepareArg(char* line, int length) {
    if (!line)
        return false;
    if (length < 2)
        return true;
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(line, tokens);
    if (count > 0)
        ApplyLine(ScriptArgs(tokens, count));
    ZAV_FreeArgLine(tokens, count);
    return true;
}

void ResetMissionPart(game_missions_part_t* part) {
    if (!part)
        return;
    part->m_text = part->m_text_monitor = part->m_text_console = part->m_text_fail = nullptr;
    part->m_pole_fire = nullptr;
    part->m_pole_fire_max = 0;
    part->m_actor = false;
    part->m_type = 0;
    part->m_time = 0;
    part->m_point_time = 0;
    part->m_target_once = false;
    part->m_target_max = 0;
    part->m_target_copy = -1;
    part->m_target_actor_action = 0;
    part->m_rope_len = 9.0f;
    part->m_actor_hero_index = 0;
    part->m_actor_out_part_index = -1;
    part->m_remove_rope = false;
    part->m_remove_object = false;
    part->m_object_unreplace = -1;
    part->m_actor_in_heli_num = 0;
    part->m_search_point = false;
    for (game_missions_part_target_t& target : part->m_target) {
        target = game_missions_part_target_t{};
        target.m_index = -1;
    }
}

void ZAV_MissionPartFree() {
    FreeParts();
    MissionRemoveObjects();
    g_mission.m_object_max = 0;
    g_mission.m_built = false;
    for (int i = 0; i < g_mission.m_object_replace_max; ++i)
        if (g_mission.m_object_replace[i].m_store)
            ObjectUnReplace(&g_mission.m_object_replace[i]);
    g_mission.m_object_replace_max = 0;
    ShipDelete();
    g_ships_num = 0;
    for (game_missions_ship_t& ship : g_mission.m_ship)
        ship.m_index = -1;
    g_mission_in_progress = false;
    g_mission_in_progress_zone = false;
    for (ZAV_Actor& actor : g_actor) {
        actor.m_used = false;
        actor.m_show = false;
        actor.m_zombie = false;
        actor.m_move = 0;
    }
}

game_missions_part_t* MissionCurrentPart() {
    if (!g_mission.m_part || g_mission.m_part_num < 0 || g_mission.m_part_num >= g_mission.m_part_max)
        return nullptr;
    return &g_mission.m_part[g_mission.m_part_num];
}
