// The GLSL programs of the world and their per-draw binders. For now the
// programs the game shell draws with: the registry that compiles them and
// looks their uniforms up comes with the shader set.
#include <GL/glew.h>

#include "main.h"

unsigned int fx_sky = 0;
unsigned int fx_red = 0;
int g_shader_sky_sbc = -1;
int g_shader_sky_con = -1;

void useSky(float sbc, float con) {
    glUseProgram(fx_sky);
    // Uniforms need a current program; without one there is nothing to set.
    if (!fx_sky)
        return;
    glUniform1f(g_shader_sky_sbc, sbc);
    glUniform1f(g_shader_sky_con, con);
}

void useRed() { glUseProgram(fx_red); }
