// The model system: MS3D models with their records, the module's switches,
// material keyword files and geometry queries.
//
// Memory: a model owns every array and string its fields point to. Records,
// key arrays and strings come from the C heap (calloc/malloc) and go back with
// free, so a text the engine hands out (ZAV_TextFileRead, GetFilePath) can be
// adopted as it is. The LOD and element blocks and m_jointsMatrix are C++
// objects (new[] / delete[]).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// OpenGL's name type, declared as GL declares it, so this header does not
// depend on the order in which the GL headers are included.
typedef unsigned int GLuint;

class dMatrix;
class dVector;
class ZAV_Ms3d_joint_animation;
class ZAV_Ms3d_model;
struct ms3d_group_t;
struct ZAV_Ms3d_skin_layout;

// ---- limits and flags of the file format ------------------------------------
// The counts in a file are 16-bit; these are the format's nominal limits.
enum {
    MAX_VERTICES = 65534,
    MAX_TRIANGLES = 65534,
    MAX_GROUPS = 255,
    MAX_MATERIALS = 128,
    MAX_JOINTS = 128,
    NAME_LEN = 32,
    MAX_TEXTURE_FILENAME_SIZE = 128,
};

// Editor flags of vertices and triangles: carried, never tested.
enum {
    SELECTED = 1,
    HIDDEN = 2,
    SELECTED2 = 4,
    DIRTY = 8,
    ISKEY = 16,
    NEWLYCREATED = 32,
    MARKED = 64,
};

// Material mode bits of the file.
enum {
    SPHEREMAP = 0x80,
    HASALPHA = 0x40,
    COMBINEALPHA = 0x20,
};

enum {
    TRANSPARENCY_MODE_SIMPLE = 0,
    TRANSPARENCY_MODE_DEPTHSORTEDTRIANGLES = 1,
    TRANSPARENCY_MODE_ALPHAREF = 2,
};

// A group of the draw layout holds at most this many triangles: three corners
// each must fit the 16-bit corner count and index.
#define ZAV_MS3D_MAX_GROUP_TRIANGLES 21845

#define ZAV_MS3D_RENDER_TYPE_NONE 0
#define ZAV_MS3D_RENDER_TYPE_NORMAL 1
#define ZAV_MS3D_RENDER_TYPE_WIREFRAME 2

#define ZAV_MS3D_RENDER_MODE_NORMAL 0
#define ZAV_MS3D_RENDER_MODE_BLEND 1
#define ZAV_MS3D_RENDER_MODE_DEPTHMASK 2

#define ZAV_MS3D_ANIMATION_DIRECT_FORWARD 0
#define ZAV_MS3D_ANIMATION_DIRECT_BACKWARD 1
#define ZAV_MS3D_ANIMATION_DIRECT_PINGPONG 2
#define ZAV_MS3D_ANIMATION_REALTIME 15.0f

// Material flags set by the material keywords.
#define ZAV_MS3D_MAT_ENV 1
#define ZAV_MS3D_MAT_MASK 2
#define ZAV_MS3D_MAT_CULL 4
#define ZAV_MS3D_MAT_LIGHT 8
#define ZAV_MS3D_MAT_NO_SHADOW 16
#define ZAV_MS3D_MAT_FORCE_ALPHA 32

// Result bits of ZAV_Ms3d_CreateMatrialFlag: which texture-unit keywords were met.
#define ZAV_MS3D_TEXTURE_GLOW 1
#define ZAV_MS3D_TEXTURE_SPECULAR 2
#define ZAV_MS3D_TEXTURE_NORMAL 4
#define ZAV_MS3D_TEXTURE_HEIGHT 8

// Texturing types per texture unit.
#define ZAV_MS3D_TXT_TYPE_REPLACE 0
#define ZAV_MS3D_TXT_TYPE_MODULATE 1
#define ZAV_MS3D_TXT_TYPE_DECAL 2
#define ZAV_MS3D_TXT_TYPE_BLEND 3
#define ZAV_MS3D_TXT_TYPE_ADD 4
#define ZAV_MS3D_TXT_TYPE_COMBINE 5

// Group marks from the group comment.
#define ZAV_MS3D_MSH_CF 1
#define ZAV_MS3D_MSH_NO_SHADOW 2

// ---- records ------------------------------------------------------------------

struct float2_t {
    float x, y;
};
struct float3_t {
    float x, y, z;
};
struct float4_t {
    float x, y, z, w;
};

// Hook run around the draw of one group (binds the caller's GLSL program).
typedef void (*ms3d_program_fn)(ms3d_group_t* group);

struct ms3d_vertex_t {
    uint8_t flags;
    float position[3];   // rest position in model space
    int8_t boneId;       // main joint, -1 none
    uint8_t refCount;
    int8_t boneIds[3];   // further joints, -1 none
    uint8_t weights[3];  // percent: of boneId, boneIds[0], boneIds[1]; boneIds[2] takes the rest
    uint32_t extra;
};

