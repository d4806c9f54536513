#version 150
// Draws each point as a filled octagon BB_SIZE pixels across, parallel to the screen and at
// the point's depth: a strip between a ring of 1 % of the radius and the outer ring.

layout(points) in;
layout(triangle_strip, max_vertices = 18) out;

uniform vec2 BB_SIZE;
uniform vec2 WIN_SCALE;

out vec2 UV;

void main()
{
    vec4 centre = gl_in[0].gl_Position;
    centre /= centre.w;
    vec2 radius = BB_SIZE / WIN_SCALE;
    for (int k = 0; k <= 8; ++k) {
        float angle = float(k) * 3.14159 / 4.0;
        vec2 direction = vec2(cos(angle), sin(angle));
        gl_Position = vec4(centre.xy + direction * radius * 0.01, centre.z, 1.0);
        EmitVertex();
        gl_Position = vec4(centre.xy + direction * radius, centre.z, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
