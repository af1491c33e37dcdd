// Clouds, rain and birds.
#pragma once

#include <vector>

// ==== clouds and rain (world/clouds.cpp) ================================================

#define CLOUDS_MAX 900
#define CLOUD_QUADS_MAX 625
#define RAIN_SHEETS_MAX 20000

struct chmura {
    float x, y, z;     // centre, world units
    float size;        // half-width; the quad is 2 size wide and size high
    bool widac;        // near enough to the view to be drawn
    float tx1, tx2;    // its slice of "gfx/clouds.png"
    float rotx, roty;  // heading and elevation from the camera, degrees
};
extern chmura cloud[CLOUDS_MAX];
extern float cloudsrange;  // how many clouds, from index 0, take part: 180 to 900
extern float cverts[CLOUD_QUADS_MAX * 16], ctexs[CLOUD_QUADS_MAX * 16];
extern int ctv, ctt;  // last float written into each, -1 when empty
extern int cmaxvbo;
extern unsigned int vbo_clvertex, vbo_cltexture;

struct deszcz {
    float x, z;
    bool widac;  // near enough to the camera to be drawn
};
extern deszcz rain[RAIN_SHEETS_MAX];
extern unsigned int vbo_rainvertex, vbo_raintexture;
extern int rainmaxvbo;
extern float ytexpos;  // the rain or snow texture's scroll, 0..1

void GenCloudsData();
void KillCloudsData();
void GenerateClouds();
// Every 0.2 s: how many clouds take part (from skyboxchange, kept within
// 0..900 whatever the mission gave) and which of them are near the view.
void UpdateCloudsRange();
// Drifts the clouds with the wind and builds their quads into cverts and ctexs.
void BuildCloudQuads();
void UpdateClouds();  // BuildCloudQuads; the next DrawClouds uploads what it built
void AddCloud(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2);
void DrawCloudsBeg();
void DrawCloudsEnd();  // counts the quads built and marks them for the next upload
void DrawClouds(float alpha);

// The sheets taking part: raindensity's share of the 20000, kept within 0..20000.
int RainLiveSheets();
void UpdateRainRange();
void CountRain();
// The live sheets near the camera as quads: positions of three floats and
// texture coordinates of two per vertex; returns the sheets written.
int BuildRainSheets(std::vector<float>& position, std::vector<float>& texcoord);
void UpdateRain();  // BuildRainSheets; the next DrawRain uploads what it built
void DrawRain();

// ==== birds (world/birds.cpp) ===========================================================

#define BIRDS_MAX 500

struct birds {
    float x, y, z;  // y stays as scattered
    float dx, dz;   // target on the ground plane
    float kat;      // heading, degrees
    float dokat;    // heading towards the target, 0..360
};
extern birds bird[BIRDS_MAX];
extern float birdsize;     // half-width of a bird quad
extern float machniecie;   // wing-tip height above the body, shared by all birds
extern bool wktora;        // true while the wings move down
extern unsigned int vbo_bvertex, vbo_btexture, vbo_bcolor;
extern int bmaxvbo;
extern int tv, tc;  // last float written into the position and corner streams, -1 before any update
extern float btexcoords[BIRDS_MAX * 8];

void GenBirdsData();
void KillBirdsData();
void AddBirds();
// Flaps the wings, writes every bird's four vertices as it stands (positions
// of four floats, corners of three) and then moves, turns and re-targets it.
void StepBirds(std::vector<float>& position, std::vector<float>& corner);
void UpdateBirds();  // StepBirds; the next RenderBirds uploads what it wrote
void RenderBirds();
