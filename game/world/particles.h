// Particles: fire, smoke, water and sparks.
#pragma once

#include <vector>

class ZAV_Frustum;

// ==== particles (world/flares.cpp) ======================================================

// The one pool of camera-facing particles: fire, smoke, dust, water, spray,
// debris and puffs, each a quad showing one cell of the 4 x 8 atlas
// "gfx/flares/flares.png" (texture slot 44).
#define FLARES_MAX 5000
#define FLARE_TYPES 32       // atlas cells
#define FLARE_SMOKE_QUEUE 200

struct flary {
    int jaka;            // type: the atlas cell, 0..31
    float x, y, z;       // centre, world units
    float size;          // half-width of the quad
    float czas;          // life left; a nominal frame uses 0.5
    float czas_start;    // life at spawn
    float defczas;       // life at spawn, the fade-in's reference
    float rot;           // roll of the quad, handed to the program as is
    bool jest;           // the slot is in use
    float rotx, roty;    // heading and pitch of its own motion, degrees (pitch -90 rises)
    float speed;         // distance per nominal frame
    float sizer;         // growth rate
    float windr;         // how strongly the wind carries it
    float col;           // alpha, written by the simulation
};
extern flary flara[FLARES_MAX];
extern int drawmaxflares[FLARES_MAX];  // the listed flares' slots
extern int ileflar;                    // how many are listed
extern flary flaraadd[FLARE_SMOKE_QUEUE];  // smoke born during one simulation step
extern unsigned int vbo_fvertex, vbo_ftexture, vbo_fcolor;
extern long fmaxvbo;                       // vertices in the buffers
extern float ftexcoords[FLARES_MAX * 16];  // the constant corner stream
extern float txc[FLARE_TYPES], tyc[FLARE_TYPES];  // each type's atlas cell

void GenFlaresData();
void KillFlaresData();
void ResetFlares();
// Spawns one flare in the first free slot; nothing at or below y = 0, with a
// full pool, or for a type outside the atlas.
void AddFlare(int jaki, float xw, float yw, float zw, float size, float czas, float rotx, float roty, float speed,
              float sizer, float windr);
// Lists the live flares; a flare sunk to y = -1 or below is freed here.
void UpdateFlares();
// One frame of the listed flares: growth, motion, wind, fades, ageing, death,
// and smoke from dying fire (at most 199 births a step).
void UpdateMathFlares();
// Four vertices per listed flare: positions (x, y, z, size) and colours
// (atlas u, atlas v, roll, alpha), 16 floats each per flare.
void BuildFlareStreams(std::vector<float>& position, std::vector<float>& colour);
void UpdateFlaresVBO();
// The quads of the position stream (`quads` of them, as BuildFlareStreams
// lays them out) that can reach the view, as runs of consecutive quads: the
// first vertex and the vertex count of each. The order stays the streams',
// and with it the order the particles blend in.
void VisibleFlareRuns(ZAV_Frustum& view, const float* position, int quads, std::vector<int>& firsts,
                      std::vector<int>& counts);
// Draws the buffer's quads in view, in one call; unit 5's texture matrix is
// set for the draw and put back afterwards (it is also the fourth shadow
// split's). With none in view nothing is drawn, and the state is left as a
// draw leaves it.
void DrawFlaresVBO();
// One sprite quad with the texture, colour and program the caller has bound.
void DrawFlare(float x, float y, float z, float size, float rotz);
void DrawFlareWH(float x, float y, float z, float size, float rotz, float w, float h);
