// GL utilities of the engine: textures and their creation state, the texture
// manager, swap control, 2D mode, quads, angles, shader loading, whole text
// files, and the view frustum with its projection helpers.
//
// Everything that touches GL runs on the thread that owns the context and acts
// on the current GL state (active texture unit, bindings, matrices).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/zav_image.h"
#include "math/dMatrix.h"
#include "math/dVector.h"

struct ZAV_surface;

// The whole file as a NUL-terminated buffer from malloc (release it with free),
// or null for a null path, a file that cannot be opened, or an empty file.
// mode "rt" reads CR LF as LF; "rb" passes the bytes unchanged.
char* ZAV_TextFileRead(const char* path, const char* mode);

// ==== texture creation ==================================================================
// Every texture the engine makes takes its parameters from one sticky creation
// state. Callers set what they need right before loading and do not restore it.

// Options of ZAV_Enable, ZAV_Disable and ZAV_IsEnable.
#define ZAV_MIPMAP 0x0000      // uncompressed uploads generate mipmaps; DDS uploads send every stored level
#define ZAV_ALPHA 0x0001       // colour key: prepared images get four channels, key pixels alpha 0
#define ZAV_STRETCH 0x0002     // the size limit of ZAV_SetStretch applies
#define ZAV_TEXTURE_2D 0x0003  // the texture manager loads at all

// Render-target kinds of ZAV_CreateTexture.
#define ZAV_RGB 3
#define ZAV_RGBA 4
#define ZAV_DEPTH 5
#define ZAV_DEPTH_STENCIL 6
#define ZAV_RGBA_SSAO 7

extern bool zav_global_mipmap;
extern bool zav_global_alpha;
extern bool zav_global_stretch;
extern bool zav_global_texture_2d;
extern unsigned int zav_global_filter_min;
extern unsigned int zav_global_filter_mag;
extern unsigned int zav_global_wrap;
extern unsigned int zav_global_env;
extern uint8_t zav_global_alpha_r, zav_global_alpha_g, zav_global_alpha_b;
extern int zav_global_stretch_w, zav_global_stretch_h;
extern int zav_global_anisotropy;
extern int zav_global_anisotropy_max;
// DDS blocks are decoded to RGBA bytes on upload (software renderers decode
// them again at every texture fetch, which costs more than the memory saved).
extern bool zav_global_decode_blocks;

void ZAV_Enable(int option);  // options other than 0..3 are ignored
void ZAV_Disable(int option);
bool ZAV_IsEnable(int option);  // false for unknown options
void ZAV_SetFilter(int filter);
void ZAV_SetFilter(int minification, int magnification);
void ZAV_GetFilter(int& minification, int& magnification);
void ZAV_SetWrap(int wrap);
void ZAV_SetEnv(int mode);
void ZAV_SetStretch(int width, int height);  // rounded up to powers of two where used
void ZAV_SetAlphaRGB(uint8_t r, uint8_t g, uint8_t b);
bool ZAV_CmpAlphaRGB(uint8_t r, uint8_t g, uint8_t b);
void ZAV_GetAlphaRGB(uint8_t& r, uint8_t& g, uint8_t& b);
// Reads the largest anisotropy the context offers; false, nothing changed,
// without anisotropic filtering. Until it succeeds only 0 is accepted.
bool ZAV_InitAnisotropy();
// Turns block decoding on for a software renderer (llvmpipe, softpipe,
// swrast), off for any other; says which.
bool ZAV_InitBlockDecoding();
void ZAV_SetAnisotropy(int anisotropy);  // ignored outside 0..ZAV_GetAnisotropyMax()
int ZAV_GetAnisotrophy();
int ZAV_GetAnisotropyMax();

