// Voxel terrain: passes the rock's object-space position so strata stay put as the planet turns.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec3 v_objectPos;
out vec3 v_objectNormal;
out vec4 v_color;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    v_objectPos = a_position;
    v_objectNormal = a_normal;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
