// Fresnel rim in the global _AtmosphereColour. As _AtmosphereDamage (0..1) rises the air turns smoky
// brown-grey and thins out.
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _AtmosphereColour;
uniform float _AtmosphereDamage;
uniform float _RimPower;      // how fast the haze fades towards the middle of the disc (0 means 3)
uniform float _RimIntensity;  // brightness (0 means 1)
uniform float _RimEdge;       // facing value where the glow peaks, about where the ground's limb lies (0 means 0.3)

in vec3 v_worldPos;
in vec3 v_worldNormal;
out vec4 fragColor;

void main() {
    vec3 n = normalize(v_worldNormal);
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float power = _RimPower > 0.0 ? _RimPower : 3.0;
    float edge = _RimEdge > 0.0 ? _RimEdge : 0.3;
    // Haze thickens towards the limb, then thins to nothing at the shell's own silhouette, so the
    // glow hugs the ground's edge and ends softly in space.
    float haze = pow(1.0 - facing, power);
    float outer = smoothstep(0.0, edge, facing);
    float rim = haze * outer * outer;
    // Lit by the sun: bright on the day side, a faint glow on the night side.
    float day = clamp(dot(n, wb_SunDir.xyz) * 0.9 + 0.3, 0.04, 1.0);

    float damage = clamp(_AtmosphereDamage, 0.0, 1.0);
    vec3 air = _AtmosphereColour.rgb == vec3(0.0) ? vec3(0.35, 0.6, 1.0) : _AtmosphereColour.rgb;
    vec3 smoke = vec3(0.36, 0.31, 0.27);
    vec3 color = mix(air, smoke, smoothstep(0.0, 0.7, damage));
    float thickness = 1.0 - 0.75 * damage;
    float intensity = _RimIntensity > 0.0 ? _RimIntensity : 1.0;
    fragColor = vec4(color * rim * day * thickness * intensity * 2.5, 0.0);
}
