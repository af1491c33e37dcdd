// Engine functions over dMatrix values.
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"

class ZAV_Ms3d_model;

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

// ---- joints of a model ----------------------------------------------------------------

// S.Inverse() * G, with S the joint's rest (skeleton) global frame and G its
// current global frame: carries a point of the model's rest pose, in model
// space, to where the current pose puts it. A joint the model does not have
// gives the identity.
dMatrix ZAV_MatrixGetModelJoint(ZAV_Ms3d_model* model, int joint);

// The joint's current position in model space carried through m (out.w is
// m.m_posit.w). False, out untouched, for a joint the model does not have.
bool ZAV_MatrixGetModelJointPosition(ZAV_Ms3d_model* model, int joint, dMatrix m, dVector& out);

// The same with the joint's stored rest position: its offset from the parent
// joint as the model file holds it.
bool ZAV_MatrixGetModelJointStaticPosition(ZAV_Ms3d_model* model, int joint, dMatrix m, dVector& out);
