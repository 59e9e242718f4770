// Bakes the planet shells (assets/meshes/planets/*) and the Earth's day and night textures
// (assets/materials/PlanetMaterials/Surface/EarthDay.jpg, EarthNight.jpg).
//
// Inputs: the public-domain NASA Blue Marble (earth.jpg) and city-lights (night.jpg) images, both
// 2048 x 1024 equirectangular with Greenwich in the middle, as Debian's xplanet-images package installs
// them under /usr/share/xplanet/images/. Nothing else is read; the same inputs and the same compiler flags
// (scripts/bake-earth) give the same bytes.
//
// Shell vertex colours: red = scorch (0), green = population density (a vertex holds trunc(100 g) million
// people), blue = destruction (0), alpha = terrain level (above 0.5 is land). The Earths' population comes
// from the night lights over land, compressed so dim but crowded regions still count, and is rounded to
// whole millions per vertex so the total is exactly kWorldPopulation.
//
// Geography: +Y is north; longitude 0 faces -Z and east runs towards +X, so x = cos(lat) sin(lon),
// y = sin(lat), z = -cos(lat) cos(lon). The shell shader uses the same mapping.
//
// Sections: images; mesh building; file writing; the shells; main.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWorldPopulation = 7900;  // millions
constexpr float kShellRadius = 15.5f;   // the voxel sphere's surface lies at 15
constexpr int kSubdivisions = 5;        // 10242 vertices: a crater of radius 1 covers a dozen of them

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalize(Vec3 a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}

// ---- Images -------------------------------------------------------------------------------------------

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool loadImage(const std::string& path, Image& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) {
        std::fprintf(stderr, "earthbake: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    out.w = w;
    out.h = h;
    out.rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
}

// Blue Marble water: deep blue, clearly bluer than it is red or green.
bool isWater(const std::uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return b > r + 12 && b >= g && r + g + b < 330;
}

// Longitude and latitude (radians) of a direction, in the game's geography.
void lonLat(Vec3 d, double& lon, double& lat) {
    d = normalize(d);
    lon = std::atan2(d.x, -d.z);
    lat = std::asin(std::max(-1.0, std::min(1.0, d.y)));
}

Vec3 direction(double lon, double lat) {
    return {std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)};
}

// ---- Mesh building ------------------------------------------------------------------------------------

struct Shell {
    std::vector<Vec3> pos;
    std::vector<Vec3> geo;  // the direction on the globe each vertex shows (for the Earth's data)
    std::vector<std::array<float, 4>> colour;
    std::vector<std::uint32_t> tris;  // clockwise seen from outside
};

// Icosphere of unit directions, triangles clockwise seen from outside.
Shell icosphere(int subdivisions) {
    Shell s;
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    const Vec3 base[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const Vec3& v : base)
        s.pos.push_back(normalize(v));
    // Counter-clockwise outside in a right-handed frame, which is clockwise in the engine's left-handed one.
    std::vector<std::uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                    4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                    6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level) {
        std::vector<std::uint32_t> next;
        std::map<std::uint64_t, std::uint32_t> cache;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            const auto found = cache.find(key);
            if (found != cache.end()) return found->second;
            s.pos.push_back(normalize((s.pos[a] + s.pos[b]) * 0.5));
            const auto index = static_cast<std::uint32_t>(s.pos.size() - 1);
            cache.emplace(key, index);
            return index;
        };
        for (size_t i = 0; i < f.size(); i += 3) {
            const std::uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            const std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(next);
    }
    s.tris = f;
    s.geo = s.pos;
    s.colour.assign(s.pos.size(), {0, 0, 0, 1});
    return s;
}

// A disc in the y = height plane: ring k has 6k vertices, so the spacing is even.
Shell disc(int rings, double radius, double height) {
    Shell s;
    std::vector<std::uint32_t> start;
    for (int k = 0; k <= rings; ++k) {
        start.push_back(static_cast<std::uint32_t>(s.pos.size()));
        const int n = k == 0 ? 1 : 6 * k;
        for (int j = 0; j < n; ++j) {
            const double a = 2.0 * kPi * j / n;
            const double r = radius * k / rings;
            s.pos.push_back({r * std::sin(a), height, -r * std::cos(a)});
        }
    }
    // Stitch ring k to ring k + 1 by walking both in angle order.
    for (int k = 0; k < rings; ++k) {
        const int n0 = k == 0 ? 1 : 6 * k, n1 = 6 * (k + 1);
        int i = 0, j = 0;
        while (i < n0 || j < n1) {
            const std::uint32_t a = start[k] + (i % n0), b = start[k + 1] + (j % n1);
            const double nextI = (i + 1.0) / n0, nextJ = (j + 1.0) / n1;
            if (k == 0 || (j < n1 && (i >= n0 || nextJ <= nextI))) {
                const std::uint32_t b2 = start[k + 1] + ((j + 1) % n1);
                s.tris.insert(s.tris.end(), {a, b2, b});  // clockwise seen from +y
                ++j;
                if (k == 0 && j >= n1) break;
            } else {
                const std::uint32_t a2 = start[k] + ((i + 1) % n0);
                s.tris.insert(s.tris.end(), {a, a2, b});
                ++i;
            }
        }
    }
    s.colour.assign(s.pos.size(), {0, 0, 0, 1});
    return s;
}

