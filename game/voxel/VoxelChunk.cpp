/*
 * Holds a block of rock as density samples and turns it into a drawn, collidable mesh. Filling
 * writes the densities, counts the solid ones into the planet's mass and builds the mesh at once,
 * while damage only edits densities and the generator's temperature field and sets _updateChunk,
 * leaving the rebuild to a later CreateMeshData call. A build marches the samples through one
 * mesher shared by the chunks, copies its output, looks up a temperature for each vertex and
 * finishes by painting the impact glow. Repainting needs only the stored vertices and
 * temperatures, so the glow can fade without a new mesh. Mass and temperature totals are shared
 * through VoxelLink, so each edit here must keep them in step.
 */
#include "game/voxel/VoxelChunk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/voxel/ChunkMesher.h"
#include "game/voxel/LookupTables.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"

namespace {

constexpr int kStrideX = VoxelChunk::kSamples * VoxelChunk::kSamples;
constexpr int kStrideY = VoxelChunk::kSamples;
constexpr int kCubesPerAxis = VoxelChunk::kSamples - 1;

// Packs a sample position with z running fastest: (1, 2, 3) becomes 121 + 22 + 3 = 146. Reversing
// it takes index / 121 for x, index / 11 % 11 for y and index % 11 for z.
constexpr int sampleIndex(int x, int y, int z) {
    return x * kStrideX + y * kStrideY + z;
}

// Sample-index offset of each cube corner, so marching reads the eight densities without recomputing.
constexpr std::array<int, 8> kCornerOffset = {
    sampleIndex(0, 0, 0), sampleIndex(1, 0, 0), sampleIndex(1, 1, 0), sampleIndex(0, 1, 0),
    sampleIndex(0, 0, 1), sampleIndex(1, 0, 1), sampleIndex(1, 1, 1), sampleIndex(0, 1, 1)};

// Every chunk is meshed by one mesher, one chunk at a time, so its weld table and output stay in cache
// from one chunk to the next.
ChunkMesher<VoxelChunk::kSamples>& chunkMesher() {
    // One instance serves every chunk, so its output is valid only until the next March, and two
    // chunks must not be meshed at the same time.
    static ChunkMesher<VoxelChunk::kSamples> mesher;
    return mesher;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Rounds toward zero, so -4.7 becomes -4. The brush bounds are clamped to 0 or more first, where
// this equals rounding down.
glm::ivec3 truncVec(const glm::vec3& v) {
    return {static_cast<int>(std::trunc(v.x)), static_cast<int>(std::trunc(v.y)),
            static_cast<int>(std::trunc(v.z))};
}

}  // namespace

VoxelChunk::VoxelChunk() {
    if (!WeaponLinks::terrain) WeaponLinks::terrain = &WorldGenerator::Terrain;
}
VoxelChunk::~VoxelChunk() = default;

// ---- Set-up ----

void VoxelChunk::Spawn(int size, WorldGenerator* worldGenerator) {
    if (size != 10)
        wb::Log::warning(fmt::format("VoxelChunk: chunk size must be 10, got {}; using 10", size));
    // The edge is fixed because the sample arrays and strides are sized at compile time for 11
    // samples per axis.
    _size = 10;
    _worldGenerator = worldGenerator;
    _impactPos.fill(glm::vec3(0.0f));
    _impactAmount.fill(0.0f);
    _impactDistance.fill(0.0f);
    _cube.fill(0.0f);
    // Assigning rather than resizing wipes the earlier rock when Spawn runs again. Dead,
    // zero-density samples stay until PopulateChunk fills them.
    _density.assign(kSampleCount, 0.0f);
    _voxelAlive.assign(kSampleCount, 0);
    // Worst case is one vertex per grid edge; reserving it keeps meshing free of allocation.
    const std::size_t maxVerts = 3 * kSampleCount;
    _vertices.reserve(maxVerts);
    _vertColour.reserve(maxVerts);
    _vertTemperature.reserve(maxVerts);
    _normals.reserve(maxVerts);
    // A cube yields at most five triangles, so 15 indices for each of the 1000 cubes, 15000 in
    // all.
    _triangles.reserve(15 * kCubesPerAxis * kCubesPerAxis * kCubesPerAxis);

    gameObject().setLayer(kLayer);
    // These guards let Spawn run again without adding a second mesh, renderer or collider. The
    // vertex bound of 3 * 1331 = 3993 fits 16-bit indices.
    if (!_mesh) {
        _mesh = std::make_shared<wb::Mesh>();
        _mesh->setIndexFormat(wb::IndexFormat::UInt16);
    }
    if (!_meshRenderer) {
        auto* renderer = gameObject().getComponent<wb::MeshRenderer>();
        if (!renderer) renderer = &gameObject().addComponent<wb::MeshRenderer>();
        renderer->setMesh(_mesh);
        _meshRenderer = renderer;
    }
    if (!_meshCollider && makeColliders) _meshCollider = makeColliders(gameObject());
    if (_meshCollider) _meshCollider->setTriggerBox(_chunkPos, static_cast<float>(_size));
}

void VoxelChunk::SetAppearance(std::shared_ptr<wb::Material> material) {
    _material = std::move(material);
    if (auto* renderer = _meshRenderer.get()) renderer->setSharedMaterial(_material);
}

// ---- Filling ----

void VoxelChunk::PopulateChunk(const glm::vec3& chunkPos, int planetType) {
    // An empty density array marks a chunk that was never spawned. The damage methods use the same
    // test to leave early.
    if (_density.empty()) Spawn(10, _worldGenerator.get());
    _chunkActive = true;
    _mass = 0.0f;
    _chunkPos = chunkPos;
    // Despite its name this is the minimum corner: a chunk at x = 10 gets 5, and its samples run
    // from 5 to 15. Everything that turns sample positions into world positions adds it, so it
    // must be set before filling.
    _chunkCentre = chunkPos - glm::vec3(static_cast<float>(_size / 2));
    if (_meshCollider) _meshCollider->setTriggerBox(_chunkPos, static_cast<float>(_size));
    PopulateTerrain(planetType);
    *VoxelLink::fullMass += _mass;
    *VoxelLink::planetMass += _mass;
    CreateMeshData();
}

// Writes each sample through the chosen shape, then derives mass and the alive flag from the
// result. Mass counts samples, including those on the chunk's faces, not volume.
void VoxelChunk::PopulateTerrain(int planetType) {
    // The planet's origin in the chunk's own coordinates, so local - centre equals the world
    // position.
    const glm::vec3 centre = -_chunkCentre;
    for (int x = 0; x < kSamples; ++x) {
        for (int y = 0; y < kSamples; ++y) {
            for (int z = 0; z < kSamples; ++z) {
                const int index = sampleIndex(x, y, z);
                const glm::vec3 local(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                const glm::vec3 world = _chunkCentre + local;
                switch (planetType) {
                    case 0:
                        PopulateDefault(index, local, world, centre);
                        break;
                    case 1:
                        PopulateHollow(index, local, world, centre);
                        break;
                    case 2:
                        PopulateFlatEarth(index, local, world, centre);
                        break;
                    case 3:
                        PopulateSnowman(index, local, world, centre);
                        break;
                    case 4:
                        PopulateDonutEarth(index, local, world, centre);
                        break;
                    case 5:
                        PopulateCubeEarth(index, local, world, centre);
                        break;
                    default:
                        break;  // an unknown shape keeps the samples it had
                }
                const float density = _density[index];
                if (density < _terrainSurface) _mass += 1.0f;
                // A live sample may still be air. A cube is judged by its lowest corner, which can
                // lie outside the rock while another corner is inside. On the sphere, density
                // grows by at most 1 per unit and a cube's diagonal is about 1.73, so such a
                // corner stays below 0.5 + 1.73 = 2.23 and passes the 2.5 limit.
                _voxelAlive[index] = (planetType == 5) || (density < 2.5f);
            }
        }
    }
}

// Density is the distance from the planet's origin less 14.5, so the 0.5 surface lies at radius
// 15. Below radius 13.5 it is held at -1, which joins the outer slope without a step.
void VoxelChunk::PopulateDefault(int index, const glm::vec3& local, const glm::vec3&,
                                 const glm::vec3& centre) {
    const float r = glm::length(local - centre);
    float density = r - _sphereScale;
    if (r < _sphereScale - 1.0f) density = -1.0f;
    if (density < _terrainSurface) density = std::max(density, -5.0f);
    _density[index] = density;
}

void VoxelChunk::PopulateHollow(int index, const glm::vec3& local, const glm::vec3&,
                                const glm::vec3& centre) {
    const float r = glm::length(local - centre);
    float density = r - _sphereScale;
    if (r < _sphereScale - 1.0f) density = -1.0f;
    // Raises the density again toward the middle. At radius 13.3 it is -1, and it reaches 0.5 at
    // radius 11.8, which leaves a shell from 11.8 to 15.
    if (r < 13.3f) density += 13.3f - r;
    _density[index] = density;
}

// Three zones by height: air above 0.5, a flat disc within half a unit of y = 0, and a tapering
// underside below it. At y = 0 the disc ends at a radius of almost 23.
void VoxelChunk::PopulateFlatEarth(int index, const glm::vec3&, const glm::vec3& world, const glm::vec3&) {
    const float r = glm::length(world);
    float density = glm::length(world - glm::vec3(0.0f, 5.0f, 0.0f)) - 23.0f;
    if (r < 22.0f) density = -1.0f;
    if (world.y > 0.5f) {
        density = 1.0f;
    } else if (world.y < -0.5f && r < 25.0f) {
        // Falls from 1 at the origin to 0 at radius 25, so rock thins toward the rim. The r < 25
        // test keeps it above zero for the division below. At y = -5 on the axis it is 0.8, giving
        // 5 / 16 - 0.8 = -0.49 before noise. The noise ignores y, so a whole column shares one
        // value.
        const float s = 1.0f - r / 25.0f;
        density =
            1.1f * wb::perlinNoise(world.x / 3.0f, world.z / 3.0f) + clamp01(world.y / (-20.0f * s)) - s;
    }
    _density[index] = density;
}

void VoxelChunk::PopulateSnowman(int index, const glm::vec3&, const glm::vec3& world, const glm::vec3&) {
    float density = 1.0f;
    const float bottom = glm::length(world - glm::vec3(0.0f, -9.0f, 0.0f));
    const float middle = glm::length(world - glm::vec3(0.0f, 3.0f, 0.0f));
    const float top = glm::length(world - glm::vec3(0.0f, 13.0f, 0.0f));
    // The first ball that contains the sample decides, bottom before middle before top, even where
    // they overlap. Each limit lies half a unit outside the surface, so the solid radii are 9.5,
    // 7.5 and 4.5, and samples outside all three keep 1, which is air.
    if (bottom < 10.0f) {
        density = bottom - 9.0f;
    } else if (middle < 8.0f) {
        density = middle - 7.0f;
    } else if (top < 5.0f) {
        density = top - 4.0f;
    }
    _density[index] = density;
}

void VoxelChunk::PopulateDonutEarth(int index, const glm::vec3&, const glm::vec3& world, const glm::vec3&) {
    const float d = glm::length(glm::vec3(world.x, 0.0f, world.z));
    // Solid where the sine is below -y * y / 40. At y = 0 that holds for d from 7 to about 22.7.
    // The ring is thickest near d = 14.9, where the sine is -1 and rock reaches about 6.3 units up
    // and down.
    _density[index] = std::sin(1.4f - d / 5.0f) + 0.5f + world.y * world.y / 40.0f;
}

void VoxelChunk::PopulateCubeEarth(int index, const glm::vec3&, const glm::vec3& world, const glm::vec3&) {
    // With samples on whole units, 12 is inside and 13 outside, so the faces fall between them.
    const bool inside = world.x >= -12.5f && world.x <= 12.5f && world.y >= -12.5f && world.y <= 12.5f &&
                        world.z >= -12.5f && world.z <= 12.5f;
    _density[index] = inside ? -1.0f : 1.0f;
}

// ---- Meshing ----

void VoxelChunk::ClearMeshData() {
    // Clearing keeps the capacity that Spawn reserved, so a rebuild does not have to allocate
    // again.
    _vertices.clear();
    _triangles.clear();
    _vertColour.clear();
    _vertTemperature.clear();
    _normals.clear();
    _vertsCount = 0;
}

void VoxelChunk::CreateMeshData() {
    if (!_chunkActive) return;
    ClearMeshData();
    MarchChunk(_worldGenerator.get());
    BuildMesh();
}

void VoxelChunk::MarchChunk(const WorldGenerator* gen) {
    // _cube ends holding the last live cube's corners, as marching every cube left it.
    for (int base = sampleIndex(kCubesPerAxis - 1, kCubesPerAxis - 1, kCubesPerAxis - 1); base >= 0; --base) {
        // Counting down through the packed index also meets samples with y or z equal to 10. Those
        // start no cube, hence the range tests. If no cube is alive, _cube keeps its old contents.
        const int x = base / kStrideX, y = base / kStrideY % kSamples, z = base % kSamples;
        if (x < kCubesPerAxis && y < kCubesPerAxis && z < kCubesPerAxis && _voxelAlive[base]) {
            SampleTerrain(x, y, z);
            break;
        }
    }

    ChunkMesher<kSamples>& mesher = chunkMesher();
    mesher.March(_density.data(), _voxelAlive.data(), _chunkCentre, _terrainSurface);
    const int vertexCount = mesher.vertexCount();
    // The mesher's buffers are reused by the next chunk, so this chunk takes its own copies, which
    // later repaints and the collider read.
    _vertices.assign(mesher.vertices(), mesher.vertices() + vertexCount);
    _triangles.assign(mesher.indices(), mesher.indices() + mesher.indexCount());
    _normals.assign(mesher.normals(), mesher.normals() + vertexCount);
    // A vertex's temperature is read at its cube's temperature key; a cube's new vertices are consecutive,
    // so the field is read once per cube.
    _vertTemperature.resize(static_cast<std::size_t>(vertexCount));
    const glm::ivec3 keyOffset = truncVec(_chunkCentre) - _coord;  // TemperatureKey, once for the chunk
    const std::uint32_t* cubes = mesher.vertexCubes();
    // No cube has this index, so the first vertex always triggers a lookup.
    std::uint32_t lastCube = ~0u;
    float blue = 0.0f;
    for (int v = 0; v < vertexCount; ++v) {
        const std::uint32_t cube = cubes[v];
        if (cube != lastCube) {
            lastCube = cube;
            const int c = static_cast<int>(cube);
            const glm::ivec3 position(c / kStrideX, c / kStrideY % kSamples, c % kSamples);
            blue = gen ? gen->TemperatureAt(position + keyOffset) : 0.0f;
        }
        _vertTemperature[static_cast<std::size_t>(v)] = blue;
    }
    _vertsCount = vertexCount;
}

// Each coordinate must be 0 to 9, because the corner offsets reach one sample further along every
// axis.
void VoxelChunk::SampleTerrain(int x, int y, int z) {
    const int base = sampleIndex(x, y, z);
    for (int i = 0; i < _cubeCorners; ++i)
        _cube[i] = _density[base + kCornerOffset[i]];
}

int VoxelChunk::GetCubeConfiguration(const std::array<float, 8>& cube) {
    int configuration = 0;
    for (int i = 0; i < 8; ++i)
        if (cube[i] > 0.5f) configuration |= 1 << i;
    return configuration;
}

// Expects MarchChunk to have just filled the vertex, normal and temperature arrays. Colours come
// last because painting reads the new vertices and needs _vertColour at their count.
void VoxelChunk::BuildMesh() {
    _mesh->clear();
    _mesh->setIndexFormat(wb::IndexFormat::UInt16);
    _mesh->setVertices(_vertices);
    _mesh->setTriangles(_triangles, 0);
    _mesh->setNormals(_normals);
    _vertColour.resize(_vertices.size());  // every entry is written by PaintImpacts, which hands them over
    if (auto* renderer = _meshRenderer.get()) renderer->setMesh(_mesh);
    if (_meshCollider) _meshCollider->setMesh(_vertices, _triangles);
    PaintImpacts();
    _chunkDamaged = false;
    // _mass is set at fill time and digging does not lower it. A chunk filled without rock
    // therefore goes inactive after its first build and skips further ones until PopulateChunk
    // runs again, while one that has been dug out keeps rebuilding.
    _chunkActive = _mass > 0.0f;
    ++buildCount_;
}

glm::ivec3 VoxelChunk::TemperatureKey(const glm::ivec3& local) const {
    // The grid coordinate is taken off because neighbours overlap by one cell. For example, cube 9
    // of a chunk with corner 5 and coordinate 0 gives 14, as does cube 0 of the next with corner
    // 15 and coordinate 1. MarchChunk inlines this sum and must change with it.
    return local + truncVec(_chunkCentre) - _coord;
}

// ---- Impact glow ----

void VoxelChunk::Impact(const glm::vec3& pos, float brushSize, float amplitude) {
    for (int i = 0; i < kImpactSlots; ++i) {
        // A hit within one unit of a stored one refreshes that slot and keeps its position, so
        // repeated fire on one spot does not use up the slots.
        if (glm::distance(_impactPos[i], pos) < 1.0f) {
            _impactAmount[i] = amplitude;
            _impactDistance[i] = brushSize;
            return;
        }
    }
    // With no slot nearby, the faintest glow is overwritten. On a tie the lowest index wins, so
    // unused slots fill in order.
    int weakest = 0;
    for (int i = 1; i < kImpactSlots; ++i)
        if (_impactAmount[i] < _impactAmount[weakest]) weakest = i;
    _impactPos[weakest] = pos;
    _impactAmount[weakest] = std::clamp(amplitude, 0.0f, 4.0f);
    _impactDistance[weakest] = brushSize;
}

// Rebuilds every colour from scratch out of the stored temperature and the slots, so it can run
// any number of times between builds without adding glow twice.
void VoxelChunk::PaintImpacts() {
    // Only slots that can contribute are walked per vertex: live ones whose sphere reaches the box around
    // the vertices. The tests against the box and against each vertex's squared distance keep a margin far
    // above rounding, so only slots and vertices that could never pass the exact test are left out.
    std::array<int, kImpactSlots> live{};
    std::array<double, kImpactSlots> reachSquared{};
    int liveCount = 0;
    for (int i = 0; i < kImpactSlots; ++i)
        if (_impactAmount[i] >= 0.0f && _impactDistance[i] > 0.0f) live[liveCount++] = i;
    const std::size_t n = _vertColour.size();
    if (liveCount > 0 && n > 0) {
        // Starting from an inverted infinite box makes the first vertex set both bounds.
        glm::vec3 lo(std::numeric_limits<float>::infinity());
        glm::vec3 hi(-std::numeric_limits<float>::infinity());
        for (std::size_t v = 0; v < n; ++v) {
            lo = glm::min(lo, _vertices[v]);
            hi = glm::max(hi, _vertices[v]);
        }
        int kept = 0;
        for (int k = 0; k < liveCount; ++k) {
            const int i = live[k];
            // Squared distance from the impact to the vertex box, summed per axis. An axis on
            // which the impact lies within the box adds nothing.
            double gap = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double c = _impactPos[i][a];
                const double d = c < lo[a] ? static_cast<double>(lo[a]) - c
                                           : (c > hi[a] ? c - static_cast<double>(hi[a]) : 0.0);
                gap += d * d;
            }
            const double reach = static_cast<double>(_impactDistance[i]) * 1.001 + 1e-6;
            if (gap > reach * reach) continue;  // no vertex can be within the radius
            live[kept] = i;
            reachSquared[kept] = reach * reach;
            ++kept;
        }
        liveCount = kept;
    }
    for (std::size_t v = 0; v < n; ++v) {
        const float blue = _vertTemperature[v];
        glm::vec4 colour(0.0f, 0.0f, blue, 1.0f);
        // Glow shows only on vertices warmer than zero; cold rock stays dark even inside an
        // impact's radius.
        if (blue > 0.0f) {
            for (int k = 0; k < liveCount; ++k) {
                const int i = live[k];
                const glm::vec3 offset = _vertices[v] - _impactPos[i];
                if (static_cast<double>(glm::dot(offset, offset)) > reachSquared[k]) continue;
                const float distance = glm::distance(_vertices[v], _impactPos[i]);
                if (distance < _impactDistance[i])
                    colour += glm::vec4(_impactAmount[i] * (1.0f - distance / _impactDistance[i]), 0.0f, 0.0f,
                                        1.0f);
            }
            // Overlapping glows add up before this cap. A strength of 4 with radius 4 gives 4 * (1
            // - 1 / 4) = 3 at distance 1, so a second glow there adds no more red.
            if (colour.r > 3.0f) colour = glm::vec4(3.0f, colour.g, colour.b, 1.0f);
        }
        _vertColour[v] = colour;
    }
    if (_mesh) _mesh->setColors(_vertColour);
}

void VoxelChunk::FadeImpacts() {
    // A pending rebuild repaints the glow anyway, and the stored vertices are about to be
    // replaced.
    if (_updateChunk) return;
    if (_wait <= 0.0f) {
        const int level = VoxelLink::graphicsLevel ? VoxelLink::graphicsLevel() : Graphics::_graphicsLevel;
        // The same number is both the pause until the next step and the strength taken off, so a
        // glow loses about 1 per game second at any graphics level. Level 0 gives 0.2 / 15 =
        // 0.0133 and level 3 gives 0.2 / 60 = 0.0033. At most one step runs per call, so long
        // frames slow the fade.
        _wait = 0.2f / (15.0f * static_cast<float>(level) + 15.0f);
        bool changed = false;
        for (int i = kImpactSlots - 1; i >= 0; --i) {
            if (_impactAmount[i] > 0.0f) {
                _impactAmount[i] = std::clamp(_impactAmount[i] - _wait, 0.0f, 1.0f);
                changed = true;
            }
        }
        if (changed) PaintImpacts();
    }
    _wait -= wb::Time::deltaTime() * wb::Time::timeScale();
}

// ---- Damage ----

bool VoxelChunk::CheckGridPos(const glm::vec3& pos) const {
    const WorldGenerator* gen = _worldGenerator.get();
    if (!gen || !gen->gridEnabled) return false;
    // The box is centred on the world origin: an edge of 10 protects positions between -5 and 5,
    // and a sample exactly on the border can still be damaged.
    const glm::vec3 half = gen->gridSize / 2.0f;
    return -half.x < pos.x && pos.x < half.x && -half.y < pos.y && pos.y < half.y && -half.z < pos.z &&
           pos.z < half.z;
}

// Edits only this chunk's samples. Samples on a shared face are stored in each neighbour too, so a
// brush that crosses a border has to be applied to every chunk it reaches or the seam opens.
float VoxelChunk::RemoveTerrainDensity(const glm::vec3& pos, float brushSize, float amplitude,
                                       bool spawnDebris, bool impact) {
    if (_density.empty()) return 0.0f;
    WorldGenerator* gen = _worldGenerator.get();
    *VoxelLink::planetTemp -= _temp;
    if (amplitude > 0.0f && impact) Impact(pos, brushSize, std::fabs(amplitude));

    const glm::vec3 p = pos - _chunkCentre;
    // The upper bound is exclusive, so the extra 1 keeps the last sample in reach. With p.x = 5.3
    // and a brush of 2, the loop covers 2 to 7 and the distance test keeps 4 to 7. A brush wholly
    // outside the chunk gives equal bounds and no steps.
    const glm::vec3 lo = glm::clamp(p - 1.0f - brushSize, glm::vec3(0.0f), glm::vec3(11.0f));
    const glm::vec3 hi = glm::clamp(p + 1.0f + brushSize, glm::vec3(0.0f), glm::vec3(11.0f));
    const glm::ivec3 l = truncVec(lo);
    const glm::ivec3 h = truncVec(hi);

    int removed = 0;
    glm::vec3 positionSum(0.0f);
    float temperatureSum = 0.0f;
    bool changed = false;
    float scratch = 0.0f;  // stands in for the field while none has been built
    for (int x = l.x; x < h.x; ++x) {
        for (int y = l.y; y < h.y; ++y) {
            for (int z = l.z; z < h.z; ++z) {
                const glm::vec3 local(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                const float d = glm::distance(local, p);
                const int index = sampleIndex(x, y, z);
                // Written as a negated comparison so that a NaN distance is rejected too. A brush
                // size of 0 lets nothing through, which also protects the divisions by it below.
                if (!(d < brushSize) || !_voxelAlive[index] || CheckGridPos(_chunkCentre + local)) continue;
                float* cell =
                    gen ? gen->TemperatureCell(TemperatureKey(glm::ivec3(x - 1, y - 1, z - 1))) : nullptr;
                if (!cell) {
                    scratch = 0.0f;
                    cell = &scratch;
                }
                float& t = *cell;
                // Taking the old value out here and adding the new one after the change leaves
                // _temp holding the net change. The planet's total is handled the same way around
                // the whole loop, so no return may be added in between.
                _temp -= t;
                const float f = (1.0f - d / brushSize) * 0.25f;
                if (amplitude > 0.0f) {
                    // Heat is added only if the result stays under 0.5. At three quarters of the
                    // brush radius f is 0.0625, so a cell at 0 rises to 0.3125 and a second hit is
                    // refused. From 0, samples nearer than 0.6 of the radius gain nothing, which
                    // puts the heat in an outer ring.
                    if (t + 5.0f * f < 0.5f) t += 5.0f * f;
                } else if (amplitude < 0.0f) {
                    if (t + f > -1.0f) t -= f;
                }
                _temp += t;
                if (amplitude >= 0.0f) {
                    const float old = _density[index];
                    _density[index] += clamp01(1.0f - d / brushSize) * amplitude;
                    // Counts only the crossing from solid to air, so hitting the same sample again
                    // cannot take its mass off the planet twice.
                    if (old < 0.5f && _density[index] >= 0.5f) {
                        ++removed;
                        positionSum += local;
                        temperatureSum += t;
                    }
                }
                changed = true;
            }
        }
    }

    if (removed > 0) {
        *VoxelLink::planetMass -= static_cast<float>(removed);
        const float r = static_cast<float>(removed);
        // One piece for every 7.5 samples removed, rounded down: 7 samples give none, 8 give one
        // and 20 give two.
        if (spawnDebris && r / 7.5f > 1.0f)
            SpawnDebris(static_cast<int>(r / 7.5f), pos, positionSum / r + _chunkCentre, temperatureSum / r,
                        brushSize);
    }
    *VoxelLink::planetTemp += _temp;
    if (changed) {
        // The mesh is not rebuilt here, so several hits before the generator's pass cost a single
        // rebuild.
        _updateChunk = true;
        WorldGenerator::WorldGeneratorUpdate = true;
    }
    return static_cast<float>(removed);
}

bool VoxelChunk::RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, bool spawnDebris,
                               bool impact) {
    return RemoveTerrainDensity(pos, brushSize, amplitude, spawnDebris, impact) > 0.0f;
}

// Measures the angle at gaussPoint between each sample and the line through pos, so the cut is a
// narrow cone that widens with distance. The two points must differ, or the line has no direction.
bool VoxelChunk::RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance,
                                    float, float, bool, bool) {
    if (_density.empty()) return true;
    const glm::vec3 dir = glm::normalize(pos - gaussPoint);
    int removed = 0;
    for (int x = 0; x < kSamples; ++x) {
        for (int y = 0; y < kSamples; ++y) {
            for (int z = 0; z < kSamples; ++z) {
                const glm::vec3 w = _chunkCentre + glm::vec3(static_cast<float>(x), static_cast<float>(y),
                                                             static_cast<float>(z));
                if (!(glm::distance(pos, w) < maxDistance) || CheckGridPos(w)) continue;
                // The first vector points from the sample back to gaussPoint, so samples straight
                // ahead on the line give -1 and those behind gaussPoint give +1.
                const float c = glm::dot(glm::normalize(gaussPoint - w), dir);
                float& density = _density[sampleIndex(x, y, z)];
                const float old = density;
                if (c < -0.99999f) {
                    // Samples on the line end near 1, clear air, and those in the thin rim around
                    // it just above 0.5, barely past the surface. Taking the maximum means the cut
                    // never puts rock back.
                    density = std::max(density, c + 2.0f);
                } else if (c < -0.99998f) {
                    density = std::max(density, c + 1.5f);
                }
                if (old < 0.5f && density >= 0.5f) ++removed;
            }
        }
    }
    if (removed > 0) *VoxelLink::planetMass -= static_cast<float>(removed);
    _updateChunk = true;
    return true;
}

