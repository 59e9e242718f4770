// One beam line: a profile across the ribbon with a white-hot centre (_Core, above 1 so bloom catches it)
// inside a glow in the weapon's colour (_Color times _Glow). _BeamSize (0..1) is how far the beam has
// grown in or faded out: it narrows the profile and dims it together, so a beam swells on when fired and
// thins away on release instead of popping. A ripple running along the beam keeps it from looking
// painted on; _Ripple sets its depth and _RippleSpeed how fast it travels from emitter to target.
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _Color;
uniform float _BeamSize;
uniform float _Core;
uniform float _Glow;
uniform float _Ripple;
uniform float _RippleSpeed;

in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
out vec4 fragColor;

void main() {
    float size = clamp(_BeamSize, 0.0, 1.0);
    if (size <= 0.0) discard;
    float across = abs(v_uv.y - 0.5) * 2.0 / max(size, 0.05);
    if (across >= 1.0) discard;
    float edge = 1.0 - across * across;
    float glow = exp(-across * across * 3.0) * edge * edge;
    float core = exp(-across * across * 30.0);
    float phase = length(v_world) * 0.35 - wb_Time.x * _RippleSpeed;
    float ripple = 1.0 - _Ripple * (0.5 + 0.5 * sin(phase) * sin(phase * 2.7 + 1.3));
    vec3 rgb = _Color.rgb * v_color.rgb * glow * _Glow + vec3(core * _Core);
    fragColor = vec4(rgb * ripple * size * max(v_color.a, 0.0), 0.0);
}
