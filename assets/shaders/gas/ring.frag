// A gas giant's ring: many thin ringlets of dust and ice with gaps, lit from either side, fading with
// _RingAmount as the ring thins out.
#pragma wb_queue transparent
#include "common.glsl"
#include "noise.glsl"

uniform vec4 _RingA;
uniform vec4 _RingB;
uniform float _RingAmount;  // 0 gone .. 1 full

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    float x = v_uv.x;
    float ringlets = wbValueNoise(vec3(x * 60.0, 0.5, 0.5)) * 0.6 + wbValueNoise(vec3(x * 210.0, 2.5, 0.5)) * 0.4;
    float gap = smoothstep(0.02, 0.05, abs(x - 0.62)) * smoothstep(0.0, 0.06, x) * smoothstep(1.0, 0.9, x);
    float density = clamp(ringlets * 1.3 - 0.15, 0.0, 1.0) * gap;
    vec3 albedo = mix(_RingA.rgb, _RingB.rgb, smoothstep(0.3, 0.8, x + (ringlets - 0.5) * 0.3));
    vec3 n = normalize(v_worldNormal);
    float lit = abs(dot(n, wb_SunDir.xyz)) * 0.75 + 0.25;
    vec3 color = albedo * (wb_SunColor.rgb * lit + wb_Ambient.rgb);
    float amount = clamp(_RingAmount, 0.0, 1.0);
    fragColor = vec4(color, density * 0.85 * amount);
}
