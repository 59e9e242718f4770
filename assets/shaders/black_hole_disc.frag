// The accretion disc: matter winding in on spiral arms, white-hot at the horizon, cooling to deep red
// and violet at the rim, one side brighter where it comes towards the viewer. Added onto the scene.
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _Color;       // the hot inner colour
uniform vec4 _OuterColor;  // the cool outer colour
uniform float _Spin;       // turns per second; 0 means 0.3
uniform float _Intensity;  // 0 means 1

in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
    float a = v_uv.x * 6.2831853;
    float r = clamp(v_uv.y, 0.0, 1.0);
    float spin = _Spin == 0.0 ? 0.3 : _Spin;
    float t = wb_Time.x * spin * 6.2831853;
    float arms = 0.5 + 0.5 * sin(3.0 * a + 8.0 * log(r + 0.07) - t);
    float fine = 0.5 + 0.5 * sin(17.0 * a - 26.0 * r - 1.7 * t);
    float heat = exp(-3.2 * r);
    float edge = smoothstep(0.0, 0.05, r) * (1.0 - smoothstep(0.45, 1.0, r));
    float doppler = 0.7 + 0.3 * sin(a + 0.6);
    vec3 hot = _Color == vec4(0.0) ? vec3(3.0, 2.2, 1.3) : _Color.rgb;
    vec3 cool = _OuterColor == vec4(0.0) ? vec3(0.8, 0.12, 0.35) : _OuterColor.rgb;
    vec3 c = mix(cool, hot, heat) * (0.3 + 0.7 * arms * (0.55 + 0.45 * fine)) * (0.3 + 1.1 * heat);
    float intensity = _Intensity == 0.0 ? 1.0 : _Intensity;
    fragColor = vec4(c * edge * doppler * intensity * v_color.rgb * v_color.a, 0.0);
}
