// The add-on airplane's definition and set-up: "plane.ini" read into typed
// commands, the body and the parts built from them, the force controller tuned
// by "plane_phy.ini", and the rebuild and release of it all.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "core/zav_lines.h"
#include "core/zav_string.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/physics.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/log.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// A longer line is dropped whole by ZAV_LoadPlaneData, not cut short.
const int kPlaneLineMax = 254;  // longest line of "plane.ini"

}  // namespace

// ---- the line parser ----------------------------------------------------------------------

namespace {

// What follows a keyword on its line.
enum class Shape {
    Float,         // one float
    Text,          // one text token
    Count,         // one whole number
    PartText,      // part index, text, optional joint name
    PartFloats,    // part index, three floats
    PartWholeTwo,  // part index, whole number, two floats
    PartWholeOne,  // part index, whole number, one float
};

// Ties a keyword's spelling to the command it makes and to the way its arguments are read.
struct KeywordRow {
    const char* name;
    PlaneKeyword keyword;
    Shape shape;
};

// A new keyword needs a row here and a case in FloatField or in Apply; with the row alone the line
// parses, but Apply does nothing with it.
const KeywordRow kKeywords[] = {
    {"#name", PlaneKeyword::Name, Shape::Text},
    {"#speed_max", PlaneKeyword::SpeedMax, Shape::Float},
    {"#maximum_height_beg", PlaneKeyword::MaximumHeightBeg, Shape::Float},
    {"#maximum_height_end", PlaneKeyword::MaximumHeightEnd, Shape::Float},
    {"#air_resistance", PlaneKeyword::AirResistance, Shape::Float},
    {"#manual_brake", PlaneKeyword::ManualBrake, Shape::Float},
    {"#contact_brake", PlaneKeyword::ContactBrake, Shape::Float},
    {"#rudder_angular_up", PlaneKeyword::RudderAngularUp, Shape::Float},
    {"#rudder_angular_right", PlaneKeyword::RudderAngularRight, Shape::Float},
    {"#engine_accelerate", PlaneKeyword::EngineAccelerate, Shape::Float},
    {"#autohover_speed_angular_up", PlaneKeyword::AutohoverSpeedAngularUp, Shape::Float},
    {"#autohover_speed_angular_right", PlaneKeyword::AutohoverSpeedAngularRight, Shape::Float},
    {"#angular_front_multiplier", PlaneKeyword::AngularFrontMultiplier, Shape::Float},
    {"#angular_right_multiplier", PlaneKeyword::AngularRightMultiplier, Shape::Float},
    {"#angular_up_multiplier", PlaneKeyword::AngularUpMultiplier, Shape::Float},
    {"#linear_front_multiplier", PlaneKeyword::LinearFrontMultiplier, Shape::Float},
    {"#mass", PlaneKeyword::Mass, Shape::Float},
    {"#collision", PlaneKeyword::Collision, Shape::Text},
    {"#model", PlaneKeyword::Model, Shape::Text},
    {"#fuel_max", PlaneKeyword::FuelMax, Shape::Float},
    {"#fuel_consumption", PlaneKeyword::FuelConsumption, Shape::Float},
    {"#chemical_max", PlaneKeyword::ChemicalMax, Shape::Float},
    {"#max_part", PlaneKeyword::MaxPart, Shape::Count},
    {"#part_model", PlaneKeyword::PartModel, Shape::PartText},
    {"#part_rot", PlaneKeyword::PartRot, Shape::PartFloats},
    {"#part_pivot", PlaneKeyword::PartPivot, Shape::PartWholeTwo},
    {"#part_control", PlaneKeyword::PartControl, Shape::PartWholeOne},
    {"#part_joint", PlaneKeyword::PartJoint, Shape::PartWholeOne},
};

// The tokens after the keyword; a missing number reads 0, as atof would.
class Args {
public:
    // Keeps only a reference, so the tokens must outlive this object.
    explicit Args(const ZAV_LineTokens& tokens) : tokens_(tokens) {}
    // Argument i is token i + 1, because token 0 is the keyword. In "#part_pivot 2 1 -20 20",
    // Whole(0) is 2, Whole(1) is 1, Float(2) is -20 and Float(3) is 20.
    bool Has(int i) const { return i + 1 < tokens_.count(); }
    const char* Text(int i) const { return Has(i) ? tokens_[i + 1] : ""; }
    float Float(int i) const { return Has(i) ? static_cast<float>(atof(tokens_[i + 1])) : 0.0f; }
    int Whole(int i) const { return Has(i) ? atoi(tokens_[i + 1]) : 0; }

private:
    const ZAV_LineTokens& tokens_;
};

// The match ignores case and covers the whole word. A line whose first token is not in the table
// gives null, and the parser then skips it.
const KeywordRow* FindKeyword(const char* word) {
    for (const KeywordRow& row : kKeywords)
        if (strcasecmp(row.name, word) == 0)
            return &row;
    return nullptr;
}

// Returns false when a required text or a usable count is missing. Missing numbers do not fail a
// line: "#mass" on its own is accepted and sets 0.
bool FillCommand(Shape shape, const Args& args, PlaneCommand& out) {
    switch (shape) {
    case Shape::Float: out.value[0] = args.Float(0); return true;
    case Shape::Text:
        out.text = args.Text(0);
        return args.Has(0);
    case Shape::Count:
        // Capped above but refused below 1, so AllocateParts gets 1 to PLANE_PART_MAX: "#max_part
        // 250" gives 100, while "#max_part 0" or a missing number drops the line.
        out.index = std::min(args.Whole(0), PLANE_PART_MAX);
        return out.index >= 1;
    case Shape::PartText:
        out.index = args.Whole(0);
        out.text = args.Text(1);
        out.joint = args.Text(2);
        // The text is required. The joint name may be missing and is then empty, which
        // LoadPartModel takes as no attachment joint.
        return args.Has(1);
    case Shape::PartFloats:
        out.index = args.Whole(0);
        // Argument 0 was the part index, so the three floats are arguments 1 to 3.
        for (int k = 0; k < 3; ++k)
            out.value[k] = args.Float(k + 1);
        return true;
    case Shape::PartWholeTwo:
        out.index = args.Whole(0);
        out.whole = args.Whole(1);
        out.value[0] = args.Float(2);
        out.value[1] = args.Float(3);
        return true;
    case Shape::PartWholeOne:
        out.index = args.Whole(0);
        out.whole = args.Whole(1);
        out.value[0] = args.Float(2);
        return true;
    }
    return false;
}

}  // namespace