struct ms3d_triangle_t {
    uint16_t flags;
    uint16_t vertexIndices[3];
    float vertexNormals[3][3];
    float s[3], t[3];
    float s1[3], t1[3];  // second UV set, only when the model has m_hasTexCoord1
    uint8_t smoothingGroup;
    uint8_t groupIndex;
    uint8_t facesLight;
    int32_t neighbours[3];  // triangle across edge k, -1 none
    float plane[4];
};

struct ms3d_key_t {
    float time;      // in frames
    float value[3];  // Euler angles in radians, or a translation
};

struct ms3d_key_tangent_t {
    float inTangent[3];
    float outTangent[3];
};

struct ms3d_JointKeyFrame_t {
    ms3d_key_tangent_t* tangents;  // one per position key
    ms3d_key_t* rotationKeys;
    ms3d_key_t* positionKeys;
    uint16_t numRotationKeys;
    uint16_t numPositionKeys;
};

struct ms3d_joint_t {
    uint8_t flags;
    char* name;        // 32-byte block
    char* parentName;  // 32-byte block, empty for a root
    float rotation[3];
    float position[3];
    float currentRotation[3];
    float currentPosition[3];
    ms3d_JointKeyFrame_t* keys;  // owned only while the model's m_ownKeyFrames is set
    float color[3];
    int32_t parent;  // -1 for a root
    float matrixLocalSkeleton[3][4];
    float matrixGlobalSkeleton[3][4];
    float matrixLocal[3][4];
    float matrixGlobal[3][4];
    char* comment;
};

struct ms3d_shadow_face_t {
    uint16_t vertexIndices[3];
    float normals[3][3];
};

struct ms3d_shader_t {
    float float0;
    float float1;
    ms3d_program_fn program_beg;
    ms3d_program_fn program_end;
};

struct ms3d_vbo_t {
    GLuint normals, vertices, texcoords0, texcoords1, tangents, index, boneid, weight;
};

struct ms3d_material_t;

struct ms3d_group_t {
    char* name;  // 32-byte block
    uint8_t flags;
    uint16_t* index;
    uint16_t* triangleIndices;
    uint16_t numTriangleIndices;
    int32_t materialIndex;  // -1 none
    ZAV_Ms3d_model* model;
    float3_t* vertex;
    float3_t* normal;
    float3_t* tangents;
    float2_t* texcoord0;
    float2_t* texcoord1;
    ms3d_material_t* material;  // into the model's materials, null when materialIndex is out of range
    uint16_t numVertex;         // corner count, three per triangle
    ms3d_vbo_t vbo;
    bool render;
    int32_t zav_flags;  // ZAV_MS3D_MSH_ marks
    char* comment;
};

struct ms3d_material_t {
    char* name;  // 32-byte block
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    float transparency;
    char force_alpha[3];  // colour key of "#ForceAlpha"
    uint8_t mode;         // 0 plain, 1 sphere map, 2 cube map
    uint8_t id;
    uint32_t flags;  // ZAV_MS3D_MAT_ flags
    char* tex;
    char* texAlphaMap;
    char* texLightMap;
    char* texSpecularMap;
    char* texGlowMap;
    char* texNormalMap;
    char* texHeightMap;
    GLuint texID, texAlphaMapID, texLightMapID, texSpecularMapID, texGlowMapID, texNormalMapID, texHeightMapID,
        texCubeMapID;
    bool texRemovable, texAlphaMapRemovable, texLightMapRemovable, texSpecularMapRemovable, texGlowMapRemovable,
        texNormalMapRemovable, texHeightMapRemovable, texCubeMapRemovable;
    ms3d_shader_t shader;
    int16_t bumpMode;
    bool blend;
    int16_t sFactor;
    int16_t dFactor;
    float alphaRef;
    float cubemapScale;
    int16_t texType[3];  // ZAV_MS3D_TXT_TYPE_ per texture unit
    int16_t texCoord[3];
    float texForce[3];
    char* comment;  // the material's keyword text
};

// ---- the model ----------------------------------------------------------------

class ZAV_Ms3d_model {
public:
    ZAV_Ms3d_model();
    virtual ~ZAV_Ms3d_model();
    // A model owns raw arrays; a copy would release them twice. Clone makes copies.
    ZAV_Ms3d_model(const ZAV_Ms3d_model&) = delete;
    ZAV_Ms3d_model& operator=(const ZAV_Ms3d_model&) = delete;

    // ---- lifetime -------------------------------------------------------------
    void Clear();  // forgets without releasing
    void Unload();
    void BaseUnload();
    void DeleteJointKeyFrame();
    void DeleteJoints();
    void DeleteGroups();
    void DeleteMaterials();

