// Cheap hash-based value noise, good enough for rock grain; no textures needed.

float wbHash3(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float wbValueNoise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(wbHash3(i + vec3(0, 0, 0)), wbHash3(i + vec3(1, 0, 0)), f.x),
                   mix(wbHash3(i + vec3(0, 1, 0)), wbHash3(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(wbHash3(i + vec3(0, 0, 1)), wbHash3(i + vec3(1, 0, 1)), f.x),
                   mix(wbHash3(i + vec3(0, 1, 1)), wbHash3(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}

// Three octaves, roughly 0..1.
float wbFbm(vec3 p) {
    float v = 0.5 * wbValueNoise(p);
    v += 0.25 * wbValueNoise(p * 2.03 + 17.1);
    v += 0.125 * wbValueNoise(p * 4.01 + 31.7);
    return v / 0.875;
}
