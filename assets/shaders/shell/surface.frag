// Planet surface shell. Vertex colour: red = scorch (grows without limit), green = people living here
// (0..1), blue = destruction (1 or more: the surface is gone and the voxel rock below shows), alpha =
// terrain level (above 0.5 is land).
//
// _SurfaceMode: 0 the Earth (day colours from _DayTex, city-light detail from _NightTex), 1 a painted
// palette (water, ground, desert by terrain level; the planet creator drives the globals of the same
// names), 2 machine plating. _ShellShape picks how a point finds its place on the map: 0 by direction
// from the centre (spheres and the cube), 1 the flat disc (azimuthal around the North Pole), 2 the donut
// (longitude around the ring, latitude half the angle around the tube).
#include "common.glsl"
#include "noise.glsl"
#include "shock.glsl"

uniform sampler2D _DayTex;
uniform sampler2D _NightTex;
uniform float _SurfaceMode;
uniform float _ShellShape;
uniform float _DiscRadius;    // flat disc's radius in object units (0 means 22.4)
uniform float _DonutCentre;   // donut's tube-centre radius in object units (0 means 14.854)
uniform vec4 _WaterColour;
uniform vec4 _GroundColour;
uniform vec4 _DesertColour;
uniform vec4 _LightColour;    // city lights
uniform float _Temperature;   // the creator's slider: warmer worlds are drier
uniform float _DamageAmount;  // the planet controller's dying-planet haze, 0..1
uniform float _PlanetTemperature;  // net heat the weapons have put into the planet (below 0: frozen)
uniform vec4 _SeaGlow;        // painted worlds: light of their seas (lava lakes); alpha 0 = none

in vec3 v_worldPos;
in vec3 v_worldNormal;
in vec3 v_objectPos;
in vec4 v_color;

out vec4 fragColor;

const float PI = 3.14159265;

// Longitude (-pi..pi, 0 facing -z, east towards +x) and latitude of the map point under this fragment.
vec2 mapLonLat(vec3 p) {
    if (_ShellShape > 1.5) {
        float centre = _DonutCentre > 0.0 ? _DonutCentre : 14.854;
        float d = length(p.xz);
        return vec2(atan(p.x, -p.z), 0.5 * atan(p.y, d - centre));
    }
    if (_ShellShape > 0.5) {
        float radius = _DiscRadius > 0.0 ? _DiscRadius : 22.4;
        float colat = clamp(length(p.xz) / radius, 0.0, 1.0) * PI;
        return vec2(atan(p.x, -p.z), 0.5 * PI - colat);
    }
    vec3 d = normalize(p);
    return vec2(atan(d.x, -d.z), asin(clamp(d.y, -1.0, 1.0)));
}

// Samples an equirectangular map without a seam where the longitude wraps: the derivatives come from
// whichever of two offset parameterisations is continuous here.
vec4 sampleMap(sampler2D tex, vec2 lonLat) {
    vec2 uv = vec2(lonLat.x / (2.0 * PI) + 0.5, lonLat.y / PI + 0.5);
    float u2 = fract(uv.x + 0.5) - 0.5;
    vec2 dx = vec2(dFdx(uv.x), dFdx(uv.y)), dy = vec2(dFdy(uv.x), dFdy(uv.y));
    vec2 dx2 = vec2(dFdx(u2), dx.y), dy2 = vec2(dFdy(u2), dy.y);
    if (abs(dx2.x) + abs(dy2.x) < abs(dx.x) + abs(dy.x)) {
        dx = dx2;
        dy = dy2;
    }
    return textureGrad(tex, uv, dx, dy);
}

vec3 orDefault(vec4 c, vec3 fallback) { return c.a > 0.0 ? c.rgb : fallback; }

