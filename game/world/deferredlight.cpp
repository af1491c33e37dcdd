// Deferred point lights. For now their three programs: loaded with the other
// programs at start-up, given their fixed uniforms, and deleted at exit; the
// light passes with their targets come later.
#include <GL/glew.h>

#include "main.h"

unsigned int fx_normal = 0;
unsigned int fx_terrain_normal = 0;
unsigned int fx_deferred_light_point = 0;

namespace {

void SetTerrainNormalUniforms() {
    glUseProgram(fx_terrain_normal);
    glUniform1i(glGetUniformLocation(fx_terrain_normal, "NormalMap"), 0);
    glUniform1i(glGetUniformLocation(fx_terrain_normal, "DirtNMap"), 7);
    glUniform1i(glGetUniformLocation(fx_terrain_normal, "RockNMap"), 8);
    glUniform1f(glGetUniformLocation(fx_terrain_normal, "texscale"), 0.00008f);
    glUniform1f(glGetUniformLocation(fx_terrain_normal, "texturescale"), terrain_tex_scale);
}

void SetNormalUniforms() {
    glUseProgram(fx_normal);
    glUniform1i(glGetUniformLocation(fx_normal, "NormalMap"), 1);
}

bool IsLinked(unsigned int program) {
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void DeleteProgram(unsigned int& program) {
    if (program)
        glDeleteProgram(program);
    program = 0;
}

}  // namespace

void DeferredLightInit() {
    fx_normal = LoadVertexFragmentShader("shader/normal.vert", "shader/normal.frag");
    fx_terrain_normal = LoadVertexFragmentShader("shader/terrainnormal.vert", "shader/terrainnormal.frag");
    fx_deferred_light_point =
        LoadVertexFragmentShader("shader/deferred_light_point.vert", "shader/deferred_light_point.frag");
    // A program that failed to link cannot be made current.
    if (IsLinked(fx_terrain_normal))
        SetTerrainNormalUniforms();
    if (IsLinked(fx_normal))
        SetNormalUniforms();
    glUseProgram(0);
}

void DeferredLightFree() {
    DeleteProgram(fx_normal);
    DeleteProgram(fx_terrain_normal);
    DeleteProgram(fx_deferred_light_point);
}
