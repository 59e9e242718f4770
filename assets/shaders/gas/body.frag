// Gas giant, high tier: the 32^3 impact volume ("ImpactTexture", red and green swirl) twists the bands.
#include "gas/body.glsl"

uniform sampler3D ImpactTexture;

void main() {
    // Texel (x, y, z) holds grid sample (x, y, z), whose object position is (x, y, z) - 15.
    vec3 uvw = (v_objectPos + vec3(15.5)) / 32.0;
    vec2 swirl = texture(ImpactTexture, uvw).rg;
    fragColor = gasShade(swirl, 1.0);
}
