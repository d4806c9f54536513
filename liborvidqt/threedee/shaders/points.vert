#version 150
// A point of a large cloud, in clip space, drawn as a square of BB_SIZE pixels that the
// fragment program rounds into a disc.

in vec3 vertexPosition;

uniform mat4 modelViewProjection;
uniform vec2 BB_SIZE;

void main()
{
    gl_Position = modelViewProjection * vec4(vertexPosition, 1.0);
    gl_PointSize = BB_SIZE.x;
}
