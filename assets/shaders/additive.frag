// Added onto the scene: _MainTex times vertex colour times _Color times _Intensity; alpha scales the light.
#pragma wb_queue additive
#include "common.glsl"

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Intensity;

in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
    vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;
    float intensity = _Intensity == 0.0 ? 1.0 : _Intensity;
    vec4 c = texture(_MainTex, v_uv) * v_color * tint;
    fragColor = vec4(c.rgb * c.a * intensity, 0.0);
}
