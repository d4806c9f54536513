#version 150
// Draws each point as a filled octagon BB_SIZE pixels across, parallel to the screen and at
// the point's depth: one strip of six triangles that zigzags between the two sides of the
// octagon, corner 0, 1, 7, 2, 6, 3, 5, 4.

layout(points) in;
layout(triangle_strip, max_vertices = 8) out;

uniform vec2 BB_SIZE;
uniform vec2 WIN_SCALE;

out vec2 UV;

void main()
{
    vec4 centre = gl_in[0].gl_Position;
    centre /= centre.w;
    vec2 radius = BB_SIZE / WIN_SCALE;
    for (int step = 0; step < 8; ++step) {
        // 0, 1, 7, 2, 6, 3, 5, 4: forward on odd steps, backward on even ones.
        int side = (step + 1) / 2;
        int corner = step % 2 == 1 ? side : (8 - side) % 8;
        float angle = float(corner) * 3.14159 / 4.0;
        gl_Position = vec4(centre.xy + vec2(cos(angle), sin(angle)) * radius, centre.z, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
