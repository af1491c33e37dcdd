// Small geometry helpers: range conversions, distances, the frustum test, boxes.
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

// ==== small geometry helpers (flight/geometry.cpp) =====================================

// nmin + t (nmax - nmin) with t = number limited to 0..1 (not a number gives 0).
float ZAV_ConversionForward(float nmin, float nmax, float number);
// Where number, limited to nmin..nmax, lies in the range, 0..1; nmin equal to
// nmax gives not a number.
float ZAV_ConversionBackward(float nmin, float nmax, float number);
// Distances by assSqrt: over the ground (y ignored) and in space.
float ZAV_GetDist2d(dVector pos1, dVector pos2);
float ZAV_GetDist(dVector pos1, dVector pos2);
// Whether the model's bounding sphere, placed by matrix, reaches into the view
// frustum g_Frustum; a sphere that only touches a plane counts as unseen.
bool isFrustum(ZAV_Ms3d_model* model, dMatrix matrix);
// The eight corners of the box min..max scaled by scale, lower face first
// (0..3 round it), then the upper face with corner 4 above corner 3. Only x, y
// and z of each corner are written.
void ZAV_BuilidVertexBox(dVector* box, dVector min, dVector max, dVector scale);
