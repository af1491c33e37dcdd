// The game's geometry: fast maths, ranges and distances, the frustum test,
// boxes, and the overlap tests of circles, spheres, boxes and quads.
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"

class ZAV_Ms3d_model;

// ==== geometry helpers (shell/geometry.cpp) ============================================

// Degrees to radians, as every angle of the game converts them.
constexpr float kDegToRad = 0.017453292f;

// Fast approximations, single precision. fast_atan2f answers in -pi..pi within
// about 0.005 radians. The square root and the distances come out up to five
// parts in a million short (an exact 0 for 0), so a point exactly on a circle
// usually tests as inside it.
float fast_atan2f(float y, float x);
float assSqrt(float x);
float CheckDistance(float x1, float z1, float x2, float z2);
float CheckDistance3(float x1, float y1, float z1, float x2, float y2, float z2);
// min when x is below it, else max when x is above that, else x: with min above
// max the result is min.
float clamp(float x, float min, float max);
int clamp(int x, int min, int max);
// a < b on the bit patterns; -0 counts as less than +0.
bool float_less(float a, float b);
float fast_absf(float x);
// The inverse of a rigid column-major transform (a rotation and a translation).
void FastInvert4(const double m[16], double ret[16]);

// Ranges, distances, the view frustum and boxes.

// nmin + t (nmax - nmin) with t = number limited to 0..1 (not a number gives 0).
float ZAV_ConversionForward(float nmin, float nmax, float number);
// Where number, limited to nmin..nmax, lies in the range, 0..1; nmin equal to
// nmax gives not a number.
float ZAV_ConversionBackward(float nmin, float nmax, float number);
// Distances by assSqrt: over the ground (y ignored) and in space.
float ZAV_GetDist2d(dVector pos1, dVector pos2);
float ZAV_GetDist(dVector pos1, dVector pos2);
// The length of v's x, y and z (w ignored), by std::sqrt.
float Length3(const dVector& v);
// Whether the model's bounding sphere, placed by matrix, reaches into the view
// frustum g_Frustum; a sphere that only touches a plane counts as unseen.
bool isFrustum(ZAV_Ms3d_model* model, dMatrix matrix);
// The eight corners of the box min..max scaled by scale, lower face first
// (0..3 round it), then the upper face with corner 4 above corner 3. Only x, y
// and z of each corner are written.
void ZAV_BuilidVertexBox(dVector* box, dVector min, dVector max, dVector scale);

// Circles and spheres: strictly closer than the radius, or than the sum of radii.
bool PointCollisionRadius2d(float px, float py, float cx, float cy, float r);
bool PointCollisionRadius3d(float px, float py, float pz, float cx, float cy, float cz, float r);
bool Radius2dCollisionRadius2d(float x1, float y1, float r1, float x2, float y2, float r2);
bool Radius3dCollisionRadius3d(float x1, float y1, float z1, float r1, float x2, float y2, float z2, float r2);
// An elastic bounce of two spheres of masses m1 and m2: the velocities' parts
// along the line of centres are exchanged, the tangential parts stay.
void Radius3dReaction(float x1, float y1, float z1, float& vx1, float& vy1, float& vz1, float m1, float x2, float y2,
                      float z2, float& vx2, float& vy2, float& vz2, float m2);

// Axis-aligned boxes of width w, height h (and length l) centred on the target,
// edges excluded.
bool PointCollisionQuad2d(float px, float py, float tx, float ty, float w, float h);
bool PointCollisionQuad3d(float px, float py, float pz, float tx, float ty, float tz, float w, float h, float l);

// Whether (px, py) and the reference (x3, y3) lie on the same side of the line
// through (x1, y1) and (x2, y2); a point on the line counts for both sides.
bool CPCQ2d(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
// Inside a convex quad whose corners are given in order around it, edges included.
bool MousePointCollisionQuad2d(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4);

// Rotated rectangles around (x, y), turned by a degrees: w to both sides, h1
// forward and h2 backward; edges included.
bool PointCollisionQuad2d(float px, float py, float x, float y, float w, float h1, float h2, float a);
bool PointCollisionQuad2d(float px, float py, float x, float y, float w, float h, float a);
bool PointCollisionQuad2dv(float px, float py, float x, float y, float w, float h1, float a);
// Two rectangles touch when a corner or the centre of one lies in the other;
// two that cross like a plus sign are missed.
bool Quad2dCollisionQuad2d(float sx, float sy, float sw, float sh1, float sh2, float sa, float tx, float ty, float tw,
                           float th1, float th2, float ta);
bool Quad2dCollisionQuad2d(float sx, float sy, float sw, float sh, float sa, float tx, float ty, float tw, float th,
                           float ta);
bool Quad2dCollisionQuad2dv(float sx, float sy, float sw, float sh1, float sa, float tx, float ty, float tw, float th1,
                            float ta);