// Face normal by the engine's rule (Mesh::recalculateNormals).
Vec3 faceNormal(const Shell& s, size_t t) {
    const Vec3 a = s.pos[s.tris[t]], b = s.pos[s.tris[t + 1]], c = s.pos[s.tris[t + 2]];
    return cross(b - a, c - a);  // the engine's rule: outward for clockwise corners seen from outside
}

std::vector<Vec3> smoothNormals(const Shell& s) {
    std::vector<Vec3> n(s.pos.size());
    for (size_t t = 0; t < s.tris.size(); t += 3) {
        const Vec3 f = faceNormal(s, t);
        for (int k = 0; k < 3; ++k)
            n[s.tris[t + k]] = n[s.tris[t + k]] + f;
    }
    for (Vec3& v : n)
        v = normalize(v);
    return n;
}

// ---- File writing -------------------------------------------------------------------------------------

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putF(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(out, u);
}

bool writeShell(const Shell& s, const std::string& path) {
    const std::vector<Vec3> normals = smoothNormals(s);
    std::vector<std::uint8_t> out = {'W', 'B', 'M', 'S'};
    put32(out, 1);
    put32(out, static_cast<std::uint32_t>(s.pos.size()));
    put32(out, 1u | 2u);  // normals and colours, 16-bit indices
    put32(out, 1);
    for (const Vec3& p : s.pos) {
        putF(out, static_cast<float>(p.x));
        putF(out, static_cast<float>(p.y));
        putF(out, static_cast<float>(p.z));
    }
    for (const Vec3& n : normals) {
        putF(out, static_cast<float>(n.x));
        putF(out, static_cast<float>(n.y));
        putF(out, static_cast<float>(n.z));
    }
    for (const auto& c : s.colour)
        for (float f : c)
            putF(out, f);
    put32(out, static_cast<std::uint32_t>(s.tris.size()));
    for (std::uint32_t i : s.tris) {
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(i >> 8));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        std::fprintf(stderr, "earthbake: cannot write %s\n", path.c_str());
        if (file) std::fclose(file);
        return false;
    }
    std::fclose(file);
    std::printf("%s: %zu vertices, %zu triangles\n", path.c_str(), s.pos.size(), s.tris.size() / 3);
    return true;
}

// ---- The shells ---------------------------------------------------------------------------------------

// Hash-based value noise, so the barren shells' terrain is the same on every machine.
double hash3(int x, int y, int z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffff) / double(0xffffff);
}
double valueNoise(Vec3 p) {
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y)),
              z = static_cast<int>(std::floor(p.z));
    const double fx = p.x - x, fy = p.y - y, fz = p.z - z;
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double u = s(fx), v = s(fy), w = s(fz);
    double r = 0;
    for (int i = 0; i < 8; ++i) {
        const int dx = i & 1, dy = (i >> 1) & 1, dz = (i >> 2) & 1;
        r += hash3(x + dx, y + dy, z + dz) * (dx ? u : 1 - u) * (dy ? v : 1 - v) * (dz ? w : 1 - w);
    }
    return r;
}
double fbm(Vec3 p) {
    double sum = 0, amp = 0.5;
    for (int o = 0; o < 5; ++o) {
        sum += amp * valueNoise(p);
        p = p * 2.03;
        amp *= 0.5;
    }
    return sum / 0.96875;
}

