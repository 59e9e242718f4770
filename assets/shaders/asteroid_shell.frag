// The voxel asteroid's outer crust. Vertex red = burn (0..1): fresh crust is a dusty, cratered grey-brown;
// burning chars it black with a glowing ember rim, and where it has burnt through the crust is gone,
// showing the voxel rock beneath.
#include "common.glsl"
#include "noise.glsl"

uniform vec4 _CrustA;
uniform vec4 _CrustB;
uniform float _CrustScale;

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_objectPos;
in vec4 v_color;

out vec4 fragColor;

void main() {
    float scale = _CrustScale > 0.0 ? _CrustScale : 0.6;
    vec3 p = v_objectPos * scale;
    float mottle = wbFbm(p);
    float pits = smoothstep(0.62, 0.7, wbFbm(p * 2.3 + 9.0));
    // A little noise in the burn edge, so holes are ragged rather than round.
    float burn = clamp(v_color.r + (wbFbm(p * 3.0 + 4.0) - 0.5) * 0.35, 0.0, 1.2);
    if (burn > 0.8) discard;
    vec3 crust = mix(_CrustA.rgb, _CrustB.rgb, mottle) * (1.0 - 0.35 * pits);
    vec3 charred = vec3(0.05, 0.04, 0.035);
    crust = mix(crust, charred, smoothstep(0.15, 0.55, burn));
    vec3 n = normalize(v_worldNormal);
    vec3 colour = crust * (wbDiffuseLight(n, v_worldPos, 0.15) + wb_Ambient.rgb * 1.5);
    colour += wb_SunColor.rgb * wbSunSpecular(n, v_worldPos, 24.0) * 0.08;
    // The ember rim just before the crust gives way.
    float ember = smoothstep(0.45, 0.78, burn);
    colour += vec3(3.0, 0.9, 0.2) * ember * ember;
    fragColor = vec4(colour, 1.0);
}