    bool InitLods(int n);
    int GetNumLods();
    ZAV_Ms3d_model* GetLod(int i);
    void DeleteLods();
    bool InitElements(int n);
    int GetNumElements();
    ZAV_Ms3d_model* GetElement(int i);
    void DeleteElements();

    // Links never own the linked models: their owners unload them.
    bool InitLinks(int n);
    int GetNumLinks();
    bool Link(int slot, const char* jointName, ZAV_Ms3d_model* model);
    bool Link(int slot, int joint, ZAV_Ms3d_model* model);
    bool UnLink(int slot);
    int GetLinkJointNum(int slot);
    ZAV_Ms3d_model* GetLink(int slot);
    void DeleteLinks();

    // ---- files ----------------------------------------------------------------
    // False when there is no file at path (model untouched) or the file is
    // refused (model empty afterwards, one line with the path and the reason
    // on standard error).
    bool BaseLoad(const char* path);
    // BaseLoad's result; LOD siblings, when the module loads them, are counted by GetNumLods.
    bool Load(const char* path);
    bool Save(const char* path);
    // Points each group at the material its index names (null when out of range).
    void LinkGroupMaterials();
    // Writes this model's keyframes as a joint animation file; a joint without
    // keyframes is stored with none.
    bool SaveAnimation(const char* path);
    // The engine's own model file, G3d: the model as it is in memory, gzip
    // compressed. Import needs an empty model; it reads no material files and
    // builds no shadow data. False when the file cannot be opened (model
    // untouched), or is no G3d file or damaged (model empty, one line with the
    // path and the reason on standard error).
    bool Export_G3d(const char* path);
    bool Import_G3d(const char* path);
    // Where the stencil-shadow data of this model is cached: beside the model file.
    std::string GetShadowCachePath() const;

    // ---- material keywords ----------------------------------------------------
    bool IsArgumentByComment(const char* key, const char* value);
    // Applies each material's file "material/<name>.txt" beside the model, or
    // else its comment, as keyword text.
    void ApplyMaterialFiles();

    // ---- shader hooks -----------------------------------------------------------
    void AssignUserShaderProgramBeg(int material, ms3d_program_fn fn);
    void AssignUserShaderProgramEnd(int material, ms3d_program_fn fn);
    void UserShaderProgramBeg(ms3d_group_t* group);
    void UserShaderProgramEnd(ms3d_group_t* group);

    // ---- geometry queries -------------------------------------------------------
    uint16_t GetNumGroups() const { return m_numGroups; }
    uint16_t GetNumTriangles() const { return m_numTriangles; }
    uint16_t GetNumVertices() const { return m_numVertices; }
    uint16_t GetNumMaterials() const { return m_numMaterials; }
    uint16_t GetNumJoints() const { return m_numJoints; }
    ms3d_group_t* GetGroup(int i) { return &m_groups[i]; }
    ms3d_triangle_t* GetTriangle(int i) { return &m_triangles[i]; }
    ms3d_vertex_t* GetVertex(int i) { return &m_vertices[i]; }
    ms3d_material_t* GetMaterial(int i) { return &m_materials[i]; }
    ms3d_joint_t* GetJoint(int i) { return &m_joints[i]; }
    float GetJointSize() const { return m_jointSize; }
    int GetTransparencyMode() const { return m_transparencyMode; }
    float GetAlphaRef() const { return m_alphaRef; }

    // Out of range: 0, and -1 for the material index.
    int GetGroupNumTriangles(int group);
    int GetGroupTriangleIndex(int group, int j);
    int GetTriangleVertexIndex(int triangle, int k);
    int GetGroupMaterialIndex(int group);
    // Out of range: -1, or null for texts.
    int GetGroupNumVertices(int group);
    int GetJointParent(int joint);
    const char* GetGroupName(int group);
    const char* GetMaterialName(int material);
    const char* GetJointName(int joint);
    const char* GetMaterialComment(int material);
    const char* GetJointComment(int joint);
    // Out of range: false, out untouched.
    bool GetVertexPosition(int vertex, float* out);
    bool GetJointPosition(int joint, float* out);
    bool GetJointStaticPosition(int joint, float* out);

    int GetGroupNumTriangles(ms3d_group_t* group);
    int GetGroupTriangleIndex(ms3d_group_t* group, int j);
    int GetTriangleVertexIndex(ms3d_triangle_t* triangle, int k);
    int GetGroupMaterialIndex(ms3d_group_t* group);
    int GetGroupNumVertices(ms3d_group_t* group);
    const char* GetGroupName(ms3d_group_t* group);
    const char* GetMaterialName(ms3d_material_t* material);
    const char* GetJointName(ms3d_joint_t* joint);
    const char* GetMaterialComment(ms3d_material_t* material);
    const char* GetJointComment(ms3d_joint_t* joint);
    void GetVertexPosition(ms3d_vertex_t* vertex, float* out);

