// Bloom bright pass with a soft knee, at half resolution (four taps average the 2x2 block).
uniform sampler2D _Source;
uniform vec4 _TexelSize;  // xy: 1 / source size
uniform float _Threshold;
uniform float _Knee;

in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 o = _TexelSize.xy * 0.5;
    vec3 c = texture(_Source, v_uv + vec2(-o.x, -o.y)).rgb + texture(_Source, v_uv + vec2(o.x, -o.y)).rgb +
             texture(_Source, v_uv + vec2(-o.x, o.y)).rgb + texture(_Source, v_uv + vec2(o.x, o.y)).rgb;
    c *= 0.25;
    float brightness = max(c.r, max(c.g, c.b));
    float soft = clamp(brightness - _Threshold + _Knee, 0.0, 2.0 * _Knee);
    soft = soft * soft / (4.0 * _Knee + 1e-5);
    float contribution = max(soft, brightness - _Threshold) / max(brightness, 1e-5);
    fragColor = vec4(c * contribution, 1.0);
}
