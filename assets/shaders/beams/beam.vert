// Beam ribbons arrive in world space; u runs along the beam, v across it.
#include "common.glsl"

out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = wbWorldPosition();
    gl_Position = wb_MatrixVP * vec4(v_world, 1.0);
}
