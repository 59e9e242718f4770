// The black hole's accretion disc: UVs (round, across) and vertex colour passed through.
#include "common.glsl"

out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(wbWorldPosition(), 1.0);
}
