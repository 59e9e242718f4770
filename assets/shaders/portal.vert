// The tentacle creature's portal disc: UVs in 0..1 across the disc.
#include "common.glsl"

out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(wbWorldPosition(), 1.0);
}