// Turns one line into a typed command without touching the airplane. The result is true only for a
// known keyword with usable arguments; after false, out must not be applied, since it may be
// unchanged or half filled.
bool ZAV_ParsePlaneLine(char* line, int length, PlaneCommand& out) {
    if (!line || length < 2)
        return false;
    const ZAV_LineTokens tokens(line);
    if (tokens.count() < 1)
        return false;
    const KeywordRow* row = FindKeyword(tokens[0]);
    if (!row)
        return false;
    // Clears what an earlier line left in a reused command, because FillCommand writes only the
    // fields of its own shape.
    out = PlaneCommand{};
    out.keyword = row->keyword;
    if (!FillCommand(row->shape, Args(tokens), out))
        return false;
    // The pivot's axis indexes the part's three angles.
    if (out.keyword == PlaneKeyword::PartPivot && (out.whole < 0 || out.whole > 2)) {
        // Refusing the axis here lets Apply store it in m_pivot without a check of its own.
        AddToLog("plane.ini: #part_pivot axis outside 0..2, line skipped:", out.whole);
        return false;
    }
    return true;
}

// ---- the builder ---------------------------------------------------------------------------

namespace {

// A model without vertices counts as not loaded; JoinPart uses this to refuse a body for an empty
// part.
bool HasModel(ZAV_Ms3d_model& model) { return model.GetNumVertices() > 0; }

// The placement's rotation with the position moved by offset along its axes.
dMatrix Offset(const dMatrix& placement, const dVector& offset) {
    dMatrix m = placement;
    // The offset's x runs along front, y along up and z along right, the same convention
    // ZAV_PlanePartMatrix uses to draw a part without a body.
    m.m_posit = placement.m_posit + placement.m_front.Scale(offset.m_x) + placement.m_up.Scale(offset.m_y) +
                placement.m_right.Scale(offset.m_z);
    // Keeps the position a point, whatever the scaled axes added to w.
    m.m_posit.m_w = 1;
    return m;
}

// Unit vector of the hinge axis, with w 0 as a direction: pivot 1 gives (0, 1, 0, 0).
dVector Axis(int pivot) {
    return dVector(pivot == 0 ? 1.0f : 0.0f, pivot == 1 ? 1.0f : 0.0f, pivot == 2 ? 1.0f : 0.0f, 0);
}

// Null for an index outside the allocated parts, and for every index before #max_part was read.
// Part lines placed above #max_part therefore have no effect.
ZAV_PlaneObjectPart* Part(ZAV_PlaneObject* plane, int index) {
    if (!plane->m_part || index < 0 || index >= plane->m_part_max)
        return nullptr;
    return &plane->m_part[index];
}

// A failed load is only logged; the caller carries on with the model as it is.
void LoadModel(ZAV_Ms3d_model& model, const std::string& path) {
    if (!model.Load(path.c_str()))
        AddToLog(("plane.ini: model not loaded: " + path).c_str());
    model.LoadTextures();
}

// The airplane's body. A second #model would leave the first body in the world.
void CreateBody(ZAV_PlaneObject* plane, const std::string& path) {
    if (plane->m_physic) {
        AddToLog("plane.ini: second #model ignored");
        return;
    }
    if (!m_dynamicsWorld)
        return;
    LoadModel(plane->m_model, path);
    // A model that did not load still gets a body: the engine's fallback box.
    plane->m_physic =
        new ZAV_PhysicRigid(m_dynamicsWorld, &plane->m_model, plane->m_mass, plane->m_collision_type,
                            plane->m_start_matrix);
}

// The array owns the part models and holds the pointers to their bodies and hinges, so replacing
// it would lose them. It keeps its first size until ZAV_FreePlaneObject.
void AllocateParts(ZAV_PlaneObject* plane, int count) {
    if (plane->m_part) {
        AddToLog("plane.ini: second #max_part ignored");
        return;
    }
    plane->m_part = new ZAV_PlaneObjectPart[count];
    plane->m_part_max = count;
}

void LoadPartModel(ZAV_PlaneObject* plane, const PlaneCommand& c) {
    ZAV_PlaneObjectPart* part = Part(plane, c.index);
    if (!part)
        return;
    // Load forgets a model already held without releasing it, so a repeated #part_model for the
    // same part has to unload first.
    part->m_model.Unload();
    LoadModel(part->m_model, c.text);
    // The joint is looked up in the airplane's own model, not the part's, so #model must come
    // first. If the joint is not found, the part keeps the position it had, at first the model's
    // origin.
    const int joint = c.joint.empty() ? -1 : plane->m_model.FindJointByName(c.joint.c_str());
    float at[3];
    if (joint >= 0 && plane->m_model.GetJointStaticPosition(joint, at))
        part->m_pos = dVector(at[0], at[1], at[2], 1);
    // Drawing walks from 0 to this number, so gaps count too: models for parts 0 and 4 give 5,
    // with parts 1 to 3 included.
    plane->m_part_num = std::max(plane->m_part_num, c.index + 1);
}

// Finds the body a part hangs on: a negative parent means the airplane itself, and a part cannot
// be its own parent. Null also results when the chosen parent has no body yet.
btRigidBody* ParentBody(ZAV_PlaneObject* plane, int index, int parent) {
    if (parent < 0)
        return plane->m_physic ? plane->m_physic->m_body : nullptr;
    if (parent == index)
        return nullptr;
    // A parent number past the end means the last part: with 4 parts, parent 9 becomes 3.
    const int clamped = std::min(parent, plane->m_part_max - 1);
    ZAV_PhysicRigid* body = plane->m_part[clamped].m_physic;
    return body ? body->m_body : nullptr;
}

// A part with mass gets a body hinged to its parent about its pivot's axis.
void JoinPart(ZAV_PlaneObject* plane, const PlaneCommand& c) {
    ZAV_PlaneObjectPart* part = Part(plane, c.index);
    if (!part || c.whole == c.index)
        return;
    const float mass = c.value[0];
    if (mass <= 0)
        return;
    btRigidBody* parent = ParentBody(plane, c.index, c.whole);
    if (!parent || !HasModel(part->m_model) || part->m_physic) {
        AddToLog("plane.ini: #part_joint without a parent body or a part model, skipped:", c.index);
        return;
    }
    part->m_mass = mass;
    // A part's body is a sphere whatever #collision says, since that setting applies to the
    // airplane's body alone. It starts at the part's attachment point, turned like the airplane.
    part->m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, &part->m_model, mass, ZAV_PHYSIC_SHAPE_SPHERE,
                                         Offset(plane->m_start_matrix, part->m_pos));
    // Done after the body is created, because Bullet gives a body the world's gravity when it is
    // added to the world. Without its own gravity the part does not drag on the hinge with its
    // weight.
    ZAV_PhysicBodySetGravity(part->m_physic->m_body, btVector3(0, 0, 0));
    part->m_joint = ZAV_PhysicJointHinge(parent, part->m_physic->m_body, Axis(part->m_pivot), false);
    // The true turns off collisions between the two linked bodies, which would otherwise push each
    // other apart where they overlap at the hinge.
    m_dynamicsWorld->addConstraint(part->m_joint, true);
}

