// The antimatter blast's shock ring, shared by the shell and the rock. _ShockRing: xyz the blast's
// centre, w the game time it went off (0: none). The ring runs out as the shell's shockwave does for
// that blast (radius range + 0.5, speed 0.75 x range slowing by 0.5 per second, range 7), white-hot at
// first and cooling to orange as it slows, gone when it stops.
uniform vec4 _ShockRing;

// Brightness of the ring at a world point (0 outside it); `wake` is set to how far behind the ring's
// front the point lies, 0..1, for a scorched trail.
float wbShockRing(vec3 p, out float wake) {
    wake = 0.0;
    if (_ShockRing.w <= 0.0) return 0.0;
    float t = wb_Time.x - _ShockRing.w;
    const float speed = 5.25;
    float life = speed / 0.5;
    if (t < 0.0 || t > life) return 0.0;
    float radius = 7.5 + speed * t - 0.25 * t * t;
    float d = distance(p, _ShockRing.xyz);
    float width = 0.6 + 0.12 * t;
    float x = (d - radius) / width;
    float fade = pow(1.0 - t / life, 1.5);
    wake = clamp(1.0 - (radius - d) / 4.0, 0.0, 1.0) * step(d, radius) * fade;
    return exp(-x * x) * fade;
}

vec3 wbShockColour(float ring) {
    float t = _ShockRing.w > 0.0 ? clamp((wb_Time.x - _ShockRing.w) / 4.0, 0.0, 1.0) : 1.0;
    return mix(vec3(1.0, 0.95, 0.9) * 3.0, vec3(1.0, 0.45, 0.12) * 1.8, t) * ring;
}