// Uploads unsigned-byte pixels of `format` (GL_RGB or GL_RGBA, also the
// internal format); null pixels allocate storage only. The new texture stays
// bound to GL_TEXTURE_2D on the active unit, as with every creator below.
unsigned int ZAV_GenTexture(int width, int height, int format, void* pixels);
// The same from an uncompressed surface at its own size; 0 for null or DDS surfaces.
unsigned int ZAV_GenTexture(ZAV_surface* s);
// Uploads a DDS surface's blocks: every stored level with ZAV_MIPMAP on, the
// top one otherwise, never past the blocks the surface holds; decoded to RGBA
// while zav_global_decode_blocks is on. 0 for a surface without blocks.
unsigned int ZAV_GenTextureDDS(ZAV_surface* s);
// The upload size of a surface: powers of two, within the size limit while
// ZAV_STRETCH is on. width and height get the surface's own size; the result
// says whether the upload size differs from it (always true under the limit).
bool ZAV_PrepareNewSize(ZAV_surface* s, int& width, int& height, int& new_width, int& new_height);
// Pixels ready for upload at the size of ZAV_PrepareNewSize, from malloc (the
// caller frees them), with their size and GL_RGB or GL_RGBA. The flips change
// the surface itself first. Null for a null, compressed or unusable surface or
// when memory runs out.
unsigned char* ZAV_PrepareImage(ZAV_surface* s, int& new_width, int& new_height, int& format, bool flip_x,
                                bool flip_y);
unsigned char* ZAV_PrepareImage(ZAV_surface* s, int& new_width, int& new_height, int& format);
// A texture of an image file, shared with nobody; 0 when it cannot be read.
unsigned int ZAV_CheckTexture(const char* path, bool flip_x, bool flip_y);
// A picture read ahead, with no GL call, so any thread may decode it: its
// surface (null when absent or refused), the refusal lines its reader wrote
// and, for a DDS picture while block decoding is on, its stored levels
// decoded to RGBA one after another.
struct ZAV_DecodedImage {
    ZAV_SurfacePtr surface;
    std::string failures;
    std::vector<unsigned char> levels;
};
ZAV_DecodedImage ZAV_DecodeImage(const char* path);
// ZAV_CheckTexture of a picture decoded ahead; writes its lines first.
unsigned int ZAV_CheckDecodedTexture(const char* path, ZAV_DecodedImage& decoded);
// The surface's pixels at width x height (resampled when the size differs),
// from malloc; the surface is left as it is. Null for a null or compressed
// surface, sizes below 1, or no memory.
unsigned char* ZAV_CopySurfaceToData(ZAV_surface* s, int width, int height);
// An RGBA texture with the colour of one image and, as alpha, the red channel
// of another of the same size; 0 when either cannot be read or the sizes differ.
unsigned int ZAV_LoadTextureAlpha(const char* color_path, const char* alpha_path);
// The first image blended with the second under a mask (white keeps the
// first, black gives the second); the flips apply to the mask only.
unsigned int ZAV_GenMixedTexture(const char* first_path, const char* second_path, const char* mask_path,
                                 bool flip_x, bool flip_y);
// An empty texture for a frame-buffer attachment, of a ZAV_RGB .. ZAV_RGBA_SSAO
// kind (below ZAV_RGB an RGB texture; above ZAV_RGBA_SSAO a name without storage).
unsigned int ZAV_CreateTexture(int width, int height, int type);
unsigned int ZAV_LoadTextureCubeMap(const char*, const char*);  // not offered: 0
unsigned int ZAV_LoadTextureBumpMap(const char*);              // not offered: 0

// ==== texture manager ===================================================================
// Shares one texture per path (spelled byte for byte as the caller spelled it)
// and deletes it with its last user.

class zav_texture_manager {
public:
    struct t_data {
        std::string name;  // the path as loaded
        unsigned int id;   // the texture; 0 when the file existed but no reader took it
        int refs;          // holders, 1 at the first load
    };

    zav_texture_manager() = default;
    ~zav_texture_manager();  // deletes every texture still held, once each
    zav_texture_manager(const zav_texture_manager&) = delete;
    zav_texture_manager& operator=(const zav_texture_manager&) = delete;

    unsigned int load(const char* path, bool flip_x, bool flip_y);
    // The same with the picture decoded ahead (its lines written as the load
    // would have); left unused when the path is held already.
    unsigned int load(const char* path, ZAV_DecodedImage& decoded);
    bool clone(const char* path);  // one more holder of a loaded path
    bool remove(unsigned int id);  // false when the manager does not hold the name

    std::vector<t_data> textures;  // removal moves the last record into the gap

private:
    template <typename Make>
    unsigned int load(const char* path, Make make);
};

extern zav_texture_manager* ZAV_TextureManager;  // null outside Init .. Free