// ---- Debris ----

bool VoxelChunk::PlaceDebris(const glm::vec3& position, float temperatureValue, int scale, float force,
                             const glm::vec3& explosionPos, float radius) {
    const WorldGenerator* gen = _worldGenerator.get();
    if (!gen) return false;
    wb::GameObject* piece = scene().instantiate(gen->GetDebris(), position);
    if (!piece) return false;
    ++debrisSpawned_;
    if (VoxelLink::setUpDebris)
        VoxelLink::setUpDebris(*piece, DebrisSetup{temperatureValue, scale, force, explosionPos, radius});
    return true;
}

// Tries up to ten random spots within half the range of pos for each piece and drops the piece if
// all of them are blocked. Without an overlap hook the first spot is taken.
void VoxelChunk::SpawnDebris(int amount, const glm::vec3& pos, const glm::vec3& massCentre, float averageTemp,
                             float range) {
    // Every layer counts as blocking unless the hook or, failing that, the game controller
    // supplies a mask.
    std::uint32_t mask = ~0u;
    if (VoxelLink::bodyMask) {
        mask = VoxelLink::bodyMask();
    } else if (const GameController* control = GameController::Control.get()) {
        mask = control->_bodyMask;
    }
    for (int piece = 0; piece < amount; ++piece) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const glm::vec3 candidate = pos + wb::Random::insideUnitSphere() * range * 0.5f;
            if (VoxelLink::overlapsSolid && VoxelLink::overlapsSolid(candidate, 2.0f, mask)) continue;
            PlaceDebris(candidate, averageTemp, -1, 500.0f, massCentre, range);
            break;
        }
    }
}