    // Index of the first match, or -1.
    int FindGroupByName(const char* text);
    int FindMaterialByName(const char* text);
    int FindJointByName(const char* text);
    int FindGroupByComment(const char* text);
    int FindMaterialByComment(const char* text);
    int FindJointByComment(const char* text);

    int GetJointPositionByName(const char* name, float* out);
    int GetJointPositionByComment(const char* text, float* out);
    int GetJointStaticPositionByName(const char* name, float* out);
    int GetJointStaticPositionByComment(const char* text, float* out);

    // Length of the series format(text, 0), format(text, 1), ... found in joint order.
    int GetJointDataPrefixByName(const char* text, const char* format);
    int GetJointDataPrefixByComment(const char* text, const char* format);

    // ---- copies, geometry edits and vertex queries ----------------------------
    // Makes this empty model an independent copy of a loaded source. The copy
    // shares with the source only its GL textures (taking its own references),
    // keyframes the source borrows, linked models and a pending transition's
    // source; false (and the copy empty) when memory runs out.
    bool Clone(ZAV_Ms3d_model* source);
    // Rest positions corner by corner from a model with the same triangle
    // count, then the draw data rebuilt; nothing for null or another count.
    void ChangeGeometry(ZAV_Ms3d_model* other);
    // A dent: every corner whose vertex lies closer than radius to point moves
    // by direction * ((radius + a - distance) * b), then the draw data is rebuilt.
    void ChangeGeometry(dVector point, dVector direction, float a, float b, float radius);
    // The box's corners: 0-3 the bottom face (min y), 4-7 the top face, 4 above 3,
    // 5 above 2, 6 above 1, 7 above 0.
    void BuilidVertexBox(float out[8][3]);
    // Vertices bound to the first joint of that name: boneId is the joint, or
    // boneIds[k] is the joint with weights[k] above minWeight. 0 for no such joint.
    int GetJointVertexNum(const char* name, signed char minWeight);
    // The joint's index (negative for no such joint); when found and out is not
    // null, the rest positions of the same vertices into out[i][0..2].
    int GetJointVertex(const char* name, signed char minWeight, float** out);

    // ---- data derived at load ---------------------------------------------------
    void ArrayBuffer();
    void FreeArrayBuffer();
    void CalculateTangentAndBinormal(ms3d_triangle_t* triangle, int group, int corner);
    void SetupJoints();
    void SetupTangents();
    void RestartAnimation();
    void FreeTextures();
    void BaseFreeTextures();
    bool LoadShadowDataCache(const char* path);
    bool SaveShadowDataCache(const char* path);
    void GenerateShadowVolume();
    void ArrayShadowBuffer();
    void FreeArrayShadowBuffer();

    // ---- stencil shadow volumes -------------------------------------------------
    // Unit normal of (p0 - p2) x (p1 - p2); zero when that is zero.
    float3_t CalculateNormal(const float* p0, const float* p1, const float* p2);
    // facesLight of every grouped triangle from its stored plane and the light (x, y, z, w).
    void CalcVisiblePlane(float* light);
    // After m_shadowLight (model space) or the pose changed: facesLight, and
    // with the module's shadowVBO the silhouette and cap volumes.
    void UpdateStencilShadowData();
    // The silhouette volume (with its caps when asked) for one stencil pass.
    void RenderShadow(bool caps);
    // The same three for an animated model, from its skinned positions; the
    // update also brings the groups' draw data to the pose.
    void CalcVisiblePlaneAnim(float* light);
    void UpdateAnimationStencilShadowData();
    void RenderShadowAnim(bool caps);
    // The shadow mesh, unextruded, for a vertex program that extrudes it.
    void RenderShadowVolume();

