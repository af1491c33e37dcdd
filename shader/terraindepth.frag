#version 130
// The land above the sea's plane, depth only: laid down before the sky and the
// sea, so that they skip the pixels the land will cover. Land below the plane
// shows only through the water, which must still be drawn over the sky there.
in vec3 worldPosition;

void main()
{
    if (worldPosition.y < 0.0)
        discard;
    gl_FragColor = vec4(0.0);
}
