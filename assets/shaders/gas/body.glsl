// The gas giant's look, shared by the high tier (with the impact-swirl volume) and the low tier.
// Vertex colour: red = gas distortion (0..1, stirred up where damage passed), blue = temperature (0 at the
// cloud tops, rising to about 6 at the core; it glows when carving reaches it, and heat from hits on the
// cloud tops reads the same way). Object space is the body's grid: the cloud tops sit at radius 15.
#include "common.glsl"
#include "noise.glsl"

uniform vec4 _BandA;          // main band colour
uniform vec4 _BandB;          // second band colour
uniform vec4 _BandC;          // thin accent bands and storms
uniform vec4 _PoleColour;     // hazy polar caps
uniform float _BandScale;     // band pairs from pole to pole (0 means 7)
uniform float _Turbulence;    // how far the bands wander (0 means 0.35)
uniform float _FlowSpeed;     // drift of the turbulence, per second (0 means 0.02)
uniform float _HeatScale;     // temperature that reads as fully orange is 1 / _HeatScale (0 means 0.5)
uniform float _GlowStrength;  // emissive multiplier (0 means 1)
uniform float _DamageAmount;  // the dying-planet haze, 0..1
uniform vec4 _AtmosphereColour;

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_objectPos;
in vec4 v_color;

out vec4 fragColor;

vec3 gasHeatColor(float h) {
    vec3 deepRed = vec3(0.6, 0.05, 0.02);
    vec3 orange = vec3(1.0, 0.42, 0.08);
    vec3 white = vec3(1.0, 0.88, 0.66);
    vec3 c = mix(deepRed, orange, smoothstep(0.15, 1.0, h));
    return mix(c, white, smoothstep(1.0, 2.4, h));
}

// swirl: the impact volume's red (stirred above the hit) and green (stirred below), 0..1 each.
vec4 gasShade(vec2 swirl, float detail) {
    vec3 p = v_objectPos;
    float r = max(length(p), 1e-3);
    vec3 d = p / r;
    float t = wb_Time.x * (_FlowSpeed > 0.0 ? _FlowSpeed : 0.02);
    float bandScale = _BandScale > 0.0 ? _BandScale : 7.0;
    float turbulence = _Turbulence > 0.0 ? _Turbulence : 0.35;

    // Longitude drifts with latitude (zonal winds in alternating directions), so the noise streaks sideways.
    float lat = d.y;
    float lon = atan(d.z, d.x);
    float wind = sin(lat * bandScale * 3.14159) * 0.6;
    vec3 q = vec3(cos(lon + wind * t * 6.0), lat * 3.5, sin(lon + wind * t * 6.0)) * 2.2;
    float warp = wbFbm(q + vec3(0.0, 0.0, t));
    float fine = detail > 0.5 ? wbValueNoise(vec3(lon * 14.0, lat * 70.0, t * 3.0)) : 0.5;

    // Damage stirs the bands: the distortion and the swirl twist the latitude the bands are read at.
    float stir = v_color.r * 0.55 + (swirl.r - swirl.g) * 0.6;
    float eddy = sin(lon * 5.0 + lat * 9.0 + warp * 6.0 + t * 20.0);
    float l = lat + (warp - 0.5) * turbulence * 0.22 + stir * 0.12 * eddy;

    float band = 0.5 + 0.5 * sin(l * bandScale * 3.14159);
    float accent = smoothstep(0.72, 0.95, 0.5 + 0.5 * sin(l * bandScale * 7.3 + 1.7 + warp * 2.0));
    vec3 albedo = mix(_BandA.rgb, _BandB.rgb, smoothstep(0.25, 0.75, band));
    albedo = mix(albedo, _BandC.rgb, accent * 0.55);
    albedo = mix(albedo, _PoleColour.rgb, smoothstep(0.72, 0.95, abs(lat)) * 0.7);
    albedo *= 0.9 + 0.22 * fine * (1.0 - abs(lat));
    // Stirred gas churns up the darker layer below the cloud tops.
    float churn = clamp(abs(swirl.r - swirl.g) + v_color.r * 0.5, 0.0, 1.0);
    albedo = mix(albedo, _BandC.rgb * 0.55, churn * 0.45 * (0.5 + 0.5 * eddy));
    albedo *= 1.0 - 0.55 * clamp(_DamageAmount, 0.0, 1.0);

    vec3 n = normalize(v_worldNormal);
    vec3 v = normalize(wb_CameraPos.xyz - v_worldPos);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    vec3 light = wbDiffuseLight(n, v_worldPos, 0.35) + wb_Ambient.rgb * 1.4;
    // Limb darkening: a deep atmosphere looks dimmer and redder towards its edge.
    float limb = mix(0.55, 1.0, pow(facing, 0.45));
    vec3 color = albedo * light * limb;
    float day = clamp(dot(n, wb_SunDir.xyz) * 0.8 + 0.35, 0.05, 1.0);
    color += _AtmosphereColour.rgb * pow(1.0 - facing, 3.0) * 0.55 * day;

    float glow = _GlowStrength > 0.0 ? _GlowStrength : 1.0;
    float h = max(v_color.b, 0.0) * (_HeatScale > 0.0 ? _HeatScale : 0.5);
    float heatMask = smoothstep(0.02, 0.4, h);
    color += gasHeatColor(h) * heatMask * (0.5 + 1.2 * h) * glow * (0.8 + 0.4 * warp);
    return vec4(color, 1.0);
}