// Frees the previous name first, so a repeated #name replaces it. The copy includes the
// terminating zero and belongs to the airplane until ZAV_FreePlaneObject.
void SetName(ZAV_PlaneObject* plane, const std::string& name) {
    delete[] plane->m_name;
    plane->m_name = new char[name.size() + 1];
    memcpy(plane->m_name, name.c_str(), name.size() + 1);
}

// Maps the single-float keywords to their fields. Null tells Apply that the keyword needs its
// switch instead.
float* FloatField(ZAV_PlaneObject* p, PlaneKeyword keyword) {
    switch (keyword) {
    case PlaneKeyword::SpeedMax: return &p->m_speed_max;
    case PlaneKeyword::MaximumHeightBeg: return &p->m_maximum_height_beg;
    case PlaneKeyword::MaximumHeightEnd: return &p->m_maximum_height_end;
    case PlaneKeyword::AirResistance: return &p->m_air_resistance;
    case PlaneKeyword::ManualBrake: return &p->m_manual_brake;
    case PlaneKeyword::ContactBrake: return &p->m_contact_brake;
    case PlaneKeyword::RudderAngularUp: return &p->m_rudder_angular_up;
    case PlaneKeyword::RudderAngularRight: return &p->m_rudder_angular_right;
    case PlaneKeyword::EngineAccelerate: return &p->m_engine_accelerate;
    case PlaneKeyword::AutohoverSpeedAngularUp: return &p->m_autohover_speed_angular_up;
    case PlaneKeyword::AutohoverSpeedAngularRight: return &p->m_autohover_speed_angular_right;
    case PlaneKeyword::AngularFrontMultiplier: return &p->m_angular_front_multiplier;
    case PlaneKeyword::AngularRightMultiplier: return &p->m_angular_right_multiplier;
    case PlaneKeyword::AngularUpMultiplier: return &p->m_angular_up_multiplier;
    case PlaneKeyword::LinearFrontMultiplier: return &p->m_linear_front_multiplier;
    case PlaneKeyword::Mass: return &p->m_mass;
    case PlaneKeyword::FuelMax: return &p->m_fuel_max;
    case PlaneKeyword::FuelConsumption: return &p->m_fuel_consumption;
    case PlaneKeyword::ChemicalMax: return &p->m_chemical_max;
    default: return nullptr;
    }
}