bool ZAV_InitTextureManager();
void ZAV_FreeTextureManager();
unsigned int ZAV_LoadTexture(const char* path);
unsigned int ZAV_LoadTexture(const char* path, bool flip_x, bool flip_y);
unsigned int ZAV_LoadTexture(const char* path, ZAV_DecodedImage& decoded);
bool ZAV_CloneTexture(const char* path);
// Drops one holder of a managed texture (deleting it with the last), or deletes
// a texture made outside the manager. 0 is ignored.
void ZAV_RemoveTexture(unsigned int id);

// ==== small GL utilities ================================================================

// Swap interval of the window's buffer swap; the display may refuse it (Xvfb does).
void ZAV_SetVSync(int interval);
int ZAV_GetVSync();  // -1 without a context

void ZAV_WireFrame();         // toggles its own flag and sets lines or fill from it
void ZAV_WireFrame(bool on);  // sets lines or fill; the toggle's flag is not changed
// 2D drawing in normalised device coordinates: identity projection and
// modelview without the depth test; End puts the matrices back.
void ZAV_Beg2dMode();
void ZAV_End2dMode();
// Sphere-map texture coordinates for S and T.
void ZAV_BegEnvMode();
void ZAV_EndEnvMode();

// Binds `texture` to `unit` with 2D texturing on there; `unit` stays active.
void ZAV_BindTextureUnit(int unit, unsigned int texture);
// Turns 2D texturing off on each unit (their bindings stay), then makes unit 0 active.
void ZAV_TexturingOff(std::initializer_list<int> units);

// Pushes the model-view matrix and multiplies `frame` in; ZAV_PopFrame undoes it.
void ZAV_PushFrame(const dMatrix& frame);
void ZAV_PopFrame();
// Draws a model in its frame: the model-view places the vertices, and draw
// gets the frame's 16 floats for a program that lights in model space.
template <typename Draw>
void ZAV_DrawInFrame(dMatrix frame, Draw draw) {
    ZAV_PushFrame(frame);
    draw(&frame.m_front.m_x);
    ZAV_PopFrame();
}

// A window position on an axis of `extent` pixels as a GL coordinate: with
// scale 2, x 0..width gives -1..1 and y 0..height gives 1..-1.
float ZAV_GetGlMouseX(int position, int extent, float scale);
float ZAV_GetGlMouseY(int position, int extent, float scale);
// Heading (about Y, from +Z toward +X) and elevation from point 1 to point 2, in degrees.
float ZAV_LookAtX(float x1, float z1, float x2, float z2);
float ZAV_LookAtY(float x1, float y1, float z1, float x2, float y2, float z2);

// Immediate-mode textured quads in the plane z + depth, with the current texture and state.
void ZAV_SimpleFront(float x, float y, float z, float width, float height, float depth, float u, float v);
void ZAV_SimpleFront_Rev(float x, float y, float z, float width, float height, float depth, float u, float v);
// The two leading values are accepted and not used.
void ZAV_CreateQuad(unsigned int, unsigned int, float x, float y, float z, float width, float height, float depth,
                    float u, float v);  // centred on (x, y, z + depth / 2)
void ZAV_CreateQuad_Rev(unsigned int, unsigned int, float x, float y, float z, float width, float height,
                        float depth, float u, float v);
void ZAV_CreateQuadL(unsigned int, unsigned int, float x, float y, float z, float width, float height, float depth,
                     float u, float v);  // (x, y, z) is the corner
void ZAV_CreateQuad(unsigned int, unsigned int, float x, float y, float z, float width, float height, float depth);
void ZAV_CreateQuad2d(unsigned int, unsigned int, float x, float y, float width, float height);  // in 2D mode

// ==== shader programs ===================================================================

// Called after each shader is compiled, with the file it came from, so the
// caller can fetch and show the compile log. A missing source file compiles
// as a source that fails with "#error shader source file missing".
typedef void (*ZAV_ShaderLogCallback)(unsigned int shader, const char* path);
// Called with the program after its shaders are attached and before it is
// linked, so the caller can bind attribute locations.
typedef void (*ZAV_ShaderPreLinkCallback)(unsigned int program);

// Each builds one program from GLSL source files and returns its name; compile
// and link results are the caller's to read. The log callback sees the shaders
// in the order of the path arguments. `defines`, whole "#define" lines, are
// read by every stage as if written under its "#version" line.
unsigned int ZAV_LoadFragmentShader(const char* fragment_path, ZAV_ShaderLogCallback log,
                                    const char* defines = nullptr);
