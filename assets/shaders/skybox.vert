// Sky: a cube around the camera at infinite distance.
uniform mat4 wb_SkyViewProj;  // rotation-only view times projection

layout(location = 0) in vec3 a_position;
out vec3 v_dir;

void main() {
    v_dir = a_position;
    vec4 clip = wb_SkyViewProj * vec4(a_position, 1.0);
    gl_Position = clip.xyww;  // depth 1: behind everything
}
