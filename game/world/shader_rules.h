// The values the binders give their programs, as plain functions of the frame's
// state. The binders upload what these return and nothing else, so a rule is
// written once and its tests need no GL. "m" is the darkness of the time of day
// (mnoznik, 0 by day up to 0.78 at night), "s" the cloud cover (skyboxchange,
// 0 clear to 1 overcast).
#pragma once

#include "math/dMatrix.h"

// ---- scene ------------------------------------------------------------------------------

// Who the sun shines on: each kind of surface has its own "sunpower" curve.
enum class SunProfile {
    Bright,     // helicopter, rotors, rope, hangar model
    Ship,
    Person,     // people and shore foam: no darkness term
    Building,
    Ground,     // terrain and trees: brighter at night, for the moonlit look
    Grass,
    Particles,
};
float SunPower(SunProfile profile, float m, float s);

// "fogcolors" and "fogcolors2".
struct FogColours {
    float colors;
    float colors2[4];
};
FogColours FogSetA(float s);  // objects: vehicles, people, particles, foam
FogColours FogSetB(float s);  // the ground: terrain, buildings, trees
float FogScale(float raindensity);
// The sky program's blocks (kWithoutCloudySky, kWithoutSunset) whose
// panoramas blend in at no weight for the cover `sbc` and the darkness `con`
// it is given: no cover leaves out the cloudy and overcast ones; full day,
// full night or full cover the sunset.
unsigned int SkyBlocksUnseen(float sbc, float con);
float Modyf(float m);

// "ShadowPower": the frame's shadow strength when shadows are on and the draw
// asks for them (shadow not 0), else 0. The terrain asks with shadow >= 0.01.
float ShadowGate(bool shadowsOn, float shadow, float shadowalpha);
float TerrainShadowGate(bool shadowsOn, float shadow, float shadowalpha);

// "LightPower": how far the helicopter's searchlight reaches on a surface;
// stronger at night. 0 while it is off.
const float kSearchlightWater = 30000;
const float kSearchlightGround = 3000;  // terrain, buildings and people
float SearchlightPower(bool on, float m, float reach);

// Moves the cloud-shadow scroll (windsx, windsy) with the wind for one draw of
// the terrain; nothing while the game is paused.
void DriftCloudShadows(float& windsx, float& windsy, float windRotx, float windStrength, float rt, bool paused);

// Buildings: the second darkness term and the shine.
float BuildingModyf2(float m);
float BuildingSpecularPower(float m, float s);
// Cockpit glass: more reflection under a clear sky.
float CockpitGlassEnv(float s);
// The sea bed the water shows in its shallows when the refraction picture holds
// no ground (the lowest detail draws only the sky there): sand under a little
// water, darker as the day does. Red, green, blue.
struct SeaBed {
    float r, g, b;
};
SeaBed SeaBedColour(float m);
// Clouds: the grey of their body and the light on their tops.
float CloudColour(float m, float s);
float CloudTopLight(float m, float s);
// Rain sheets: how far below the camera they start; never below 0.01.
float RainPosY(float cameraY);
// The sway direction (sin, cos) of trees for the wind heading in degrees.
void TreeWindRot(float windRotx, float out[2]);

// The cascaded-shadow presets of the shadow-quality setting 1 to 4.
struct ShadowPreset {
    int size;     // texels along each layer's edge
    int split;    // splits
    float far;    // how far the shadows reach
    float step;   // split distribution
};
// False (and nothing written) for a set outside 1..4.
bool ShadowQualityPreset(int set, ShadowPreset* out);

// ---- screen -----------------------------------------------------------------------------

// Blur reach in texture units: dis / 512.
float BlurOffset(float dis);
// A pixel of the sun in the small occlusion image as a fraction of its size,
// in whole hundredths (the division truncates).
float SunFraction(int pixel, int size);
// Writes the 3 x 3 corner (i, j <= 2) of the 5 x 5 offset table: pair i * 5 + j
// becomes ((i - 2) * step / width, (j - 2) * step / height). Other pairs are untouched.
void FillOffsetGrid(float offsets[50], float step, int width, int height);
// The offset step of the colour grading.
float DofGridStep(float s);
// The grading's contrast, colour and saturation.
float DofContrast(float efCon, float m);
void DofColour(float efCon, float m, float r, float g, float b, float out[3]);
float DofSaturation(float desat, float hdrBrightness);
// The menu's noise shift from two rand() draws, r1 drawn first.
void MenuNoiseShift(int r1, int r2, float out[2]);
// Motion blur: the matrix to give as "PrevMatrix" (the one remembered) and
// remembers `thisFrame` for the next draw.
dMatrix MotionPrevious(dMatrix& remembered, const dMatrix& thisFrame);
