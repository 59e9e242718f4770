// Creature skin: vertex colour lit by the sun with a soft wrap, a wet highlight and a cold rim; the
// vertex alpha is how much of the colour is the creature's own glow (1 = plain skin, 0 = all glow).
// "_PortalPos" (w = 1 when set) is the portal a creature reaches out of: whatever lies beyond the
// portal's plane, on the side away from the planet, is not drawn, so arms seem to come out of it.
#include "common.glsl"

uniform vec4 _Color;
uniform vec4 _PortalPos;

in vec4 v_color;
in vec3 v_normal;
in vec3 v_world;
out vec4 fragColor;

void main() {
    if (_PortalPos.w > 0.5) {
        vec3 up = normalize(_PortalPos.xyz);
        if (dot(v_world - _PortalPos.xyz, up) > 0.0) discard;
    }
    vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;
    vec3 base = v_color.rgb * tint.rgb;
    vec3 n = normalize(v_normal);
    vec3 toEye = normalize(wb_CameraPos.xyz - v_world);
    if (dot(n, toEye) < 0.0) n = -n;  // thin parts seen from behind
    vec3 light = wb_Ambient.rgb + wbDiffuseLight(n, v_world, 0.35);
    float wet = wbSunSpecular(n, v_world, 28.0) * 0.45;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    float glow = 1.0 - clamp(v_color.a, 0.0, 1.0);
    vec3 skin = base * light + vec3(wet) + rim * vec3(0.25, 0.3, 0.55) * 0.6;
    fragColor = vec4(mix(skin, base * 3.0, glow), 1.0);
}