// Regional totals (millions, about 2020) that calibrate the night lights: lights follow wealth as much
// as people, so each region's lights share out that region's real population. The first box holding a
// point wins; everything outside every box shares what is left of the world total.
struct Region {
    const char* name;
    double latMin, latMax, lonMin, lonMax;
    double millions;
};
constexpr Region kRegions[] = {
    {"Japan", 30, 46, 129.5, 146, 126},
    {"South Asia", 5, 37, 60, 97, 1850},
    {"East Asia", 18, 54, 97, 146, 1554},
    {"South-East Asia", -11, 18, 92, 141, 600},
    {"Europe", 35, 72, -25, 60, 800},
    {"Middle East and North Africa", 12, 35, -18, 60, 600},
    {"Sub-Saharan Africa", -36, 12, -20, 52, 1000},
    {"North America", 15, 72, -170, -50, 510},
    {"South and Central America", -56, 15, -92, -30, 460},
    {"Oceania", -50, -10, 110, 180, 35},
};
constexpr int kRegionCount = sizeof(kRegions) / sizeof(kRegions[0]) + 1;  // the last one is the rest

int regionOf(double lon, double lat) {
    const double latDeg = lat * 180 / kPi, lonDeg = lon * 180 / kPi;
    for (int r = 0; r + 1 < kRegionCount; ++r) {
        const Region& g = kRegions[r];
        if (latDeg >= g.latMin && latDeg < g.latMax && lonDeg >= g.lonMin && lonDeg < g.lonMax) return r;
    }
    return kRegionCount - 1;
}

double regionTarget(int r) {
    if (r + 1 < kRegionCount) return kRegions[r].millions;
    double rest = kWorldPopulation;
    for (const Region& g : kRegions)
        rest -= g.millions;
    return rest;
}

// Land fraction and population weight gathered per vertex from every texel nearest to it.
struct EarthData {
    std::vector<double> land, weight, samples;
};

// Finds the nearest vertex to a direction with a latitude-longitude bucket grid.
struct NearestFinder {
    static constexpr int kLon = 256, kLat = 128;
    std::vector<std::vector<std::uint32_t>> cells;
    const std::vector<Vec3>* dirs;
    explicit NearestFinder(const std::vector<Vec3>& d) : cells(kLon * kLat), dirs(&d) {
        for (std::uint32_t i = 0; i < d.size(); ++i) {
            double lon, lat;
            lonLat(d[i], lon, lat);
            cells[cell(lon, lat)].push_back(i);
        }
    }
    static int lonIndex(double lon) {
        return std::min(kLon - 1, static_cast<int>((lon + kPi) / (2 * kPi) * kLon));
    }
    static int latIndex(double lat) {
        return std::min(kLat - 1, static_cast<int>((lat + kPi / 2) / kPi * kLat));
    }
    static int cell(double lon, double lat) { return latIndex(lat) * kLon + lonIndex(lon); }
    std::uint32_t find(Vec3 d, double lon, double lat) const {
        const int li = latIndex(lat), lo = lonIndex(lon);
        // Near the poles a bucket is narrow in longitude: look at every longitude there.
        const int spanLon = (li < 6 || li >= kLat - 6) ? kLon / 2 : 3;
        std::uint32_t best = 0;
        double bestDot = -2;
        for (int dy = -2; dy <= 2; ++dy) {
            const int y = li + dy;
            if (y < 0 || y >= kLat) continue;
            for (int dx = -spanLon; dx <= spanLon; ++dx) {
                const int x = ((lo + dx) % kLon + kLon) % kLon;
                for (std::uint32_t i : cells[y * kLon + x]) {
                    const double c = dot((*dirs)[i], d);
                    if (c > bestDot) {
                        bestDot = c;
                        best = i;
                    }
                }
            }
        }
        return best;
    }
};

EarthData gatherEarth(const std::vector<Vec3>& dirs, const Image& day, const Image& night) {
    EarthData e;
    e.land.assign(dirs.size(), 0);
    e.weight.assign(dirs.size(), 0);
    e.samples.assign(dirs.size(), 0);
    std::vector<std::array<double, kRegionCount>> byRegion(dirs.size());
    for (auto& w : byRegion)
        w.fill(0);
    std::array<double, kRegionCount> regionTotal{};
    NearestFinder finder(dirs);
    for (int y = 0; y < day.h; ++y) {
        const double lat = kPi / 2 - (y + 0.5) / day.h * kPi;
        const double area = std::cos(lat);
        for (int x = 0; x < day.w; ++x) {
            const double lon = (x + 0.5) / day.w * 2 * kPi - kPi;
            const std::uint32_t v = finder.find(direction(lon, lat), lon, lat);
            const bool water = isWater(day.at(x, y));
            e.samples[v] += area;
            if (!water) e.land[v] += area;
            const int nx = x * night.w / day.w, ny = y * night.h / day.h;
            const std::uint8_t* p = night.at(nx, ny);
            const double light = (p[0] + p[1] + p[2]) / (3.0 * 255.0);
            // Ships and gas flares light the sea too; people live on land. The power lifts dim but
            // crowded regions against the brightly lit rich ones.
            if (!water && light > 0.06) {
                const double w = area * std::pow(light - 0.06, 0.6);
                const int r = regionOf(lon, lat);
                byRegion[v][r] += w;
                regionTotal[r] += w;
            }
        }
    }
    for (size_t v = 0; v < dirs.size(); ++v)
        for (int r = 0; r < kRegionCount; ++r)
            if (regionTotal[r] > 0) e.weight[v] += byRegion[v][r] * regionTarget(r) / regionTotal[r];
    return e;
}

