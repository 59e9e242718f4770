// High profile: scene plus bloom, filmic (ACES-like) tone mapping, a touch of vignette.
uniform sampler2D _Source;
uniform sampler2D _Bloom0;
uniform sampler2D _Bloom1;
uniform sampler2D _Bloom2;
uniform sampler2D _Bloom3;
uniform float _BloomIntensity;
uniform float _Exposure;
uniform float _Vignette;

in vec2 v_uv;
out vec4 fragColor;

// Narkowicz's fit of the ACES film curve.
vec3 acesFilm(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec3 scene = texture(_Source, v_uv).rgb;
    vec3 bloom = texture(_Bloom0, v_uv).rgb * 0.5 + texture(_Bloom1, v_uv).rgb * 0.3 +
                 texture(_Bloom2, v_uv).rgb * 0.25 + texture(_Bloom3, v_uv).rgb * 0.2;
    vec3 c = (scene + bloom * _BloomIntensity) * _Exposure;
    c = acesFilm(c);
    vec2 q = v_uv - 0.5;
    c *= 1.0 - _Vignette * smoothstep(0.2, 0.8, dot(q, q) * 2.0);
    fragColor = vec4(c, 1.0);
}
