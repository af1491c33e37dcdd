// Engine functions over dMatrix values.
#pragma once

#include "dMatrix.h"
#include "dVector.h"

// m.TransformVector(p).
dVector ZAV_MatrixTransformPosition(dMatrix m, dVector p);

// The inverse of (bias * perspective): bias maps -1..1 to 0..1 on every axis,
// perspective is OpenGL's projection of the vertical field of view fov
// (degrees), aspect width / height (height <= 0 counts as 1), and the near and
// far planes. A deferred-lighting pass uses it to turn texture coordinates and
// a depth value back into eye-space positions; divide the result by its w.
dMatrix ZAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear, float zFar);

// The rotation interpolated from m0 (t = 0) to m1 (t = 1) along the shorter
// arc, placed at m0's position (never interpolated; its w becomes 1).
dMatrix ZAV_MatrixSlerp(dMatrix m0, dMatrix m1, float t);
