#version 150
// The disc of a point: the fragments within half the point's size of its centre, in the
// cloud's colour.

uniform vec4 diffuseColor;

out vec4 fragColor;

void main()
{
    vec2 offset = gl_PointCoord * 2.0 - 1.0;
    if (dot(offset, offset) > 1.0) {
        discard;
    }
    fragColor = diffuseColor;
}