    // ---- animation clock ----------------------------------------------------------
    // Every form restarts the clock and clears the done state.
    void StartAnimation();                                // range 0 .. total frames, frame kept
    void StartAnimation(float frame);                     // from frame to total frames
    void StartAnimation(float beg, float end);            // from beg; beg == end holds one pose
    void StartAnimation(float cur, float beg, float end);
    // The pose at frame; a negative frame shows the rest pose.
    void SetFrame(float frame);
    // Advances by ZAV_MS3D_ANIMATION_REALTIME / fps * dt * speed frames.
    void UpdateAnimation(float dt, float speed);
    // Takes the frame from the millisecond clock: speed / fps frames per millisecond.
    void UpdateAnimation(float speed);
    // With b false: a one-shot animation rests on its last frame. With b true:
    // a looping one is in the first whole frame after a wrap.
    bool GetDoneAnimation(bool b);
    float GetFrame() const { return m_currentFrame; }
    float GetCurrentFrame() const { return m_currentFrame; }
    float GetBegFrame() const { return m_begFrame; }
    float GetEndFrame() const { return m_endFrame; }
    float GetAnimationFps() const { return m_animationFps; }
    int GetTotalFrames() const { return m_totalFrames; }
    int GetLastTimeAnimation() const { return static_cast<int>(m_lastTimeAnimation); }
    void SetLastTimeAnimation(int ms) { m_lastTimeAnimation = static_cast<uint32_t>(ms); }
    void SetLoopAnimation(bool on) { m_loopAnimation = on; }
    bool GetLoopAnimation() const { return m_loopAnimation; }
    void SetDirectAnimation(char direction) { m_directAnimation = static_cast<int8_t>(direction); }
    char GetDirectAnimation() const { return static_cast<char>(m_directAnimation); }
    void SetWeightAnimation(bool on) { m_weightAnimation = on; }
    bool GetWeightAnimation() const { return m_weightAnimation; }
    bool IsAnimation() const { return m_animated; }
    bool IsRagDoll() const { return m_ragDoll; }
    // One step of a running transition, in place of UpdateAnimation's own advance.
    void TransitionStep(float dt, float speed);

    // ---- transitions and shared animations --------------------------------------
    // Plays the source's keyframes (borrowed, not copied) from frame cur in the
    // range beg .. end; a frame argument not above -1 takes its default (0, 0,
    // the source's total frames). Unless immediate, an animated model with
    // transitions first blends from its current pose to the source's key number
    // cur of each joint. False, nothing changed, unless both have the same,
    // non-zero joint count. The source must outlive the models that play it.
    bool SetJointAnimation(ZAV_Ms3d_model* source, bool immediate, float cur, float beg, float end);
    bool SetJointAnimation(ZAV_Ms3d_joint_animation* source, bool immediate, float cur, float beg, float end);
    // Forgets the keyframes (releasing them when they are the model's own); the
    // model must not be advanced again before new ones are installed.
    void ResetJointAnimation();
    // Key k of every joint := the joint's current key pose.
    void SetKeyFrame(int k);
    // Key `key` of every joint := key `sourceKey` of the same joint of the source.
    void CopyKeyFrame(ZAV_Ms3d_model* source, int sourceKey, int key);
    void CopyKeyFrame(ZAV_Ms3d_joint_animation* source, int sourceKey, int key);
    // Key `key` of joint j := entry j of the table's rotation and position keys.
    void CopyKeyFrame(ms3d_JointKeyFrame_t* pose, int key);
    // On a model without joints: model's skeleton with `keys` zeroed keys per joint.
    void InitTransition(ZAV_Ms3d_model* model, int keys);

    // ---- joints and skinning ----------------------------------------------------
    // Adds angles (radians) to the joint's rest rotation in its local rest matrix.
    void SetJointAngle(int joint, float* angles);
    // Poses one joint at frame; its parent must be posed at that frame first.
    void EvaluateJoint(int joint, float frame);
    // Brings the corner arrays (or buffers), or the shader joint matrices, to the current pose.
    void UpdateAnimationData();
    // Skinning through the main joint only.
    void TransformVertexNW(const ms3d_vertex_t* v, float* out) const;
    void TransformNormalNW(const ms3d_vertex_t* v, const float* normal, float* out) const;
    // Skinning through up to four weighted joints.
    void TransformVertex(const ms3d_vertex_t* v, float* out) const;
    void TransformNormal(const ms3d_vertex_t* v, const float* normal, float* out) const;
    void FillJointIndicesAndWeights(const ms3d_vertex_t* v, int* indices, int* weights) const;
    // One joint matrix in OpenGL layout (rotation columns, then the translation);
    // a joint index out of range leaves out, or the joint, untouched.
    void GetJointMatrixGlobal(int joint, float out[4][4]) const;
    void GetJointMatrixLocal(int joint, float out[4][4]) const;
    void GetJointMatrixGlobalSkeleton(int joint, float out[4][4]) const;
    void GetJointMatrixLocalSkeleton(int joint, float out[4][4]) const;
    void SetJointMatrixGlobal(int joint, float in[4][4]);
    void SetJointMatrixLocal(int joint, float in[4][4]);
    // Per joint, the transform from a rest-pose point to its animated position.
    void CalculateJointsMatrix();
    // m_numJoints matrices of 16 floats, or null.
    float* GetJointsMatrix();
    void SetUpdateAnimationMode(bool on) { m_updateAnimationMode = on; }
    bool GetUpdateAnimationMode() const { return m_updateAnimationMode; }

