// Bouncing balls and presents. A ball is glossy rubber in _colour with a wavy stripe (its phase is the
// per-ball _offset); as it wears, the game moves _colour towards a hot red above 1, which glows. A
// present (_Present 1) is paper in _WrappingColour with a faint diagonal print, crossed by ribbons in
// _RibbonColour; vertices with green above 0.5 (the bow) are all ribbon.
#include "common.glsl"

uniform vec4 _colour;
uniform vec4 _StripeColour;
uniform float _offset;
uniform float _Present;
uniform vec4 _WrappingColour;
uniform vec4 _RibbonColour;

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_objectPos;
in vec4 v_color;

out vec4 fragColor;

void main() {
    vec3 n = normalize(v_worldNormal);
    vec3 p = v_objectPos;
    vec3 base;
    float gloss;
    if (_Present > 0.5) {
        float ribbon = max(1.0 - smoothstep(0.075, 0.09, abs(p.x)), 1.0 - smoothstep(0.075, 0.09, abs(p.z)));
        ribbon = max(ribbon, step(0.5, v_color.g));
        float print = smoothstep(0.45, 0.55, fract((p.x + p.y - p.z) * 5.0));
        vec3 paper = _WrappingColour.rgb * mix(0.78, 1.0, print);
        base = mix(paper, _RibbonColour.rgb, ribbon);
        gloss = mix(0.15, 0.7, ribbon);
    } else {
        float a = atan(p.z, p.x);
        float wave = p.y / 0.5 + 0.22 * sin(3.0 * a + _offset * 3.14159);
        float stripe = 1.0 - smoothstep(0.16, 0.2, abs(wave));
        vec3 rubber = min(_colour.rgb, vec3(1.0));
        base = mix(rubber, _StripeColour.rgb, stripe * _StripeColour.a);
        gloss = 0.8;
    }
    vec3 light = wbDiffuseLight(n, v_worldPos, 0.25) + wb_Ambient.rgb * 1.6;
    vec3 colour = base * light;
    colour += wb_SunColor.rgb * wbSunSpecular(n, v_worldPos, 60.0) * gloss;
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    colour += base * rim * 0.35;
    // Worn balls glow from within: whatever of _colour lies above 1.
    colour += max(_colour.rgb - vec3(1.0), vec3(0.0)) * (0.6 + 0.4 * rim);
    fragColor = vec4(colour, 1.0);
}
