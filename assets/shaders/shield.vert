// Energy dome: world position and normal for the rim, the object-space position for the hexagon grid
// and the ripples, and the vertex colour (red = impact flash, green = ripple glow).
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec3 v_local;
out vec4 v_color;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    v_local = a_position;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
