// The glow round a black hole's horizon: world position and normal for the view-angle falloff.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