// Carries out one command at once, so the order of lines in the file is the order of building.
void Apply(ZAV_PlaneObject* plane, const PlaneCommand& c) {
    if (float* field = FloatField(plane, c.keyword)) {
        *field = c.value[0];
        return;
    }
    // May be null, so the cases that use it test it; LoadPartModel and JoinPart look the part up
    // again themselves. For #max_part the index holds the count, not a part number.
    ZAV_PlaneObjectPart* part = Part(plane, c.index);
    switch (c.keyword) {
    case PlaneKeyword::Name: SetName(plane, c.text); break;
    case PlaneKeyword::Collision: plane->m_collision_type = ZAV_GetCollisionType(c.text.c_str()); break;
    case PlaneKeyword::Model: CreateBody(plane, c.text); break;
    case PlaneKeyword::MaxPart: AllocateParts(plane, c.index); break;
    case PlaneKeyword::PartModel: LoadPartModel(plane, c); break;
    case PlaneKeyword::PartRot:
        if (part)
            std::copy(c.value, c.value + 3, part->m_angle_ryp);
        break;
    case PlaneKeyword::PartPivot:
        if (part) {
            // JoinPart reads this axis once, so a #part_pivot below the part's #part_joint no
            // longer turns the hinge.
            part->m_pivot = c.whole;
            part->m_angle_min = c.value[0];
            part->m_angle_max = c.value[1];
        }
        break;
    case PlaneKeyword::PartControl:
        if (part) {
            part->m_control = c.whole;
            part->m_sensitive = c.value[0];
        }
        break;
    case PlaneKeyword::PartJoint: JoinPart(plane, c); break;
    default: break;
    }
}

