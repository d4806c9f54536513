#version 150
// Every fragment of a billboard has its cloud's colour.

uniform vec4 diffuseColor;
uniform sampler2D tex0;

out vec4 fragColor;

void main()
{
    fragColor = diffuseColor;
}
