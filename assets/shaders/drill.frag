// The drill: faceted painted and bare metal under the sun with a hard highlight, and the bit's heat.
// Vertex colour rgb is the albedo (above 1 glows by itself), alpha how much of "_DrillGlow" a face
// takes: cutting edges glow dull red, then orange, then yellow-white as the bit grinds.
#include "common.glsl"

uniform float _DrillGlow;  // 0..1, heat of grinding
uniform float _Metal;      // highlight strength; 0 means 1

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec4 v_color;
out vec4 fragColor;

void main() {
    vec3 n = normalize(v_worldNormal);
    vec3 albedo = v_color.rgb;
    float metal = _Metal == 0.0 ? 1.0 : _Metal;
    vec3 light = wbDiffuseLight(n, v_worldPos, 0.15) + wb_Ambient.rgb * 2.2;
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    // A cool sky reflection on faces turned away from the sun keeps bare steel from going flat grey.
    float sky = pow(1.0 - max(dot(n, v), 0.0), 2.0) * 0.35;
    vec3 c = min(albedo, vec3(1.0)) * light + vec3(0.35, 0.45, 0.6) * sky * metal;
    c += wb_SunColor.rgb * wbSunSpecular(n, v_worldPos, 40.0) * 0.9 * metal;
    c += max(albedo - vec3(1.0), vec3(0.0));  // emissive parts (the thruster)
    float heat = clamp(v_color.a * _DrillGlow * 1.4, 0.0, 1.0);
    vec3 glow = mix(vec3(0.9, 0.12, 0.02), vec3(3.2, 1.7, 0.6), heat * heat);
    c = mix(c, glow * 1.6, smoothstep(0.05, 0.7, heat));
    fragColor = vec4(c, 1.0);
}
