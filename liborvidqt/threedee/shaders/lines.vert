#version 150
// A vertex of a thick line: its clip position, and its untransformed position for the
// geometry stage.

in vec3 vertexPosition;

uniform mat4 modelViewProjection;

out VertexData {
    vec3 worldPosition;
} VertexOut;

void main()
{
    VertexOut.worldPosition = vertexPosition;
    gl_Position = modelViewProjection * vec4(vertexPosition, 1.0);
}
