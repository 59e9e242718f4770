// Bouncing balls and presents: world position and normal for lighting, object position for the pattern.
#include "common.glsl"

out vec3 v_worldPos;
out vec3 v_worldNormal;
out vec3 v_objectPos;
out vec4 v_color;

void main() {
    v_worldPos = wbWorldPosition();
    v_worldNormal = wbWorldNormal();
    v_objectPos = a_position;
    v_color = a_color;
    gl_Position = wb_MatrixVP * vec4(v_worldPos, 1.0);
}
