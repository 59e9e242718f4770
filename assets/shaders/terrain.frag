// Voxel terrain. Vertex colour: red = impact glow (0..3), blue = temperature (0 = plain rock; heat glows
// deep red -> orange -> yellow-white; below 0 the rock frosts over). Green and alpha are unused here.
#include "common.glsl"
#include "noise.glsl"
#include "shock.glsl"

uniform vec4 _RockA;          // main strata colour
uniform vec4 _RockB;          // second strata colour
uniform vec4 _RockC;          // veins / patches
uniform float _StrataScale;   // strata bands per world unit of radius
uniform float _NoiseScale;    // size of the rock's mottling
uniform float _HeatScale;     // temperature that reads as "fully orange" is 1 / _HeatScale
uniform float _GlowStrength;  // emissive multiplier for heat and impacts
uniform vec4 _PlanetCenter;   // xyz: world centre the strata are layered around (the origin by default)
uniform vec4 _RockDeep;       // the colour the strata turn towards deep inside (alpha 0: none)
uniform float _DeepRadius;    // radius below which the deep colour has fully taken over (0 means 9)

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_objectNormal;
in vec4 v_color;

out vec4 fragColor;

vec3 heatColor(float h) {
    vec3 deepRed = vec3(0.55, 0.03, 0.01);
    vec3 orange = vec3(1.0, 0.38, 0.06);
    vec3 white = vec3(1.0, 0.86, 0.62);
    vec3 c = mix(deepRed, orange, smoothstep(0.15, 1.0, h));
    return mix(c, white, smoothstep(1.0, 2.2, h));
}

void main() {
    vec3 n = normalize(v_worldNormal);
    // Strata live in planet space: chunks are separate objects, so their own object space would not line up.
    vec3 p = v_worldPos - _PlanetCenter.xyz;
    float noiseScale = _NoiseScale > 0.0 ? _NoiseScale : 0.35;
    float strataScale = _StrataScale > 0.0 ? _StrataScale : 0.45;

    // Strata: layers by distance from the core, gently warped so they wander like sediment; the layer
    // edges are kept fairly crisp so carving reveals distinct bands.
    float warp = wbFbm(p * noiseScale * 0.5);
    float r = length(p);
    float band = sin((r * strataScale + warp * 1.4) * 6.2831853) * 0.5 + 0.5;
    vec3 rock = mix(_RockA.rgb, _RockB.rgb, smoothstep(0.35, 0.65, band));
    // Thin dark seams between the layers, so a crater wall reads as stacked strata.
    float seam = smoothstep(0.04, 0.0, abs(band - 0.5) - 0.02);
    rock *= 1.0 - 0.35 * seam;
    // Deeper down the layers change character: the planet's mantle colour.
    float deepRadius = _DeepRadius > 0.0 ? _DeepRadius : 9.0;
    if (_RockDeep.a > 0.0) rock = mix(rock, _RockDeep.rgb * mix(0.8, 1.15, band), smoothstep(14.2, deepRadius, r + warp));

    // Patches of the third colour, and a triplanar-ish grain picked by the surface orientation.
    float patches = smoothstep(0.55, 0.75, wbFbm(p * noiseScale * 0.6 + 7.3));
    rock = mix(rock, _RockC.rgb, patches * 0.8);
    vec3 an = abs(normalize(v_objectNormal + 1e-4));
    an = an * an * an;
    an /= (an.x + an.y + an.z);
    vec3 g = p * noiseScale * 6.0;
    float grain = wbValueNoise(g.yzx) * an.x + wbValueNoise(g.zxy + 5.0) * an.y + wbValueNoise(g + 11.0) * an.z;
    rock *= 0.82 + 0.36 * grain;

    float temperature = v_color.b;
    float impact = max(v_color.r, 0.0);
    float h = max(temperature, 0.0) * (_HeatScale > 0.0 ? _HeatScale : 1.0);
    float frost = smoothstep(0.1, 0.9, -temperature);

    // Hot rock chars dark before it glows; frozen rock turns pale icy blue.
    rock *= 1.0 - 0.6 * smoothstep(0.0, 0.8, h);
    vec3 ice = vec3(0.62, 0.80, 0.98) * (0.88 + 0.2 * grain);
    vec3 albedo = mix(rock, ice, frost);

    vec3 light = wbDiffuseLight(n, v_worldPos, 0.15) + wb_Ambient.rgb;
    vec3 color = albedo * light;
    float specPower = mix(16.0, 90.0, frost);
    float specAmount = mix(0.06, 0.9, frost);
    color += wb_SunColor.rgb * wbSunSpecular(n, v_worldPos, specPower) * specAmount;

    float glowStrength = _GlowStrength > 0.0 ? _GlowStrength : 1.0;
    // Heat: the cracks (dark grain) glow first, the whole surface once it is very hot.
    float heatMask = smoothstep(0.0, 0.35, h) * mix(1.0 - grain * 0.6, 1.0, smoothstep(0.8, 1.6, h));
    color += heatColor(h) * heatMask * (0.6 + 1.4 * h) * glowStrength;
    // Impact glow: molten orange-white, brighter than heat so fresh hits stand out, but it runs in the
    // rock's cracks and follows its strata, so a fresh crater shows its layers glowing rather than one
    // flat tone. The hottest part is white-gold, the rest fades through orange to deep red.
    float crack = 1.0 - grain;
    float glowMask = mix(0.3 + 0.7 * crack * crack, 1.0, smoothstep(2.6, 3.0, impact) * 0.5);
    glowMask *= mix(0.65, 1.2, band) * (1.0 - 0.5 * seam);
    vec3 impactColor = heatColor(impact * 0.65);
    color = mix(color, color * 0.5, smoothstep(0.0, 1.0, impact));  // the hot rock darkens around its glow
    color += impactColor * min(impact, 2.2) * glowMask * glowStrength;

    float wake;
    float ring = wbShockRing(v_worldPos, wake);
    color += wbShockColour(ring) * 0.8;
    fragColor = vec4(color, 1.0);
}
