// The sprite's alpha is the soft glow that takes the vertex colour; its red channel is a narrow core
// that _Core turns white-hot, so one texture gives a beam both its bright centre and its soft edge.
// _Additive premultiplies for the one-one blend of the additive pass.
#pragma wb_queue additive
#include "common.glsl"

uniform sampler2D _MainTex;
uniform float _Additive;
uniform float _Core;

in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
    vec4 t = texture(_MainTex, v_uv);
    float glow = t.a;
    float core = t.r * _Core;
    float alpha = max(v_color.a, 0.0);
    if (_Additive > 0.5) {
        fragColor = vec4((v_color.rgb * glow + vec3(core)) * alpha, 0.0);
    } else {
        vec3 rgb = mix(v_color.rgb, vec3(1.0), clamp(core, 0.0, 1.0));
        fragColor = vec4(rgb, clamp(max(glow, core) * alpha, 0.0, 1.0));
    }
}
