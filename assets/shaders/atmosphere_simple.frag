// The atmosphere for older devices: the same Fresnel rim in _AtmosphereColour, lit by the sun and
// darkened by _AtmosphereDamage, with a plain power curve instead of the soft limb profile.
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _AtmosphereColour;
uniform float _AtmosphereDamage;
uniform float _RimPower;  // how fast the haze fades towards the middle of the disc (0 means 3)

in vec3 v_worldPos;
in vec3 v_worldNormal;
out vec4 fragColor;

void main() {
    vec3 n = normalize(v_worldNormal);
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float power = _RimPower > 0.0 ? _RimPower : 3.0;
    // Fades out linearly over the outermost tenth of the shell instead of along a smooth curve.
    float rim = pow(1.0 - facing, power) * clamp(facing * 10.0, 0.0, 1.0);
    float day = clamp(dot(n, wb_SunDir.xyz) * 0.9 + 0.3, 0.04, 1.0);
    float damage = clamp(_AtmosphereDamage, 0.0, 1.0);
    vec3 air = _AtmosphereColour.rgb == vec3(0.0) ? vec3(0.35, 0.6, 1.0) : _AtmosphereColour.rgb;
    vec3 color = mix(air, vec3(0.36, 0.31, 0.27), damage);
    fragColor = vec4(color * rim * day * (1.0 - 0.75 * damage) * 2.0, 0.0);
}
