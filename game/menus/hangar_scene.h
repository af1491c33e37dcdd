// How one frame of the hangar is drawn: the shadow map and the main view, then
// the rays, the scene, the glow and the screen effects; and the main view's
// matrices, which the hub's hotspot test projects with whether or not the
// frame is drawn.
#pragma once

#include "menus/hangar_rules.h"

// The main view's matrices, read back for the hotspot test.
struct HangarView {
    double modelview[16];
    double projection[16];
    int viewport[4];
};

// The hangar's shadow settings and casters, once per entry.
void SetUpHangarShadows();

// Sets the main view for the eye (viewport, projection and view) and reads
// it back into `view`: no pixel is drawn.
void TakeHangarView(const HangarEye& eye, HangarView& view);

// Passes 1 to 3: the shadow map, the main view and the sun's window position.
void DrawHangarShadow(const HangarEye& eye);

// Passes 4 to 11: the light rays, the scene, the glow of `glowing` (a
// hotspot, or -1), the composition, motion blur and the screen effects. They
// leave a 2D projection (0..W, 0..H) pushed on both matrix stacks for the
// hub's overlay, which pops it before the swap.
void DrawHangarScene(const HangarEye& eye, int glowing);

// The hangar's perspective for a target of the given aspect, and its view.
void SetHangarProjection(float aspect);
void SetHangarView(const HangarEye& eye);

#include "math/dMatrix.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"

// What the hub places and the scene draws (written only by the hub).
extern dMatrix g_heli_matrix;             // the helicopter's place in the hangar
extern t_actor_walker actor_walker;       // the person walking about
extern t_actor_walker actor_walker_mechanic;  // the mechanic at the helicopter's door
extern bool firstopeninghangar;           // the visit's first frame: no motion blur yet
// Each hotspot's live flag this frame, indexed by HangarHotspot.
extern bool g_hotspot_live[HOTSPOT_COUNT];
// The hangar's shadow-caster callback: both walkers, the helicopter, the building's caster.
void RenderHangarModel(int split);
// The helicopter's add-on meshes (up to two), each moved to its place on the
// body; drawn in the current model-view, after the body itself.
void DrawHeliAddOnMeshes();
