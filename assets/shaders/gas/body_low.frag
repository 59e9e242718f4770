// Gas giant, low tier: no impact volume; the vertex distortion alone stirs the bands.
#include "gas/body.glsl"

void main() {
    fragColor = gasShade(vec2(0.0), 0.0);
}
