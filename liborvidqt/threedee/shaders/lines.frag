#version 150
// Every fragment of a thick line has the line's colour.

in FragmentData {
    vec2 mTexCoord;
} FragmentIn;

uniform vec4 lineColor;

out vec4 fragColor;

void main()
{
    fragColor = lineColor;
}
