// Unlit _MainTex times vertex colour and _Color.
#include "common.glsl"

uniform sampler2D _MainTex;
uniform vec4 _Color;

in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;

void main() {
    vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;
    fragColor = texture(_MainTex, v_uv) * v_color * tint;
}
