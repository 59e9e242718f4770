// The celestial figure: world position and normal for its rim glow, vertex colour passed through.
#include "common.glsl"

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;

void main() {
    v_world = wbWorldPosition();
    v_normal = wbWorldNormal();
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_world, 1.0);
}
