#version 130
// Cloud sprites. Vertex (cx, cy, elevation, z), texture (u, +-heading, x, y):
// the corner offset, the elevation seen from the camera (radians), the centre
// split over the last components, and the heading from the camera plus pi
// whose sign marks upper (+) and lower (-) corners. The quad is turned to face
// the camera from these angles.
uniform vec3 sunpos;
uniform float dist_sun_cloud;

out float sunGlow;

void main()
{
    vec3 centre = vec3(gl_MultiTexCoord0.zw, gl_Vertex.w);
    float elevation = gl_Vertex.z;
    float heading = abs(gl_MultiTexCoord0.y);
    // Across the view to the right for a positive offset, so the quads wind
    // clockwise on screen as every sprite of the game does (front faces culled).
    vec3 across = vec3(cos(heading), 0.0, -sin(heading));
    vec3 up = vec3(sin(elevation) * sin(heading), cos(elevation), sin(elevation) * cos(heading));
    vec3 world = centre + across * gl_Vertex.x + up * gl_Vertex.y;
    float signedHeading = gl_MultiTexCoord0.y;
    float upper = signedHeading > 0.0 || (signedHeading == 0.0 && gl_Vertex.y > 0.0) ? 1.0 : 0.0;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.x, upper, 0.0, 1.0);

    vec4 eye = gl_ModelViewMatrix * vec4(world, 1.0);
    vec3 towardSun = normalize(mat3(gl_ModelViewMatrix) * (sunpos + vec3(0.0, 1e-4, 0.0)));
    float facing = dot(normalize(eye.xyz), towardSun);
    sunGlow = smoothstep(1.0 - dist_sun_cloud, 1.0, facing);
    gl_Position = gl_ProjectionMatrix * eye;
}
