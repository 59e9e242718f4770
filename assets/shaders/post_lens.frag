// Gravitational lensing (high profile): each lens pulls the light that passes near it inwards, so a
// pixel at distance r from the centre shows what lies at r - E^2 / r behind it (E the Einstein radius).
// Near the ring the scene shows mirrored from the far side; inside the horizon nothing comes back. A
// thin photon ring hugs the horizon. Distances are in units of the image height.
uniform sampler2D _Source;
uniform vec4 _Lens[4];  // xy: centre (0..1), z: horizon radius, w: Einstein radius
uniform int _LensCount;
uniform float _Aspect;  // width / height

in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 aspect = vec2(_Aspect, 1.0);
    vec2 offset = vec2(0.0);  // where to look instead, in height units
    float light = 1.0;        // what the horizons let through
    float ring = 0.0;         // photon ring brightness
    for (int i = 0; i < 4; ++i) {
        if (i >= _LensCount) break;
        vec4 l = _Lens[i];
        vec2 d = (v_uv - l.xy) * aspect;
        float r = max(length(d), 1e-5);
        float e = l.w;
        // The bend fades out a few ring radii away, so one lens never bends the whole screen.
        float fade = 1.0 - smoothstep(2.0 * e, 5.0 * e, r);
        offset -= d / r * min(e * e / r, 4.0 * e) * fade;
        light *= smoothstep(l.z * 0.94, l.z * 1.04, r);
        float w = max(l.z * 0.08, 1e-4);
        ring += exp(-pow((r - l.z * 1.08) / w, 2.0)) * step(1e-5, l.z);
    }
    vec2 uv = clamp(v_uv + offset / aspect, vec2(0.0), vec2(1.0));
    vec3 c = texture(_Source, uv).rgb * light;
    c += vec3(1.6, 1.1, 0.7) * ring * 0.6;
    fragColor = vec4(c, 1.0);
}
