// Sky cube map, in world directions.
uniform samplerCube _SkyCube;
uniform float _SkyIntensity;  // 0 means 1

in vec3 v_dir;
out vec4 fragColor;

void main() {
    float k = _SkyIntensity == 0.0 ? 1.0 : _SkyIntensity;
    fragColor = vec4(texture(_SkyCube, normalize(v_dir)).rgb * k, 1.0);
}