void main() {
    float scorch = max(v_color.r, 0.0);
    float people = max(v_color.g, 0.0);
    float destroyed = v_color.b;
    float terrain = v_color.a;
    // The surface is gone: cut away so the voxel rock (and its glow) shows through.
    if (destroyed >= 0.97) discard;

    vec3 n = normalize(v_worldNormal);
    vec2 ll = mapLonLat(v_objectPos);
    vec3 q = v_objectPos * 0.35;
    float grain = wbFbm(q * 3.0);

    vec3 albedo;
    float water;
    float lightsDetail;
    if (_SurfaceMode < 0.5) {
        albedo = sampleMap(_DayTex, ll).rgb;
        // Water in the map itself is sharper than the vertex terrain level.
        water = clamp((albedo.b - max(albedo.r, albedo.g) - 0.03) * 8.0, 0.0, 1.0) * step(terrain, 0.75);
        lightsDetail = pow(smoothstep(0.02, 0.5, sampleMap(_NightTex, ll).r), 0.7);
    } else if (_SurfaceMode < 1.5) {
        vec3 sea = orDefault(_WaterColour, vec3(0.09, 0.192, 0.321));
        vec3 ground = orDefault(_GroundColour, vec3(0.286, 0.4, 0.211));
        vec3 desert = orDefault(_DesertColour, vec3(0.584, 0.494, 0.403));
        float coast = terrain + (grain - 0.5) * 0.08;
        water = 1.0 - smoothstep(0.47, 0.53, coast);
        float dry = smoothstep(0.35, 0.75, wbFbm(q * 1.3 + 4.1) + 0.3 * clamp(_Temperature, -1.0, 1.0));
        vec3 land = mix(ground, desert, dry) * (0.85 + 0.3 * grain);
        // High ground pales towards bare rock and snow.
        land = mix(land, vec3(0.82, 0.84, 0.86), smoothstep(1.35, 1.8, terrain));
        vec3 deep = sea * mix(0.55, 1.0, smoothstep(0.0, 0.5, terrain));
        albedo = mix(land, deep, water);
        lightsDetail = smoothstep(0.45, 0.75, wbValueNoise(v_objectPos * 4.0)) * 0.8 + 0.2;
    } else {
        // Plates on a latitude-longitude grid with dark seams and a few lit panels.
        vec2 cell = vec2(ll.x * 24.0 / PI, ll.y * 24.0 / PI);
        vec2 f = abs(fract(cell) - 0.5);
        float seam = smoothstep(0.46, 0.49, max(f.x, f.y));
        float plate = wbHash3(vec3(floor(cell), 1.0));
        albedo = mix(vec3(0.36, 0.38, 0.42), vec3(0.52, 0.54, 0.58), plate) * (1.0 - 0.7 * seam);
        water = 0.35;
        lightsDetail = step(0.86, plate) * (1.0 - seam);
        people = max(people, 0.06);
    }

    // Damage reads as fire or as frost by what the weapons have done to the planet: a planet the freeze
    // ray has chilled overall wears its wounds as ice, one that burns wears them as char and embers.
    float cold = smoothstep(4.0, 40.0, -_PlanetTemperature);
    // Burnt ground chars to brown-black; the fresh rim of a burn glows like embers. Frozen ground turns
    // pale icy blue with a sharp glint.
    float char = smoothstep(0.0, 0.12, scorch);
    vec3 burnt = vec3(0.07, 0.05, 0.04) * (0.7 + 0.6 * grain);
    vec3 frost = vec3(0.70, 0.84, 0.97) * (0.85 + 0.3 * wbValueNoise(v_objectPos * 5.0));
    albedo = mix(albedo, mix(burnt, frost, cold), char);
    water *= 1.0 - char * (1.0 - cold);
    // A dying planet's haze greys the surface.
    albedo = mix(albedo, vec3(0.3, 0.27, 0.25) * (0.8 + 0.4 * grain), 0.5 * clamp(_DamageAmount, 0.0, 1.0));

    float sunFacing = dot(n, wb_SunDir.xyz);
    vec3 light = wbDiffuseLight(n, v_worldPos, 0.1) + wb_Ambient.rgb;
    vec3 color = albedo * light;
    color += wb_SunColor.rgb * wbSunSpecular(n, v_worldPos, 60.0) * 0.45 * water;
    color += wb_SunColor.rgb * wbSunSpecular(n, v_worldPos, 120.0) * 1.2 * char * cold;
    if (_SurfaceMode > 0.5 && _SurfaceMode < 1.5 && _SeaGlow.a > 0.0) {
        float pulse = 0.8 + 0.2 * sin(wb_Time.x * 1.3 + grain * 9.0);
        color += _SeaGlow.rgb * _SeaGlow.a * water * (1.0 - char) * (0.6 + 0.8 * grain) * pulse;
    }

    // City lights on the night side where people live.
    float night = 1.0 - smoothstep(-0.12, 0.08, sunFacing);
    float crowd = smoothstep(0.0, 0.05, people);
    // Painted worlds have no light map: their crowded places glow a little everywhere.
    if (_SurfaceMode > 0.5) lightsDetail = max(lightsDetail, 0.12 * crowd);
    vec3 sodium = orDefault(_LightColour, vec3(1.0, 0.62, 0.26));
    if (_SurfaceMode < 0.5) sodium = vec3(1.0, 0.62, 0.26);
    color += sodium * crowd * lightsDetail * night * 2.2 * (1.0 - char);

    // Embers at the edge of fresh burns, flickering.
    float flicker = 0.75 + 0.25 * sin(wb_Time.x * 5.0 + grain * 20.0);
    float ember = smoothstep(0.0, 0.008, scorch) * (1.0 - smoothstep(0.015, 0.05, scorch));
    // Broken into glowing specks, so the rim does not trace the mesh's triangles.
    ember *= smoothstep(0.3, 0.8, wbValueNoise(v_objectPos * 7.0) * 0.6 + grain * 0.4);
    // On frozen ground the same rim is a scatter of glinting ice crystals instead.
    float glint = step(0.82, wbValueNoise(v_objectPos * 11.0 + wb_Time.x * 0.2));
    color += mix(vec3(1.0, 0.32, 0.06) * flicker * 1.3, vec3(0.75, 0.92, 1.2) * glint * 1.6, cold) * ember;
    // Cratering ground: the rock beneath glows through before it is cut away (or, frozen, cracks into
    // blue-white ice).
    float molten = smoothstep(0.15, 0.9, destroyed);
    color = mix(color, mix(vec3(0.05, 0.03, 0.02), vec3(0.45, 0.62, 0.8) * light, cold), molten * 0.6);
    color += mix(vec3(1.0, 0.38, 0.08) * (0.4 + grain) * 0.9, vec3(0.25, 0.45, 0.7) * grain * 0.5, cold) *
             molten;

    float wake;
    float ring = wbShockRing(v_worldPos, wake);
    color = mix(color, color * 0.55, wake * 0.5);
    color += wbShockColour(ring);
    // 3: the creator's population-density view: land and sea in muted greys, people from deep violet
    // through amber to white by how many live at the point (a full vertex holds 0.1).
    if (_SurfaceMode > 2.5) {
        float land = smoothstep(0.45, 0.55, terrain);
        vec3 base = mix(vec3(0.05, 0.08, 0.14), vec3(0.16, 0.18, 0.2) + 0.12 * clamp(terrain - 0.5, 0.0, 1.5), land);
        // Under one person (0.01) a point counts as empty: the mesh's faint baseline stays dark.
        float d = clamp((max(v_color.g, 0.0) - 0.0095) / 0.0905, 0.0, 1.0);
        vec3 heat = d < 0.5 ? mix(vec3(0.35, 0.1, 0.55), vec3(1.0, 0.62, 0.15), d * 2.0)
                            : mix(vec3(1.0, 0.62, 0.15), vec3(1.0, 0.97, 0.85), d * 2.0 - 1.0);
        color = mix(base * (0.55 + 0.45 * light), heat, step(0.0001, d) * (0.55 + 0.45 * smoothstep(0.0, 0.3, d)) * (1.0 - molten));
    }
    fragColor = vec4(color, 1.0);
}
