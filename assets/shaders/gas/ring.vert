// A gas giant's ring: uv.x runs from the inner edge (0) to the outer edge (1).
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec2 v_uv;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    v_uv = a_uv;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