unsigned int ZAV_LoadGeometryShader(const char* geometry_path, ZAV_ShaderLogCallback log);
unsigned int ZAV_LoadFragmentVertexShader(const char* fragment_path, const char* vertex_path,
                                          ZAV_ShaderLogCallback log, const char* defines = nullptr);
unsigned int ZAV_LoadFragmentGeometryVertexShader(const char* fragment_path, const char* geometry_path,
                                                  const char* vertex_path, ZAV_ShaderPreLinkCallback pre_link,
                                                  ZAV_ShaderLogCallback log);
unsigned int ZAV_LoadFragmentTessellationGeometryVertexShader(
    const char* fragment_path, const char* tess_control_path, const char* tess_evaluation_path,
    const char* geometry_path, const char* vertex_path, ZAV_ShaderPreLinkCallback pre_link,
    ZAV_ShaderLogCallback log);

// Packed shader files: a gzip stream with the fragment source, optionally the
// vertex source and then a geometry source with its primitive types.
// The program of a packed file, or 0 when the file cannot be read or is malformed.
unsigned int ZAV_LoadShaderProgram(const char* path, ZAV_ShaderLogCallback log);
// Packs the sources that can be read: the fragment alone, fragment and vertex,
// or all three (an empty path counts as missing). False, writing nothing, when
// the fragment source cannot be read, and when the file cannot be written.
bool ZAV_GenerateShaderFile(const char* fragment_path, const char* vertex_path, const char* geometry_path,
                            const char* out_path, short input_type, short output_type);
bool ZAV_GenerateShaderFile(const char* fragment_path, const char* out_path);
bool ZAV_GenerateShaderFile(const char* fragment_path, const char* vertex_path, const char* out_path);

// What a packed shader file holds, read without GL.
struct ZAV_PackedShader {
    int stages = 0;                  // 1 fragment; 2 and vertex; 3 and geometry
    std::string source[3];           // fragment, vertex, geometry
    short input_type = 0;            // geometry primitive types (third stage only)
    short output_type = 0;
};
// The largest stage a packed file may declare, in characters.
#define ZAV_PACKED_SHADER_MAX_LENGTH (1 << 20)
// False for a file that cannot be opened, a stage count outside 1..3, a length
// outside 1..ZAV_PACKED_SHADER_MAX_LENGTH, or a stream that ends early.
bool ZAV_ReadShaderFile(const char* path, ZAV_PackedShader& out);

// ==== view frustum and projection =======================================================

// The six planes of the view the current GL matrices describe; a plane
// (a, b, c, d) gives a * x + b * y + c * z + d, the distance of a world point,
// positive inside. Planes: 0 right, 1 left, 2 bottom, 3 top, 4 far, 5 near.
class ZAV_Frustum {
public:
    void UpdateFrustum();
    // Faster, but right only for symmetric perspective projections.
    void UpdateFrustumF();
    bool PointInFrustum(dVector point);
    bool SphereInFrustum(dVector centre, float radius);
    // Whether some corner of the box is inside each plane: every box that
    // touches the frustum passes, and some near its edges that do not.
    bool CubeInFrustum(dVector centre, float half_size);
    bool CubeInFrustum(dVector centre, dVector half_extents);
    bool BoxInFrustum(float x1, float y1, float z1, float x2, float y2, float z2);
    // Whether the point lies behind the depth already stored at its pixel of
    // the frame buffer bound for reading; false for a point that falls outside
    // the viewport or behind the eye.
    bool IsOccluded(dVector point);

    float m_Frustum[6][4];
};

// Divides the plane by the length of its normal.
void NormalizePlane(float frustum[6][4], int side);

// A world point in window coordinates, y from the bottom, z the depth 0..1.
void ZAV_WorldToScreen(double x, double y, double z, double* window_x, double* window_y, double* window_z);
// The world point under mouse position (x, y), y from the top, at depth z
// (0 the near plane, 1 the far plane); w is 1.
dVector ZAV_ScreenToWorld(int x, int y, int z);
// Whether the mouse lies within the on-screen radius of the sphere.
bool ZAV_GetWorldToScreenRadius(dVector centre, int mouse_x, int mouse_y, float radius);
