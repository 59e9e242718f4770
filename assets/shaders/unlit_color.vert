// Unlit: vertex colour times a tint, no lighting.
#include "common.glsl"

out vec4 v_color;

void main() {
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(wbWorldPosition(), 1.0);
}
