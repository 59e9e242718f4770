// Atmosphere shell: a sphere a little larger than the planet.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
