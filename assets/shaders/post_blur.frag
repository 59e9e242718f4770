// Separable Gaussian (9 taps folded into 5 bilinear fetches) along _Direction.
uniform sampler2D _Source;
uniform vec4 _Direction;  // xy: one texel along the blur axis

in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 d = _Direction.xy;
    vec3 c = texture(_Source, v_uv).rgb * 0.2270270270;
    c += texture(_Source, v_uv + d * 1.3846153846).rgb * 0.3162162162;
    c += texture(_Source, v_uv - d * 1.3846153846).rgb * 0.3162162162;
    c += texture(_Source, v_uv + d * 3.2307692308).rgb * 0.0702702703;
    c += texture(_Source, v_uv - d * 3.2307692308).rgb * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
