// A swirling rift: spiral arms winding in towards a dark core, a bright rim, all turning with time.
// Added onto the scene; the vertex colour tints it and its alpha fades it.
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _Color;
uniform float _Spin;  // turns per second; 0 means 0.35

in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
    vec2 p = v_uv * 2.0 - 1.0;
    float r = length(p);
    if (r > 1.0) discard;
    float a = atan(p.y, p.x);
    float spin = _Spin == 0.0 ? 0.35 : _Spin;
    float t = wb_Time.x * spin * 6.2831853;
    float arms = 0.5 + 0.5 * sin(4.0 * a + 9.0 * log(r + 0.05) * 1.6 + t);
    float fine = 0.5 + 0.5 * sin(11.0 * a - 20.0 * r - t * 1.7);
    float band = smoothstep(0.15, 0.55, r) * (1.0 - smoothstep(0.82, 1.0, r));
    float rim = exp(-pow((r - 0.92) / 0.05, 2.0));
    vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;
    vec3 deep = vec3(0.35, 0.08, 0.75), hot = vec3(1.6, 0.5, 2.2), edge = vec3(1.3, 0.7, 2.0);
    vec3 c = mix(deep, hot, arms * arms) * band * (0.55 + 0.45 * fine) + edge * rim;
    fragColor = vec4(c * tint.rgb * v_color.rgb * v_color.a, 0.0);
}
