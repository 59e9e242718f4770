// Unlit vertex colour times _Color; values are not clamped, so HDR targets keep colours above 1.
#include "common.glsl"

uniform vec4 _Color;
uniform float _Intensity;  // 0 means 1

in vec4 v_color;
out vec4 fragColor;

void main() {
    vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;
    float intensity = _Intensity == 0.0 ? 1.0 : _Intensity;
    fragColor = v_color * tint * vec4(vec3(intensity), 1.0);
}
