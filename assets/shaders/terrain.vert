// Voxel terrain: world position for planet-space strata, object normal for the grain's orientation.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec3 v_objectNormal;
out vec4 v_color;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    v_objectNormal = a_normal;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