    // ---- drawing ------------------------------------------------------------------
    // The second UV set of every group, when the model has one or force is set.
    void ArrayBufferTexCoord1(bool force);
    // Every group whose material binds, then the linked models under their joints.
    void Render();
    // lod 0 (or less) is the model itself, n its n-th LOD model (clamped to the last).
    void Render(int lod);
    // One group under the caller's material state, with the shader hooks in shader mode.
    void RenderGroup(int group);
    void RenderGroup(int group, int lod);
    // Positions, normals and first UVs only, for depth and shadow passes (buffer objects only).
    void RenderGeometry();
    void RenderGeometryGroup(int group);
    // Immediate mode, skinned on the fly.
    void RenderAnim();
    // Debug views, drawing nothing.
    void RenderNormals(float /*length*/) {}
    void RenderTangents(float /*length*/) {}
    void RenderJoints() {}
    void RenderJointsSkeleton() {}

    // ---- material binding ---------------------------------------------------------
    // False: the group is not drawn. blendWasOn and lightingWasOn: GL_BLEND and
    // GL_LIGHTING as the caller's draw of the whole model found them.
    bool BindMaterial(int material, bool blendWasOn, bool lightingWasOn);
    // The same, leaving culling, lighting and the caller's blending alone.
    bool BindMaterial(int material);
    void BackMaterial(ms3d_material_t* material);
    void SetCubeMap(GLuint texture, int material, float scale);
    // The base texture from the texture manager; a path that gives no texture changes nothing.
    void ReplaceTexture(ms3d_material_t* material, const char* path);
    // The caller's texture, which the caller keeps; texture 0 changes nothing.
    void ReplaceTexture(ms3d_material_t* material, GLuint texture);
    void SetDiffuseAlphaColor(float alpha) { m_diffuseAlphaColor = alpha; }
    float GetDiffuseAlphaColor() const { return m_diffuseAlphaColor; }

    // ---- textures -------------------------------------------------------------------
    // Every material texture from the texture manager, for this model and its
    // LOD models; FreeTextures hands them back.
    void LoadTextures();
    void BaseLoadTextures();
    // The first UV set of every triangle and the first material's texture name,
    // gzip-compressed; nothing when the file cannot be written.
    void SaveLightMapData(const char* path);
    // Reads nothing: always false.
    bool LoadLightMapData(const char* /*path*/) { return false; }

    // ---- fields -----------------------------------------------------------------
    // Every field starts zeroed; the constructor then runs Clear.
    bool m_hasTexCoord1 = false;
    bool m_hasLods = false;
    bool m_useVBO = false;
    bool m_ragDoll = false;
    bool m_animated = false;
    int32_t m_renderType = 0;
    int32_t m_renderMode = 0;
    uint32_t m_lastTimeAnimation = 0;
    float m_begFrame = 0, m_endFrame = 0;
    float m_center[3] = {};
    float m_radius = 0;
    float m_originRadius = 0;
    float m_boxMin[3] = {}, m_boxMax[3] = {};
    float m_diffuseAlphaColor = 0;
    int8_t m_directAnimation = 0;
    bool m_weightAnimation = false;
    bool m_pingPongBackward = false;
    uint8_t m_doneAnimation = 0;
    int32_t m_numLods = 0;
    ZAV_Ms3d_model* m_lods = nullptr;
    int32_t m_numElements = 0;
    ZAV_Ms3d_model* m_elements = nullptr;
    int32_t m_numLinks = 0;
    int32_t* m_linkJoints = nullptr;
    ZAV_Ms3d_model** m_linkModels = nullptr;
    ms3d_vertex_t* m_vertices = nullptr;
    ms3d_triangle_t* m_triangles = nullptr;
    ms3d_group_t* m_groups = nullptr;
    ms3d_material_t* m_materials = nullptr;
    ms3d_joint_t* m_joints = nullptr;
    float m_shadowLight[4] = {};
    ms3d_shadow_face_t* m_shadowFaces = nullptr;
    GLuint m_shadowNormalVBO = 0, m_shadowVertexVBO = 0, m_shadowIndexVBO = 0;
    uint16_t m_numShadowFaces = 0;
    GLuint m_shadowSideVBO = 0, m_shadowCapVBO = 0;
    uint16_t m_numShadowSideVertices = 0, m_numShadowCapVertices = 0;
    uint16_t m_numVertices = 0, m_numTriangles = 0, m_numGroups = 0, m_numMaterials = 0, m_numJoints = 0;
    float m_animationFps = 0;
    float m_currentFrame = 0;
    int32_t m_totalFrames = 0;
    bool m_loopAnimation = false;
    bool m_ownKeyFrames = false;
    float m_jointSize = 0;
    int32_t m_transparencyMode = 0;
    float m_alphaRef = 0;
    char* m_comment = nullptr;
    char* m_fileName = nullptr;
    int32_t m_jointExtraSubVersion = 0, m_modelExtraSubVersion = 0, m_vertexExtraSubVersion = 0,
            m_commentsSubVersion = 0;
    bool m_updateAnimationMode = false;
    bool m_hasJointsMatrix = false;
    dMatrix* m_jointsMatrix = nullptr;
    bool m_transition = false;
    bool m_transitionActive = false;
    float m_transitionCurFrame = 0, m_transitionBegFrame = 0, m_transitionEndFrame = 0;
    ZAV_Ms3d_model* m_transitionModel = nullptr;
    ZAV_Ms3d_joint_animation* m_transitionAnimation = nullptr;

private:
    void UploadGroupBuffers(ms3d_group_t& group);
    bool IsSilhouetteEdge(const ms3d_triangle_t& t, int edge) const;
    template <typename PositionOf>
    void BuildVolumes(PositionOf positionOf);
    template <typename Casts, typename PositionOf>
    void DrawVolumes(bool caps, Casts casts, PositionOf positionOf);
    void DrawVolumeBuffers(bool caps);
    void SkinnedCorner(const ms3d_triangle_t& t, int k, float* out) const;
    void RenderLinks(bool animated);
    // The groups' corner positions and normals skinned to the current pose, on the processor.
    void SkinDrawData();
    // The corner layout the skinning walks, built when missing or when the
    // groups' corner counts no longer match it; clones share their source's.
    const ZAV_Ms3d_skin_layout& CurrentSkinLayout();
    // Takes the source's layout (built now if it has none) when it fits this model.
    void ShareSkinLayout(ZAV_Ms3d_model* source);
    std::shared_ptr<const ZAV_Ms3d_skin_layout> m_skinLayout;
    void BuildRestPose();
    template <typename Source>
    bool InstallAnimation(Source* source, bool immediate, float cur, float beg, float end);
    template <typename Source>
    bool StartBlend(Source* source, int key);
    void SetPendingSource(ZAV_Ms3d_model* source);
    void SetPendingSource(ZAV_Ms3d_joint_animation* source);
    template <typename Source>
    void CopyKeysFrom(Source* source, int sourceKey, int key);
    void BuildShadowData();
    bool FailLoad(const char* path, const char* why);
    // What every reader does once a model's records are in: takes the module's
    // switches and builds the draw arrays and the skeleton.
    void PrepareLoadedModel();
};

