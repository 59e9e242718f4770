// Engine globals, vertex inputs and lighting shared by every scene shader.
// World space is left-handed (+Y up, +Z forward); lighting only uses dot products, so it does not care.

uniform mat4 wb_ObjectToWorld;
uniform mat4 wb_WorldToObject;
uniform mat4 wb_MatrixVP;       // world -> clip
uniform vec4 wb_CameraPos;      // xyz: camera position in world space
uniform vec4 wb_Time;           // x: seconds since start, y: frame step
uniform vec4 wb_SunDir;         // xyz: unit direction towards the sun
uniform vec4 wb_SunColor;       // rgb: sun colour times intensity
uniform vec4 wb_Ambient;        // rgb: ambient light
uniform vec4 wb_PointLightPos[4];    // xyz: position, w: range
uniform vec4 wb_PointLightColor[4];  // rgb: colour times intensity
uniform int wb_PointLightCount;

#ifdef WB_VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;

vec3 wbWorldPosition() { return (wb_ObjectToWorld * vec4(a_position, 1.0)).xyz; }
// Inverse transpose, so non-uniform scale keeps normals perpendicular to the surface.
vec3 wbWorldNormal() { return normalize((vec4(a_normal, 0.0) * wb_WorldToObject).xyz); }
#endif

// Sun plus point lights on a surface; wrap softens the terminator (0 = plain Lambert).
vec3 wbDiffuseLight(vec3 n, vec3 worldPos, float wrap) {
    float sun = max((dot(n, wb_SunDir.xyz) + wrap) / (1.0 + wrap), 0.0);
    vec3 light = wb_SunColor.rgb * sun;
    for (int i = 0; i < 4; ++i) {
        if (i >= wb_PointLightCount) break;
        vec3 toLight = wb_PointLightPos[i].xyz - worldPos;
        float d = length(toLight);
        float range = max(wb_PointLightPos[i].w, 1e-4);
        float falloff = clamp(1.0 - d / range, 0.0, 1.0);
        light += wb_PointLightColor[i].rgb * falloff * falloff * max(dot(n, toLight / max(d, 1e-4)), 0.0);
    }
    return light;
}

// Blinn-Phong highlight from the sun.
float wbSunSpecular(vec3 n, vec3 worldPos, float power) {
    vec3 v = normalize(wb_CameraPos.xyz - worldPos);
    vec3 h = normalize(v + wb_SunDir.xyz);
    return pow(max(dot(n, h), 0.0), power) * step(0.0, dot(n, wb_SunDir.xyz));
}