void VoxelChunk::DebrisPoints(int index, int octant, const glm::ivec3& pos) {
    if (!(_density[index] < 0.5f)) return;
    const WorldGenerator* gen = _worldGenerator.get();
    // Uses the cell one step below the sample on each axis, the same one that RemoveTerrainDensity
    // heats, so debris carries the heat of earlier hits.
    temperature[octant] += gen ? gen->TemperatureAt(TemperatureKey(pos - glm::ivec3(1))) : 0.0f;
    spawnPos[octant] += glm::vec3(pos);
    spawnPoints[octant] += 1;
}

// Sums the solid samples of each octant, then throws one piece from near each octant's average
// position. Densities, mesh and planet mass are left as they were.
void VoxelChunk::ApocalypseDebris() {
    if (_density.empty()) return;
    spawnPos.assign(8, glm::vec3(0.0f));
    spawnPoints.assign(8, 0);
    temperature.assign(8, 0.0f);
    for (int x = 0; x < kSamples; ++x)
        for (int y = 0; y < kSamples; ++y)
            for (int z = 0; z < kSamples; ++z) {
                const int index = sampleIndex(x, y, z);
                if (!_voxelAlive[index]) continue;
                // One bit per axis: sample (7, 3, 9) goes to octant 1 + 4 = 5. The low half has 6
                // samples and the high half 5, so octants hold between 125 and 216.
                const int octant = (x > 5 ? 1 : 0) + (y > 5 ? 2 : 0) + (z > 5 ? 4 : 0);
                DebrisPoints(index, octant, glm::ivec3(x, y, z));
            }
    for (int octant = 0; octant < 8; ++octant) {
        const int n = spawnPoints[octant];
        // Also keeps the averages below from dividing by zero.
        if (n <= 10) continue;
        const glm::vec3 centre = spawnPos[octant] / static_cast<float>(n) + _chunkCentre;
        // Gives a force between 150 and 650. The scale n / 130 is a whole-number division, so it
        // is 1 from 130 solid samples up and 0 below that.
        const float force = 400.0f + static_cast<float>(wb::Random::range(-250, 250));
        PlaceDebris(centre + wb::Random::insideUnitSphere() * 3.0f,
                    temperature[octant] / static_cast<float>(n) + 2.0f, n / 130, force, glm::vec3(0.0f),
                    20.0f);
    }
}
