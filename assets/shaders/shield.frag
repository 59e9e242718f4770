// Energy dome: a faint field of hexagon cells with a Fresnel rim in _ShieldColour (which the game
// grades with the integrity), a white flash where a hit landed (vertex red), cell edges that glow
// around it (vertex green), rings of light that run out across the cells from the latest hits
// (_Hit0.._Hit3: object-space point and age in seconds; _HitSize: the hits' sizes), and a dissolve
// (_Activation: 0 shown, 1 gone) that takes the dome apart cell by cell with a bright front.
// _Rand shifts the cell pattern of segmented shields.
#pragma wb_queue additive
#include "common.glsl"
#include "noise.glsl"

uniform vec4 _ShieldColour;
uniform float _Activation;
uniform float _Rand;
uniform vec4 _Hit0;
uniform vec4 _Hit1;
uniform vec4 _Hit2;
uniform vec4 _Hit3;
uniform vec4 _HitSize;

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_local;
in vec4 v_color;
out vec4 fragColor;

const float kCells = 9.0;          // hexagons across the unit direction
const float kRippleLife = 1.6;     // seconds a ring runs
const float kRippleSpeed = 14.0;   // object units per second

// Distance to the border of the hexagon cell around uv (0 on the border, 0.5 in the middle) and the
// cell's centre.
float hexCell(vec2 uv, out vec2 id) {
    const vec2 r = vec2(1.0, 1.7320508);
    const vec2 h = r * 0.5;
    vec2 a = mod(uv, r) - h;
    vec2 b = mod(uv - h, r) - h;
    vec2 gv = dot(a, a) < dot(b, b) ? a : b;
    id = uv - gv;
    vec2 p = abs(gv);
    return 0.5 - max(dot(p, normalize(r)), p.x);
}

float ripple(vec4 hit, float size, vec3 local) {
    float age = hit.w;
    if (age < 0.0 || age > kRippleLife || size <= 0.0) return 0.0;
    float dist = length(local - hit.xyz);
    float radius = age * (kRippleSpeed + size * 2.0);
    float width = 0.7 + size * 0.2;
    float k = (dist - radius) / width;
    float fade = 1.0 - age / kRippleLife;
    return exp(-k * k) * fade * fade;
}

void main() {
    vec3 n = normalize(v_worldNormal);
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    float facing = abs(dot(n, v));
    float rim = pow(1.0 - facing, 3.0);

    // Hexagons on the face of the cube the direction points at most.
    vec3 dir = normalize(v_local);
    vec3 ad = abs(dir);
    vec2 plane;
    float face;
    if (ad.x >= ad.y && ad.x >= ad.z) {
        plane = dir.yz / ad.x;
        face = dir.x > 0.0 ? 1.0 : 2.0;
    } else if (ad.y >= ad.z) {
        plane = dir.xz / ad.y;
        face = dir.y > 0.0 ? 3.0 : 4.0;
    } else {
        plane = dir.xy / ad.z;
        face = dir.z > 0.0 ? 5.0 : 6.0;
    }
    vec2 id;
    float edge = hexCell(plane * kCells * 1.15 + _Rand * 7.0, id);
    float aa = fwidth(edge) * 1.5 + 0.015;
    float line = 1.0 - smoothstep(0.0, aa + 0.03, edge);
    float cellRand = wbHash3(vec3(id * 1.37, face * 5.1 + _Rand * 13.0));
    float pulse = 0.5 + 0.5 * sin(wb_Time.x * 1.7 + cellRand * 6.2831);

    // Dissolve, cell by cell, with a bright front.
    float t = clamp(_Activation, 0.0, 1.0);
    float order = cellRand * 0.9 + 0.05;
    float shown = smoothstep(t, t + 0.05, order);
    float front = t > 0.0 && t < 1.0 ? clamp(1.0 - abs(order - t) / 0.08, 0.0, 1.0) : 0.0;

    float rings = ripple(_Hit0, _HitSize.x, v_local) + ripple(_Hit1, _HitSize.y, v_local) +
                  ripple(_Hit2, _HitSize.z, v_local) + ripple(_Hit3, _HitSize.w, v_local);
    float flash = clamp(v_color.r, 0.0, 3.0);
    float glow = clamp(v_color.g, 0.0, 1.5);

    vec3 colour = _ShieldColour.rgb == vec3(0.0) ? vec3(0.35, 0.85, 1.0) : _ShieldColour.rgb;
    float base = 0.02 + 0.6 * rim + 0.015 * pulse;
    float edges = line * (0.07 + 0.45 * rim + 0.04 * pulse + glow * 0.8 + rings * 3.2);
    float fill = (glow * 0.14 + rings * 0.35) * (0.6 + 0.4 * pulse);
    vec3 c = colour * (base + edges + fill);
    c += vec3(1.0, 0.96, 0.9) * flash * (0.35 + 0.9 * line);
    c += colour * front * (0.5 + 1.2 * line);
    fragColor = vec4(c * max(shown, front), 0.0);
}
