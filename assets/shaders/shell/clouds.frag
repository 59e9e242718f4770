// Cloud deck. The cover is drifting noise cut at "_CloudEdge" (higher is crisper, thinner cover); the
// vertex colour blows holes into it (alpha: 0 = untouched) and pushes it away from impacts (red, blue:
// an offset of the noise).
#pragma wb_queue transparent
#include "common.glsl"
#include "noise.glsl"

uniform float _CloudEdge;
uniform float _CloudScale;    // noise features per object unit (0 means 0.22)
uniform float _DamageAmount;  // the dying planet's haze darkens the clouds to smoke

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_objectPos;
in vec4 v_color;

out vec4 fragColor;

void main() {
    float scale = _CloudScale > 0.0 ? _CloudScale : 0.22;
    vec3 push = vec3(v_color.r, v_color.b, 0.0) * 40.0;
    float t = wb_Time.x * 0.01;
    vec3 p = v_objectPos * scale + push + vec3(t, 0.0, t * 0.6);
    // Stretched along the east-west direction, like weather bands.
    p.y *= 1.6;
    // Large weather systems, wispy detail on top.
    float n = wbFbm(p) * 0.6 + wbFbm(p * 2.9 + 13.0) * 0.28 + wbValueNoise(p * 9.0 + 5.0) * 0.12;
    float edge = clamp(_CloudEdge, 0.0, 1.0);
    float threshold = mix(0.36, 0.48, edge);
    float soft = mix(0.3, 0.14, edge);
    float cover = smoothstep(threshold, threshold + soft, n);
    cover *= 1.0 - clamp(v_color.a, 0.0, 1.0);
    if (cover <= 0.002) discard;

    vec3 nrm = normalize(v_worldNormal);
    float sun = dot(nrm, wb_SunDir.xyz);
    vec3 light = wb_SunColor.rgb * clamp((sun + 0.1) / 1.1, 0.0, 1.0) + wb_Ambient.rgb * 0.6;
    vec3 white = mix(vec3(0.96, 0.97, 1.0), vec3(0.35, 0.32, 0.3), clamp(_DamageAmount, 0.0, 1.0));
    fragColor = vec4(white * light, cover * 0.82);
}
