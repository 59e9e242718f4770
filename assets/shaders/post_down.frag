// Halves the size: a 4-tap box over the 2x2 block under each output texel.
uniform sampler2D _Source;
uniform vec4 _TexelSize;  // xy: 1 / source size

in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 o = _TexelSize.xy * 0.5;
    vec3 c = texture(_Source, v_uv + vec2(-o.x, -o.y)).rgb + texture(_Source, v_uv + vec2(o.x, -o.y)).rgb +
             texture(_Source, v_uv + vec2(-o.x, o.y)).rgb + texture(_Source, v_uv + vec2(o.x, o.y)).rgb;
    fragColor = vec4(c * 0.25, 1.0);
}