// The model's joints the pilot and the chemical tank use.
void FindJoints(ZAV_PlaneObject* plane) {
    ZAV_Ms3d_model& model = plane->m_model;
    plane->m_chemical_joint_index = model.FindJointByComment("#chemical");
    plane->m_door_joint_index[0] = model.FindJointByName("#door0");
    plane->m_door_joint_index[1] = model.FindJointByName("#door1");
    if (plane->m_door_joint_index[0] >= 0) {
        // The boarding radius is the number written in the comment of "#door0"; the comment of
        // "#door1" is not read.
        const char* comment = model.GetJointComment(plane->m_door_joint_index[0]);
        if (comment)
            plane->m_door_rad = static_cast<float>(atof(comment));
    }
}

// Needs the airplane's body. It overwrites the global definition pointer, so an earlier definition
// must have been freed before.
void CreateController(ZAV_PlaneObject* plane, const std::string& folder) {
    // Bullet puts a resting body to sleep, and a sleeping airplane would not answer the
    // controller's forces.
    plane->m_physic->m_body->setActivationState(DISABLE_DEACTIVATION);
    // The definition starts zeroed: a missing file leaves a body the controller does not move.
    g_physic_control_definition_plane = new ZAV_PhysicControlDefinition();
    const std::string path = folder + "plane_phy.ini";
    if (!ZAV_ExistFile(path.c_str()))
        AddToLog("no plane_phy.ini");
    else
        g_physic_control_definition_plane->Load(path.c_str());
    plane->m_control = new ZAV_PhysicControl(plane->m_physic->m_body, g_physic_control_definition_plane);
    plane->m_control->EnableAngularStabilise(false);
}

}  // namespace

// A line that does not parse changes nothing. A working file order is #mass and #collision,
// #model, #max_part, then each part's #part_model, #part_pivot and #part_joint.
void ZAV_AssignPlaneData(char* arg, int q, ZAV_PlaneObject* plane_object) {
    PlaneCommand command;
    if (plane_object && ZAV_ParsePlaneLine(arg, q, command))
        Apply(plane_object, command);
}

// False when the name is null or the file does not exist; otherwise the line reader's own result.
// Skipped lines do not stop the reading.
bool ZAV_LoadPlaneData(const char* name, ZAV_PlaneObject* plane_object) {
    if (!name || !ZAV_ExistFile(name))
        return false;
    return ZAV_ReadDefinitionLines(name, [plane_object](char* line, int q) {
        if (q > kPlaneLineMax) {
            AddToLog("plane.ini: line too long, skipped");
            return;
        }
        ZAV_AssignPlaneData(line, q, plane_object);
    });
}

// Expects an airplane already cleared or freed: m_part is overwritten without a release, and a
// body left in m_physic would make CreateBody ignore the new #model.
void ZAV_InitPlaneObject(ZAV_PlaneObject* plane_object, const char* name, int /*collision_type*/, dMatrix matrix) {
    ZAV_PlaneObject* p = plane_object;
    p->m_part = nullptr;
    p->m_part_max = p->m_part_num = 0;
    p->m_chemical = 0;
    p->m_chemical_index = 0;
    p->m_fire_particle_time = 0;
    p->m_chemical_joint_index = -1;
    // Set before the file is read, because CreateBody and JoinPart place their bodies by it.
    p->m_start_matrix = matrix;

    // The file names are appended directly, so the name must end with its path separator.
    const std::string folder = name ? name : "";
    if (!ZAV_LoadPlaneData((folder + "plane.ini").c_str(), p))
        AddToLog("no plane.ini");
    // The tank starts full, which can be set only once #fuel_max has been read.
    p->m_fuel = p->m_fuel_max;
    // Without a #model line or a physics world there is no body, and so neither a controller nor
    // joints to look up.
    if (p->m_physic) {
        CreateController(p, folder);
        FindJoints(p);
    }
    p->m_crash = false;
}