// Distance of the x, y and z of two points (w ignored), taken in double precision.
float ZAV_GetDist3d(dVector u, dVector v);

// ---- joint animations -------------------------------------------------------------

// The keyframes of every joint of one skeleton, kept apart from any model and
// stored as a gzip-compressed file. Models play them by borrowing the blocks
// (SetJointAnimation), so an animation must outlive the models that play it.
class ZAV_Ms3d_joint_animation {
public:
    ZAV_Ms3d_joint_animation() = default;
    ~ZAV_Ms3d_joint_animation() { Unload(); }
    ZAV_Ms3d_joint_animation(const ZAV_Ms3d_joint_animation&) = delete;
    ZAV_Ms3d_joint_animation& operator=(const ZAV_Ms3d_joint_animation&) = delete;

    // Replaces what the object holds with the file's animation. False when the
    // file cannot be opened or is damaged (one line with the path and the
    // reason on standard error); the object then keeps what it held.
    bool Load(const char* path);
    bool Save(const char* path);
    void Unload();
    // Position tangents for every block that has none.
    void SetupTangents();

    int GetTotalFrames() const { return m_totalFrames; }
    float GetAnimationFps() const { return m_animationFps; }
    bool GetLoopAnimation() const { return m_loopAnimation; }
    void SetLoopAnimation(bool loop) { m_loopAnimation = loop; }
    int GetNumJoints() const { return m_numJoints; }
    // Joint i's keyframe block; null out of range.
    ms3d_JointKeyFrame_t* GetJoint(int i) { return i >= 0 && i < m_numJoints ? m_keyFrames[i] : nullptr; }

    bool m_loopAnimation = false;
    int32_t m_totalFrames = 0;
    float m_animationFps = 0;
    uint16_t m_numJoints = 0;
    ms3d_JointKeyFrame_t** m_keyFrames = nullptr;  // one block per joint, owned
};

// Builds (or rebuilds) the tangents of a block's position keys: one in/out
// pair per key from its looped neighbours; zero with two keys or fewer. False
// when no memory is left.
bool ZAV_Ms3d_SetupKeyTangents(ms3d_JointKeyFrame_t* keys);
// Releases a keyframe block with its key and tangent arrays.
void ZAV_Ms3d_FreeKeyFrames(ms3d_JointKeyFrame_t* keys);
// The keyframe rate a loaded model keeps for the one its file stores: at
// least 1 (also for a stored value that is not a number), since the
// animation clock divides by it.
float ZAV_Ms3d_LoadedFps(float stored);

// ---- model-relative paths and material keywords ---------------------------------

