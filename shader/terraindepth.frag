#version 130
// The land above the sea's plane, depth only: laid down before the sky and the
// sea, so that they skip the pixels the land will cover. Land below the plane
// shows only through the water, which must still be drawn over the sky there.
// NO_SEA_CUT leaves the cut out, for land that lies wholly above the plane: a
// program that may discard makes a software renderer shade every fragment
// before it writes depth.
in vec3 worldPosition;

void main()
{
#ifndef NO_SEA_CUT
    if (worldPosition.y < 0.0)
        discard;
#endif
    gl_FragColor = vec4(0.0);
}
