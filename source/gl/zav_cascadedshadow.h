// Cascaded shadow maps of the sun: the camera's view is cut into up to four
// slices along its direction, each slice gets a cropped orthographic light view,
// and the casters are drawn once per slice into one layer of a depth texture
// array. The owner writes its settings straight into `zav_cascaded_shadow`
// before each generation and reads the far bounds and texture matrices back
// for its shaders.
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"

#define ZAV_CASCADED_SHADOW_MAX_SPLITS 4   // layers of the depth array, largest split count
#define ZAV_CASCADED_SHADOW_NUM_OBJECTS 4  // scene-edge spheres

// One split's slice of the camera volume.
struct zav_cascaded_shadow_frustum {
    float m_neard;        // distance of the near end along the view direction
    float m_fard;         // distance of the far end
    float m_fov;          // vertical field of view, radians
    float m_ratio;        // width to height
    dVector m_point[8];   // corners in world space: 0..3 at the near end, 4..7 at the far end
};

// A dummy object at the edge of the scene that keeps distant casters inside
// the light's depth range.
struct zav_cascaded_shadow_bounding_sphere {
    float m_radius;
    dVector m_center;
};

struct ZAV_CascadedShadow {
    unsigned int m_texture;  // depth texture array of MAX_SPLITS layers, m_size x m_size
    zav_cascaded_shadow_frustum m_frustum[ZAV_CASCADED_SHADOW_MAX_SPLITS];
    zav_cascaded_shadow_bounding_sphere m_bounding_sphere[ZAV_CASCADED_SHADOW_NUM_OBJECTS];
    // Per split, the window-space depth (0..1) of the slice's far end in the
    // camera's projection; 0 for splits not in use.
    float m_far_bound[ZAV_CASCADED_SHADOW_MAX_SPLITS];
    // Per split, crop x orthographic projection x light view, column-major.
    float m_projection_matrix[ZAV_CASCADED_SHADOW_MAX_SPLITS][16];
    float m_bias;         // kept for the owner's shaders; nothing here reads it
    float m_force_max_z;  // above 0: how far, in sphere radii, the scene edge may widen a slice toward the light
    int m_size;           // texels along each layer's edge
    int m_split;          // splits in use; taken as 1..4 whatever is stored
    float m_far;          // far end of the shadowed part of the view
    float m_near;         // near end of the shadowed part of the view
    float m_step;         // split weight: 1 logarithmic split distances, 0 uniform ones
    float m_ratio;        // the camera's width to height
    float m_perspective;  // the camera's vertical field of view, degrees
    unsigned int m_fbo_fb;         // the framebuffer the layers are attached to
    unsigned int m_fbo_rb;         // unused
    unsigned int m_debug_program;  // program of the debug view, set by the owner
    void (*m_render)(int split);   // draws the casters of one split
    void (*m_update)();            // called before m_render for every split
};

extern ZAV_CascadedShadow zav_cascaded_shadow;

// Places the scene-edge spheres at the corners of the map (size_x by size_z, at
// `height`) and creates the framebuffer and the depth array.
void ZAV_CascadedShadowInit(float size_x, float height, float size_z, int texture_size);
void ZAV_CascadedShadowAssignUpdate(void (*update)());
void ZAV_CascadedShadowAssignRender(void (*render)(int split));
// Renders every split's layer. `light` points toward the light; the camera
// matrix's m_posit is the eye, m_right the viewing direction, m_up up and
// m_front sideways. For each split the callbacks run with the framebuffer
// bound, the layer attached and cleared, the viewport on the layer, face
// culling off, polygon offset on, the light view as the modelview (which
// m_render must leave as it found it) and the split's projection.
void ZAV_CascadedShadowGenerateShadowMap(dVector light, dMatrix camera);
// Once the main pass's camera matrices are set: the far bounds, the depth
// array in comparison mode on texture unit 6, on unit 2 the texture matrix
// from the camera's eye space into split 0's shadow-map coordinates, and on
// units 2 + i (i >= 1) the matrix from split 0's coordinates into split i's,
// a scale and an offset per axis.
void ZAV_CascadedShadowUpdateFarBound();
// Every layer side by side along the bottom of the window, `size` pixels each.
void ZAV_CascadedShadowDebugShadowMap(int size);
void ZAV_CascadedShadowInitFBO();
void ZAV_CascadedShadowFreeFBO();
void ZAV_CascadedShadowInitTexure(int size);  // does not delete an earlier texture
void ZAV_CascadedShadowFreeTexure();
void ZAV_CascadedShadowRegenerateTexure(int size);
void ZAV_CascadedShadowResetTexureMatrix();
void ZAV_CascadedShadowUpdateSplitDistance();
void ZAV_CascadedShadowUpdateFrustumPoints(zav_cascaded_shadow_frustum& f, dMatrix camera);
// With the light view as the modelview: sets the projection to the slice's
// cropped light projection and returns the slice's smallest light-space z.
float ZAV_CascadedShadowApplyCropMatrix(zav_cascaded_shadow_frustum& f);
// The inverse of a rigid (rotation and translation) column-major matrix.
void ZAV_CascadedShadowCameraInverse(float* out, float* in);
void overviewCam();  // no effect
