// The drill: world position and normal for lighting, vertex colour for the paint and the heat mask.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec4 v_color;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