// The folder of modelPath followed by name, from malloc (release with free);
// null when name is empty.
char* GetFilePath(const char* name, const char* modelPath);
// out = GetFilePath(name, modelPath); out untouched when name is empty.
void PrepareFilePath(char*& out, const char* name, const char* modelPath);
int ZAV_Ms3d_GetTexturingType(const char* name);
int16_t ZAV_Ms3d_GetBlendType(const char* name);
int ZAV_Ms3d_CreateMatrialFlag(ms3d_material_t* material, const char* text, const char* path);
// The settings a material has before its file or keywords set them: both
// first texture units modulate, the third adds, full texture forces, and
// additive alpha blending with an alpha reference of 0.6.
void ZAV_Ms3d_SetMaterialDefaults(ms3d_material_t* material);
void ZAV_Ms3d_CreateGroupFlag(ms3d_group_t* group);

// ---- module state -----------------------------------------------------------------

// The model system's switches. Those marked "at load" reach only models loaded
// afterwards; the others act at every draw.
struct ms3d_data_t {
    bool lod;                  // at load: LOD sibling files are loaded
    bool vbo;                  // at load: geometry in GL buffer objects
    bool shaderMode;           // at draw: shader hooks around each group
    bool envMode;              // at draw
    bool shadow;               // at load and draw: stencil shadow data
    bool shadowCache;          // at load: shadow data through a cache file
    bool shadowVBO;            // at draw
    bool boneIdVBO;            // at load
    bool weightVBO;            // at load
    bool updateAnimationMode;  // at load
    bool transition;           // at load
    float transitionSpeed;
    signed char textured;  // 0 off, 1 full, 2 base texture only, 3 like 1 without the base texture
    bool blend;
    float modelViewMatrix[16];
    float cubeMapMatrix[16];
    ms3d_program_fn programBeg;
    ms3d_program_fn programEnd;
    GLuint refraction;
    GLuint shadowMapPCF;
    bool colorOverride;
    bool colorMultiply;
    float colorValue[4];
};

extern ms3d_data_t g_ms3d_data;
extern int ZAV_Ms3d_PolygonsCounter;

void ZAV_Ms3d_Init(bool useVBO);
void ZAV_Ms3d_Free();

void ZAV_Ms3d_EnableLOD(bool on);
bool ZAV_Ms3d_EnableLOD();
void ZAV_Ms3d_SetShaderMode(bool on);
bool ZAV_Ms3d_GetShaderMode();
void ZAV_Ms3d_SetEnvMode(bool on);
bool ZAV_Ms3d_GetEnvMode();
void ZAV_Ms3d_EnableShadow(bool on);
bool ZAV_Ms3d_EnableShadow();
void ZAV_Ms3d_EnableShadowCache(bool on);
bool ZAV_Ms3d_EnableShadowCache();
void ZAV_Ms3d_EnableShadowVBO(bool on);
bool ZAV_Ms3d_EnableShadowVBO();
void ZAV_Ms3d_EnableBoneIdVBO(bool on);
bool ZAV_Ms3d_EnableBoneIdVBO();
void ZAV_Ms3d_EnableWeightVBO(bool on);
bool ZAV_Ms3d_EnableWeightVBO();
void ZAV_Ms3d_SetUpdateAnimationMode(bool on);
bool ZAV_Ms3d_GetUpdateAnimationMode();
void ZAV_Ms3d_EnableTransition(bool on);
bool ZAV_Ms3d_EnableTransition();
void ZAV_Ms3d_SetTransitionSpeed(float speed);
float ZAV_Ms3d_GetTransitionSpeed();
void ZAV_Ms3d_Textured(char level);
char ZAV_Ms3d_Textured();
void ZAV_Ms3d_EnableBlend(bool on);
bool ZAV_Ms3d_EnableBlend();

// first and second hold 16 floats each, in OpenGL column-major order.
void ZAV_Ms3d_SetModelViewMatrix(float* first, float* second);
void ZAV_Ms3d_SetRefraction(GLuint texture);
void ZAV_Ms3d_SetShadowMapPCF(GLuint texture);
void ZAV_Ms3d_AssignCustomShaderProgramBeg(ms3d_program_fn fn);
void ZAV_Ms3d_AssignCustomShaderProgramEnd(ms3d_program_fn fn);

void ZAV_Ms3d_ForceColor(float* rgba);
void ZAV_Ms3d_MultColor(float* rgba);
void ZAV_Ms3d_FreeColor();

void ZAV_Ms3d_ResetPolygonCounter();
int ZAV_Ms3d_GetPolygonCounter();

float ZAV_Ms3d_dotProduct(float3_t a, float3_t b);
float ZAV_Ms3d_dotProduct(float3_t a, float4_t b);
float3_t ZAV_Ms3d_crossProduct(float3_t a, float4_t b);
