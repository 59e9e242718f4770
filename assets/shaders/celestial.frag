// The celestial figure: a translucent glow added onto the scene, brightest at its silhouette and
// shimmering slowly; _Transparency fades the whole figure in and out (0 gone .. 1 shown).
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _Color;
uniform float _Intensity;
uniform float _Transparency;

in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
out vec4 fragColor;

void main() {
    vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;
    float intensity = _Intensity == 0.0 ? 1.0 : _Intensity;
    vec3 v = normalize(wb_CameraPos.xyz - v_world);
    float facing = abs(dot(normalize(v_normal), v));
    float rim = pow(1.0 - facing, 2.5);
    float shimmer = 0.85 + 0.15 * sin(wb_Time.x * 3.0 + v_world.y * 0.6 + v_world.x * 0.3);
    vec3 c = v_color.rgb * tint.rgb * (0.18 + 1.6 * rim) * shimmer * intensity;
    fragColor = vec4(c * clamp(_Transparency, 0.0, 1.0), 0.0);
}
