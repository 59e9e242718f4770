// The glow round a black hole's horizon: light from the disc bent round the edge, strongest where the
// shell is seen edge on. Added onto the scene.
#pragma wb_queue additive
#include "common.glsl"

uniform vec4 _Color;
uniform float _Power;  // falloff exponent; 0 means 3

in vec3 v_worldPos;
in vec3 v_worldNormal;
out vec4 fragColor;

void main() {
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    float facing = abs(dot(normalize(v_worldNormal), v));
    float power = _Power == 0.0 ? 3.0 : _Power;
    float rim = pow(1.0 - facing, power) * smoothstep(0.0, 0.25, facing);
    vec3 tint = _Color == vec4(0.0) ? vec3(2.2, 1.2, 0.6) : _Color.rgb;
    fragColor = vec4(tint * rim, 0.0);
}