// The old airplane goes before the index is checked, so an index outside the list, such as -1,
// just removes it.
void AddPhysicPlane(int index) {
    ZAV_FreePlaneObject(&g_plane_object);
    const HELI_DLC_AIRPLANE_DATA& list = g_heli_dlc.airplane_data;
    if (index < 0 || index >= list.list_max || !list.list[index])
        return;
    // The factor turns degrees into radians: a start heading of 90 becomes about 1.571.
    dMatrix placement = dYawMatrix(mapstartr * 0.017453292f);
    // Two units above the land at the map's start point, so the airplane is not created at ground
    // level.
    placement.m_posit = dVector(mapstartx, GetLandHeight(mapstartx, mapstartz) + 2, mapstartz, 1);
    ZAV_InitPlaneObject(&g_plane_object, list.list[index], 0, placement);
}

// The rebuild goes into g_plane_object, so that is the object to pass. AddPhysicPlane frees once
// more, which does no harm because the first call left the pointers null.
void ZAV_ResetPlaneObject(ZAV_PlaneObject* plane_object) {
    ZAV_FreePlaneObject(plane_object);
    AddPhysicPlane(g_heli_dlc.airplane_data.list_num);
    // Follows the rebuild so that the engine state is set on the new airplane. The flight values
    // below need their own reset, since neither the release nor the set-up touches them.
    ZAV_SetEnginePlaneObject(plane_object, false);
    plane_object->m_speed = 0;
    // The throttle too: left open, it would roll the rebuilt airplane off.
    plane_object->m_engine_power = 0;
    plane_object->m_angular_up = 0;
    plane_object->m_angular_right = 0;
    plane_object->m_rotor_accelerate = 0;
    plane_object->m_angular_up_anim = 0;
    plane_object->m_linear_right = 0;
    plane_object->m_autohover = true;
}

// Leaves the pointers null and the part counts 0, so it can be called again and
// ZAV_InitPlaneObject can follow.
void ZAV_FreePlaneObject(ZAV_PlaneObject* plane_object) {
    ZAV_PlaneObject* p = plane_object;
    // Every hinge leaves the world before any body goes: a body's destructor
    // takes its hinges out of the world, and a hinge to an earlier part would
    // otherwise be removed again after that part's body was freed.
    for (int i = 0; i < p->m_part_max && p->m_part; ++i)
        RemoveJoint(p->m_part[i].m_joint);
    // Part bodies go while the array still exists, because deleting the array does not delete the
    // bodies its parts point to.
    for (int i = 0; i < p->m_part_max && p->m_part; ++i) {
        delete p->m_part[i].m_physic;
        p->m_part[i].m_physic = nullptr;
    }
    delete[] p->m_part;  // each part's model unloads with it
    p->m_part = nullptr;
    p->m_part_max = p->m_part_num = 0;

    delete[] p->m_name;
    p->m_name = nullptr;
    // The controller was built on the body and the definition, so it goes before both.
    delete p->m_control;
    p->m_control = nullptr;
    delete p->m_physic;
    p->m_physic = nullptr;
    delete g_physic_control_definition_plane;
    g_physic_control_definition_plane = nullptr;
    // The next Load would forget the model without releasing it.
    p->m_model.Unload();
}

// Sets the pointers to null without freeing anything, so it suits only an airplane that owns
// nothing yet; on a built one the parts, body, controller and definition would be lost. Afterwards
// ZAV_FreePlaneObject can run, since deleting null does nothing.
void ZAV_FirstClearPlaneObject(ZAV_PlaneObject* plane_object) {
    plane_object->m_part = nullptr;
    plane_object->m_physic = nullptr;
    plane_object->m_control = nullptr;
    g_physic_control_definition_plane = nullptr;
}