// Whole millions per vertex summing to the world total, at most 100 per vertex.
std::vector<int> distributePopulation(const std::vector<double>& weight) {
    const size_t n = weight.size();
    std::vector<int> people(n, 0);
    std::vector<bool> full(n, false);
    int left = kWorldPopulation;
    // Crowded vertices are capped and the rest shared out again among the others.
    for (int round = 0; round < 32 && left > 0; ++round) {
        double total = 0;
        for (size_t i = 0; i < n; ++i)
            if (!full[i]) total += weight[i];
        if (total <= 0) break;
        std::vector<std::pair<double, size_t>> remainders;
        int given = 0;
        for (size_t i = 0; i < n; ++i) {
            if (full[i] || weight[i] <= 0) continue;
            const double share = left * weight[i] / total;
            const int whole = static_cast<int>(std::floor(share));
            people[i] += whole;
            given += whole;
            remainders.emplace_back(share - whole, i);
        }
        std::stable_sort(remainders.begin(), remainders.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; k < remainders.size() && given < left; ++k, ++given)
            ++people[remainders[k].second];
        left = 0;
        for (size_t i = 0; i < n; ++i) {
            if (people[i] > 100) {
                left += people[i] - 100;
                people[i] = 100;
            }
            if (people[i] >= 100) full[i] = true;
        }
    }
    return people;
}

// Green for a whole number of millions: half a million of margin keeps trunc(100 g) exact in float.
float greenFor(int millions) {
    if (millions <= 0) return 0.0f;
    if (millions >= 100) return 1.0f;
    return static_cast<float>((millions + 0.5) / 100.0);
}

void paintEarth(Shell& s, const EarthData& e, const std::vector<int>& people) {
    for (size_t i = 0; i < s.pos.size(); ++i) {
        const double land = e.samples[i] > 0 ? e.land[i] / e.samples[i] : 0;
        const double lat = std::asin(std::max(-1.0, std::min(1.0, normalize(s.geo[i]).y)));
        // Land above 0.5, rising towards the icy poles; the sea a little below, shallower near coasts.
        const double terrain =
            land >= 0.5 ? 0.55 + 0.25 * land + 0.3 * std::pow(std::abs(std::sin(lat)), 6) : 0.2 + 0.5 * land;
        s.colour[i] = {0.0f, greenFor(people[i]), 0.0f, static_cast<float>(terrain)};
    }
}

int checkPopulation(const Shell& s) {
    int n = 0;
    for (const auto& c : s.colour)
        n += static_cast<int>(std::trunc(100.0f * c[1]));
    return n;
}

// The terrain of one uninhabited world: its own noise offset and feature size, a base level and a spread
// (terrain level above 0.5 is land, above about 1.4 snow and bare rock), and how much of the relief is
// ridged (sharp crests and basins) rather than rolling.
struct BarrenStyle {
    const char* file;
    Vec3 offset;
    double frequency, base, spread, ridged;
};

Shell barren(double radius, const BarrenStyle& style) {
    Shell s = icosphere(kSubdivisions);
    for (size_t i = 0; i < s.pos.size(); ++i) {
        const Vec3 p = s.pos[i] * style.frequency + style.offset;
        const double rolling = fbm(p);
        const double ridge = 1.0 - std::abs(2.0 * fbm(p * 1.7 + Vec3{5.3, 1.1, 9.2}) - 1.0);
        const double h = rolling * (1.0 - style.ridged) + ridge * style.ridged;
        s.colour[i] = {0.0f, 0.0f, 0.0f, static_cast<float>(style.base + style.spread * h)};
        s.pos[i] = s.pos[i] * radius;
    }
    return s;
}

