#version 150
// Expands each segment of a line strip with adjacency into a band THICKNESS pixels wide,
// whatever the zoom: the segment is clipped against the near plane, taken to pixels with
// WIN_SCALE, widened along its normal (mitred at its ends when MITER_LIMIT allows it) and
// taken back to clip space.

layout(lines_adjacency) in;
layout(triangle_strip, max_vertices = 7) out;

in VertexData {
    vec3 worldPosition;
} VertexIn[4];

out FragmentData {
    vec2 mTexCoord;
} VertexOut;

uniform float THICKNESS;
uniform float MITER_LIMIT;
uniform vec2 WIN_SCALE;
uniform mat4 modelViewProjection;
uniform vec3 camNearPlanePoint;
uniform vec3 camNearPlaneNormal;

// One bit per clip plane the position lies outside of.
int clipCode(vec4 position)
{
    int code = 0;
    if (position.w + position.x < 0.0) code += 1;
    if (position.w - position.x < 0.0) code += 2;
    if (position.w + position.y < 0.0) code += 4;
    if (position.w - position.y < 0.0) code += 8;
    if (position.w + position.z < 0.0) code += 16;
    if (position.w - position.z < 0.0) code += 32;
    return code;
}

bool hasBit(int code, int bit)
{
    return (code / bit) % 2 == 1;
}

bool shareBit(int a, int b)
{
    for (int bit = 1; bit <= 32; bit *= 2) {
        if (hasBit(a, bit) && hasBit(b, bit)) {
            return true;
        }
    }
    return false;
}

// Where the segment from `start` to `end` crosses the near plane z / w = -1.
vec4 onNearPlane(vec4 start, vec4 end)
{
    float u = (-start.z - start.w) / ((end.z - start.z) + (end.w - start.w));
    return mix(start, end, u);
}

vec2 toScreen(vec4 position)
{
    return position.xy / position.w * WIN_SCALE;
}

vec2 directionOr(vec2 from, vec2 to, vec2 fallback)
{
    vec2 along = to - from;
    return length(along) > 0.0 ? normalize(along) : fallback;
}

void emitAt(vec2 screen, float depth, vec2 texCoord)
{
    gl_Position = vec4(screen / WIN_SCALE, depth, 1.0);
    VertexOut.mTexCoord = texCoord;
    EmitVertex();
}

void main()
{
    vec4 before = gl_in[0].gl_Position;
    vec4 start = gl_in[1].gl_Position;
    vec4 end = gl_in[2].gl_Position;
    vec4 after = gl_in[3].gl_Position;

    int startCode = clipCode(start);
    int endCode = clipCode(end);
    if (shareBit(startCode, endCode)) {
        return;
    }
    if (hasBit(startCode, 16)) {
        start = onNearPlane(start, end);
        before = start;
    }
    if (hasBit(endCode, 16)) {
        end = onNearPlane(start, end);
        after = end;
    }

    vec2 p0 = toScreen(before);
    vec2 p1 = toScreen(start);
    vec2 p2 = toScreen(end);
    vec2 p3 = toScreen(after);
    float startDepth = start.z / start.w;
    float endDepth = end.z / end.w;
    // A segment of no length on screen has no direction to widen along.
    if (length(p2 - p1) <= 0.0) {
        return;
    }

    vec2 v1 = normalize(p2 - p1);
    vec2 v0 = directionOr(p0, p1, v1);
    vec2 v2 = directionOr(p2, p3, v1);
    vec2 n0 = vec2(-v0.y, v0.x);
    vec2 n1 = vec2(-v1.y, v1.x);
    vec2 n2 = vec2(-v2.y, v2.x);

    vec2 startMiter = normalize(n0 + n1);
    float startLength = THICKNESS / dot(startMiter, n1);
    vec2 endMiter = normalize(n1 + n2);
    float endLength = THICKNESS / dot(endMiter, n1);

    if (dot(v0, v1) < -MITER_LIMIT) {
        startMiter = n1;
        startLength = THICKNESS;
        if (dot(v0, n1) > 0.0) {
            emitAt(p1 + THICKNESS * n1, startDepth, vec2(0.0, 0.0));
            emitAt(p1 + THICKNESS * n0, startDepth, vec2(0.0, 0.0));
            emitAt(p1, startDepth, vec2(0.0, 0.5));
        } else {
            emitAt(p1 - THICKNESS * n0, startDepth, vec2(0.0, 1.0));
            emitAt(p1 - THICKNESS * n1, startDepth, vec2(0.0, 1.0));
            emitAt(p1, startDepth, vec2(0.0, 0.5));
        }
        EndPrimitive();
    }
    if (dot(v1, v2) < -MITER_LIMIT) {
        endMiter = n1;
        endLength = THICKNESS;
    }

    emitAt(p1 + startLength * startMiter, startDepth, vec2(0.0, 0.0));
    emitAt(p1 - startLength * startMiter, startDepth, vec2(0.0, 1.0));
    emitAt(p2 + endLength * endMiter, endDepth, vec2(0.0, 0.0));
    emitAt(p2 - endLength * endMiter, endDepth, vec2(0.0, 1.0));
    EndPrimitive();
}
