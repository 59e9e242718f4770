// Cloud deck over the shell.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec3 v_objectPos;
out vec4 v_color;

// A black hole's pull on the deck: xyz where it is, w how far the pull reaches (0: none).
uniform vec4 _BlackHolePull;

void main() {
    v_worldPos = wbWorldPosition();
    if (_BlackHolePull.w > 0.0) {
        // Cloud near the hole streams in towards it, winding round as it falls.
        vec3 toHole = _BlackHolePull.xyz - v_worldPos;
        float d = length(toHole);
        float pull = 1.0 - smoothstep(0.0, _BlackHolePull.w, d);
        vec3 axis = normalize(_BlackHolePull.xyz + vec3(1e-4));
        vec3 swirl = cross(axis, toHole);
        v_worldPos += (toHole * 0.55 + swirl * 0.35) * pull * pull;
    }
    v_worldNormal = wbWorldNormal();
    v_objectPos = a_position;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