// Every uninhabited world of the catalogue has a shell of its own, so no two share a coastline.
const BarrenStyle kBarrenStyles[] = {
    {"CinderShell", {3.1, 7.7, 1.3}, 2.9, -0.05, 1.25, 0.55},  // lava lakes between broken ridges
    {"RimeShell", {11.4, -2.6, 6.8}, 1.7, 0.55, 1.25, 0.25},   // a few frozen seas, wide snowfields
    {"UmbraShell", {-8.2, 4.4, -3.9}, 1.3, 0.2, 0.9, 0.1},     // broad dark lowlands, low hills
    {"OchreShell", {5.7, -9.3, 12.1}, 2.4, 0.45, 0.85, 0.7},   // dry dune ridges, rare salt pans
    {"HaloShell", {-14.6, 8.8, 2.2}, 3.6, 0.25, 1.1, 0.35},    // many small basins
};

// Voxel donut: density sin(1.4 - d/5) + 0.5 + y^2/40 against the iso level 0.5, d the distance from the
// y axis. The tube's centre circle is where the sine bottoms out.
constexpr double kDonutCentre = 5.0 * (1.4 + kPi / 2);
double donutField(double d, double y) {
    return std::sin(1.4 - d / 5.0) + y * y / 40.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: earthbake EARTH.jpg NIGHT.jpg MESH_DIR TEXTURE_DIR\n");
        return 2;
    }
    Image day, night;
    if (!loadImage(argv[1], day) || !loadImage(argv[2], night)) return 1;
    const std::string meshDir = argv[3], textureDir = argv[4];

    // The Earth and its people.
    Shell earth = icosphere(kSubdivisions);
    const EarthData data = gatherEarth(earth.geo, day, night);
    const std::vector<int> people = distributePopulation(data.weight);
    paintEarth(earth, data, people);
    const int total = checkPopulation(earth);
    if (total != kWorldPopulation) {
        std::fprintf(stderr, "earthbake: population came out at %d million\n", total);
        return 1;
    }
    std::printf("Earth population: %d million on %zu vertices\n", total, earth.pos.size());
    Shell cube = earth;
    for (Vec3& p : earth.pos)
        p = p * kShellRadius;

    // The cube Earth: the same globe pushed out to a rounded cube just over the voxel cube (half size 12.5).
    for (Vec3& p : cube.pos) {
        const double m = std::pow(
            std::pow(std::abs(p.x), 10) + std::pow(std::abs(p.y), 10) + std::pow(std::abs(p.z), 10), 0.1);
        p = p * (13.0 / m);
    }

    // The flat Earth: the globe in the azimuthal projection around the North Pole on the disc's top face
    // (the voxel disc's top is y = 0.5, its rim radius about 22.5); Antarctica rings the edge.
    Shell flat = disc(58, 22.4, 0.8);
    for (Vec3& p : flat.pos) {
        const double r = std::sqrt(p.x * p.x + p.z * p.z);
        const double colat = r / 22.4 * kPi;
        const double lon = std::atan2(p.x, -p.z);
        flat.geo.push_back(direction(lon, kPi / 2 - colat));
    }

    // The donut Earth: longitude around the ring, latitude half the angle around the tube (the outer
    // equator is the real equator, the poles meet on the inner rim).
    Shell donut;
    {
        const int ringSteps = 192, tubeSteps = 54;
        for (int i = 0; i < ringSteps; ++i) {
            const double lon = 2 * kPi * i / ringSteps - kPi;
            for (int j = 0; j < tubeSteps; ++j) {
                const double v = 2 * kPi * j / tubeSteps - kPi;
                // March out from the tube's centre to the voxel surface, then stand a little above it.
                double lo = 0, hi = 12;
                for (int it = 0; it < 60; ++it) {
                    const double mid = (lo + hi) / 2;
                    (donutField(kDonutCentre + mid * std::cos(v), mid * std::sin(v)) < 0 ? lo : hi) = mid;
                }
                const double t = lo + 0.45;
                const double d = kDonutCentre + t * std::cos(v), y = t * std::sin(v);
                donut.pos.push_back({d * std::sin(lon), y, -d * std::cos(lon)});
                donut.geo.push_back(direction(lon, v / 2));
            }
        }
        for (int i = 0; i < ringSteps; ++i) {
            for (int j = 0; j < tubeSteps; ++j) {
                const auto a = static_cast<std::uint32_t>(i * tubeSteps + j);
                const auto b = static_cast<std::uint32_t>(((i + 1) % ringSteps) * tubeSteps + j);
                const auto c = static_cast<std::uint32_t>(i * tubeSteps + (j + 1) % tubeSteps);
                const auto d =
                    static_cast<std::uint32_t>(((i + 1) % ringSteps) * tubeSteps + (j + 1) % tubeSteps);
                donut.tris.insert(donut.tris.end(), {a, d, b, a, c, d});
            }
        }
        donut.colour.assign(donut.pos.size(), {0, 0, 0, 1});
    }

    for (Shell* shaped : {&flat, &donut}) {
        const EarthData e = gatherEarth(shaped->geo, day, night);
        paintEarth(*shaped, e, distributePopulation(e.weight));
        std::printf("shaped Earth population: %d million\n", checkPopulation(*shaped));
    }

    // Winding: every triangle clockwise seen from outside.
    auto outward = [](const Shell& s, Vec3 centreOf(const Vec3&)) {
        int wrong = 0;
        for (size_t t = 0; t < s.tris.size(); t += 3) {
            const Vec3 m = (s.pos[s.tris[t]] + s.pos[s.tris[t + 1]] + s.pos[s.tris[t + 2]]) * (1.0 / 3);
            if (dot(faceNormal(s, t), m - centreOf(m)) < 0) ++wrong;
        }
        return wrong;
    };
    auto origin = [](const Vec3&) { return Vec3{}; };
    auto below = [](const Vec3& m) { return Vec3{m.x, m.y - 1, m.z}; };
    auto tube = [](const Vec3& m) {
        const double d = std::sqrt(m.x * m.x + m.z * m.z);
        return Vec3{m.x / d * kDonutCentre, 0, m.z / d * kDonutCentre};
    };
    const int wrong[4] = {outward(earth, origin), outward(cube, origin), outward(flat, below),
                          outward(donut, tube)};
    if (wrong[0] || wrong[1] || wrong[2] || wrong[3]) {
        std::fprintf(stderr, "earthbake: inward-facing triangles: %d %d %d %d\n", wrong[0], wrong[1],
                     wrong[2], wrong[3]);
        return 1;
    }

    // The machine world: even plating, nobody living there.
    Shell machine = icosphere(kSubdivisions);
    for (size_t i = 0; i < machine.pos.size(); ++i) {
        machine.colour[i] = {0.0f, 0.0f, 0.0f, 1.0f};
        machine.pos[i] = machine.pos[i] * kShellRadius;
    }
    // The custom planet: an even sea, ready for the creator's brushes.
    Shell custom = icosphere(kSubdivisions);
    for (size_t i = 0; i < custom.pos.size(); ++i) {
        custom.colour[i] = {0.0f, 0.0f, 0.0f, 0.3f};
        custom.pos[i] = custom.pos[i] * kShellRadius;
    }

    const bool ok =
        writeShell(earth, meshDir + "/EarthShell") && writeShell(cube, meshDir + "/CubeEarthShell") &&
        writeShell(flat, meshDir + "/FlatEarthShell") && writeShell(donut, meshDir + "/DonutEarthShell") &&
        writeShell(machine, meshDir + "/MachineShell") && writeShell(custom, meshDir + "/CustomShell");
    for (const BarrenStyle& style : kBarrenStyles)
        if (!writeShell(barren(kShellRadius, style), meshDir + "/" + style.file)) return 1;
    if (!ok) return 1;

    // Textures: the day colours as they are, and the city lights as one grey channel at half size.
    if (!stbi_write_jpg((textureDir + "/EarthDay.jpg").c_str(), day.w, day.h, 3, day.rgb.data(), 90)) {
        std::fprintf(stderr, "earthbake: cannot write EarthDay.jpg\n");
        return 1;
    }
    const int nw = night.w / 2, nh = night.h / 2;
    std::vector<std::uint8_t> lights(static_cast<size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            int sum = 0;
            for (int k = 0; k < 4; ++k) {
                const std::uint8_t* p = night.at(2 * x + (k & 1), 2 * y + (k >> 1));
                sum += p[0] + p[1] + p[2];
            }
            lights[static_cast<size_t>(y) * nw + x] = static_cast<std::uint8_t>(sum / 12);
        }
    if (!stbi_write_jpg((textureDir + "/EarthNight.jpg").c_str(), nw, nh, 1, lights.data(), 90)) {
        std::fprintf(stderr, "earthbake: cannot write EarthNight.jpg\n");
        return 1;
    }
    return 0;
}
