// Creatures (the space worm, the tentacle creature): lit vertex colours, skinned or jointed meshes.
#include "common.glsl"

out vec4 v_color;
out vec3 v_normal;
out vec3 v_world;

void main() {
    v_color = a_color;
    v_normal = wbWorldNormal();
    v_world = wbWorldPosition();
    gl_Position = wb_MatrixVP * vec4(v_world, 1.0);
}
