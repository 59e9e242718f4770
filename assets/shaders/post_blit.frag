// Plain copy (the low profile: upscale only).
uniform sampler2D _Source;
in vec2 v_uv;
out vec4 fragColor;

void main() { fragColor = vec4(texture(_Source, v_uv).rgb, 1.0); }
