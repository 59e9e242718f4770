/*
 * Builds and maintains a planet's voxel terrain. CreatePlanet loads the material, has
 * GenerateWorld lay out or reuse the chunks and fill the temperature field, and only then
 * populates the chunks, so the field is ready by that time. The field is a flat array that
 * TemperatureMap addresses by centred keys, and its index formula must match the loop order in
 * SetTemperature. After that, lateUpdate fades impacts and re-meshes the chunks marked as changed.
 * The chunk list is static, so every generator shares it, and its entries can go null at any time,
 * which is why each walk tests them.
 */
#include "game/voxel/WorldGenerator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"

// ---- Temperature map ----

void TemperatureMap::clear() {
    cells_ = glm::ivec3(0);
    half_ = glm::ivec3(0);
}

// Halving rounds down, so 33 cells hold keys -16 to 16 while 44 cells hold -22 to 21. Negative
// counts become zero, which leaves a box that refuses every key.
void TemperatureMap::assignBox(const glm::ivec3& cells) {
    cells_ = glm::max(cells, glm::ivec3(0));
    half_ = cells_ / 2;
}

bool TemperatureMap::tryGetValue(const glm::ivec3& key, int& index) const {
    const glm::ivec3 raw = key + half_;
    if (raw.x < 0 || raw.y < 0 || raw.z < 0 || raw.x >= cells_.x || raw.y >= cells_.y || raw.z >= cells_.z)
        return false;
    // x varies slowest and z fastest, the order in which SetTemperature counts n. In a 33-cell
    // cube, key (0,0,0) is raw (16,16,16) and gives 16*33*33 + 16*33 + 16 = 17968.
    index = raw.x * cells_.y * cells_.z + raw.y * cells_.z + raw.z;
    return true;
}

std::size_t TemperatureMap::size() const {
    // Each factor is widened before multiplying so that the product is not computed in int.
    return static_cast<std::size_t>(cells_.x) * static_cast<std::size_t>(cells_.y) *
           static_cast<std::size_t>(cells_.z);
}

// ---- Generator ----

std::vector<TerrainTarget*> WorldGenerator::Terrain() {
    std::vector<TerrainTarget*> out;
    out.reserve(_voxelChunks.size());
    // The list may hold chunks destroyed since it was built; those read empty and are passed over.
    for (const wb::Ref<VoxelChunk>& ref : _voxelChunks)
        if (VoxelChunk* chunk = ref.get()) out.push_back(chunk);
    return out;
}

void WorldGenerator::ApplyPlanetLayouts() {
    _type1Chunks = glm::ivec3(3, 3, 3);
    _type2Chunks = glm::ivec3(5, 4, 5);
    _type3Chunks = glm::ivec3(3, 4, 3);
    _boundsSize = 10;
}

void WorldGenerator::awake() {
    _voxelChunks.clear();
    gridSize = glm::vec3(2.0f, 2.0f, 2.0f);
}

// An edge of 10 gives 11 cells per chunk, so a 3x3x3 grid has 33 cells per axis. Both the arrays
// and the map are sized from this, and they must agree.
glm::ivec3 WorldGenerator::fieldCells() const {
    return _numChunks * (_boundsSize + 1);
}

void WorldGenerator::CreatePlanet(const PlanetObject& planet) {
    _groundMaterial = wb::Material::load("PlanetMaterials/Core/" + planet.voxelMaterial);
    GenerateWorld(planet);
    UpdateAllChunks();
}

void WorldGenerator::GenerateWorld(const PlanetObject& planet) {
    // The test compares voxelIndex, not planetType, so two planets with the same index share
    // chunks and grid and only the temperatures are rewritten.
    if (planet.voxelIndex == _planetType) {
        SetTemperature(planet, false);
    } else {
        _planetType = planet.voxelIndex;
        for (VoxelChunk* chunk : chunks())
            chunk->gameObject().destroy();
        // Emptying the list makes the coordinate search below find nothing, so every coordinate of
        // the new grid gets its own chunk.
        _voxelChunks.clear();
        switch (_planetType) {
            case 0:
            case 1:
                _numChunks = _type1Chunks;
                break;
            case 2:
            case 4:
                _numChunks = _type2Chunks;
                break;
            case 3:
                _numChunks = _type3Chunks;
                break;
            default:
                break;  // the cube keeps the grid of the planet before it
        }
        // A shape with no grid of its own built before any other planet would get no chunks at all; give it
        // the default sphere's grid.
        if (_numChunks.x <= 0 || _numChunks.y <= 0 || _numChunks.z <= 0) _numChunks = _type1Chunks;
        GenerateTemperatureArray(planet);
    }

    int n = 0;
    for (int x = 0; x < _numChunks.x; ++x) {
        for (int y = 0; y < _numChunks.y; ++y) {
            for (int z = 0; z < _numChunks.z; ++z) {
                const glm::ivec3 coord(x, y, z);
                const bool exists =
                    std::any_of(_voxelChunks.begin(), _voxelChunks.end(), [&](const auto& ref) {
                        const VoxelChunk* c = ref.get();
                        return c && c->_coord == coord;
                    });
                if (!exists) {
                    VoxelChunk* chunk = CreateVoxelChunk(coord);
                    _voxelChunks.emplace_back(chunk);
                    if (n < static_cast<int>(_voxelChunks.size()))
                        if (VoxelChunk* entry = _voxelChunks[n].get()) entry->Spawn(_boundsSize, this);
                }
                // Reached for kept chunks too, so a planet that reuses the grid still shows its
                // own material.
                if (n < static_cast<int>(_voxelChunks.size()))
                    if (VoxelChunk* entry = _voxelChunks[n].get()) entry->SetAppearance(_groundMaterial);
                ++n;
            }
        }
    }
    _voxelChunkCount = static_cast<int>(_voxelChunks.size());
}

VoxelChunk* WorldGenerator::CreateVoxelChunk(const glm::ivec3& coordinates) {
    wb::GameObject& obj = scene().createObject(
        fmt::format("Chunk ({0}, {1}, {2})", coordinates.x, coordinates.y, coordinates.z), &transform());
    auto& chunk = obj.addComponent<VoxelChunk>();
    chunk._coord = coordinates;
    chunk._material = _groundMaterial;
    chunk._worldGenerator = this;
    return &chunk;
}

// With no core temperatures the previous arrays and map stay as they were; the size check in
// SetTemperature catches that on a later refill. Otherwise the arrays are sized first, because
// SetTemperature writes to them by index.
void WorldGenerator::GenerateTemperatureArray(const PlanetObject& planet) {
    if (planet.coreTemps.empty()) return;
    const glm::ivec3 cells = fieldCells();
    const std::size_t count = static_cast<std::size_t>(std::max(cells.x, 0)) *
                              static_cast<std::size_t>(std::max(cells.y, 0)) *
                              static_cast<std::size_t>(std::max(cells.z, 0));
    _temperature.assign(count, 0.0f);
    _temperaturePaint.assign(count, 0.0f);
    _temperatureDictionary.clear();
    SetTemperature(planet, true);
}

void WorldGenerator::SetTemperature(const PlanetObject& planet, bool populateDictionary) {
    const glm::ivec3 cells = fieldCells();
    if (planet.coreTemps.empty() || cells.x <= 0) return;
    // Refilling over the existing map is only sound when the field was built for this grid; otherwise (no
    // field yet, or the last field came from another grid because that planet had no temperatures) the
    // loop below would run past the arrays, so build a fresh field instead.
    if (!populateDictionary &&
        (_temperatureDictionary.cells() != cells || _temperature.size() != _temperatureDictionary.size())) {
        // This calls back into SetTemperature with populateDictionary set, which skips the check
        // above, so the recursion goes one level deep.
        GenerateTemperatureArray(planet);
        return;
    }
    if (populateDictionary) _temperatureDictionary.assignBox(cells);

    const glm::ivec3 half = cells / 2;
    const bool flat = planet.planetType == PlanetObject::PlanetType::Flat;
    const bool donut = planet.planetType == PlanetObject::PlanetType::Donut;
    int n = 0;
    for (int i = 0; i < cells.x; ++i) {
        for (int j = 0; j < cells.y; ++j) {
            for (int k = 0; k < cells.z; ++k, ++n) {
                const glm::vec3 key = glm::vec3(glm::ivec3(i, j, k) - half);
                _temperaturePaint[n] = 0.0f;
                float t = 0.0f;
                // The 1.5 offset puts the centre between cells: the nearest keys, such as
                // (-1,-1,-1), have d of about 0.87.
                const float d = glm::length(key + glm::vec3(1.5f));
                for (const CoreTemp& core : planet.coreTemps) {
                    const float r = core.range;
                    // A core with a positive range warms a ball that weakens outwards. With range
                    // 10 and temperature 2, a cell at d = 4 gets 2 * 6 = 12, one beyond 10 gets
                    // nothing, and one closer than 1 is held at 2 * 9 = 18.
                    if (r >= 0.0f) {
                        float c;
                        if (r - d < 0.0f) {
                            c = 0.0f;
                        } else if (r - d > r - 1.0f) {
                            c = r - 1.0f;
                        } else {
                            c = r - d;
                        }
                        // Contributions add up, so overlapping cores reinforce or cancel each
                        // other.
                        t += core.temperature * c;
                    } else if (d >= 15.0f - std::fabs(r)) {
                        // A negative range heats everything outside a radius by a constant amount:
                        // range -3 with temperature 2 adds 6 wherever d is at least 12.
                        t += std::fabs(r) * core.temperature;
                    }
                }
                if (flat) {
                    // j is the raw index, not the key; with 44 cells on y, j = 10 is key.y = -12.
                    // The rim values below come later and so override this zero.
                    if (j >= 10) t = 0.0f;
                    const float e = glm::length(key + glm::vec3(2.5f));
                    if (e > 19.0f) {
                        t = -0.5f;
                    } else if (e > 18.0f) {
                        t = -0.25f;
                    }
                }
                if (donut) {
                    const float e = glm::length(glm::vec3(key.x + 2.5f, 2.5f, key.z + 2.5f));
                    // Replaces the sum over the cores, though the list must still be non-empty to
                    // get here. The sine peaks at e of about 14.85, where t is 2.5, and the next
                    // line lowers it by the squared height and stops at zero.
                    t = 5.0f * (std::sin(e / 5.0f - 1.4f) - 0.5f);
                    t = std::max(0.0f, t - (key.y + 1.5f) * (key.y + 1.5f) / 5.0f);
                }
                _temperature[n] = t;
            }
        }
    }
}

// Centres the grid on the origin: with edge 10, three chunks sit at -10, 0 and 10, and four at
// -15, -5, 5 and 15.
glm::vec3 WorldGenerator::CentreFromCoord(const glm::ivec3& coord) const {
    const float s = static_cast<float>(_boundsSize);
    const glm::vec3 c(coord);
    const glm::vec3 n(_numChunks);
    return c * s - n * s / 2.0f + s / 2.0f;
}

void WorldGenerator::UpdateAllChunks() {
    for (VoxelChunk* chunk : chunks())
        UpdateChunkMesh(*chunk);
}

void WorldGenerator::UpdateChunkMesh(VoxelChunk& chunk) {
    chunk.PopulateChunk(CentreFromCoord(chunk._coord), _planetType);
}

void WorldGenerator::lateUpdate() {
    // Every chunk's fade runs before the re-mesh pass clears the marks: a glow painted this frame stays
    // at its fresh strength until the chunk stops taking damage.
    for (const wb::Ref<VoxelChunk>& ref : _voxelChunks)
        if (VoxelChunk* chunk = ref.get(); chunk && chunk->gameObject().activeInHierarchy())
            chunk->FadeImpacts();
    // While the flag is off, marked chunks keep their marks and are re-meshed once it is set
    // again.
    if (!WorldGeneratorUpdate) return;
    // The stored count dates from the last build, while awake can empty the shared list, so the
    // smaller of the two bounds the loop.
    const int count = std::min(_voxelChunkCount, static_cast<int>(_voxelChunks.size()));
    for (int i = 0; i < count; ++i) {
        VoxelChunk* chunk = _voxelChunks[i].get();
        if (!chunk || !chunk->_updateChunk) continue;
        chunk->CreateMeshData();
        chunk->_updateChunk = false;
    }
}

const wb::Template& WorldGenerator::GetDebris() const {
    // With no planet hook set, the type reads as Basic and the rock debris is used.
    const auto type =
        VoxelLink::currentPlanetType ? VoxelLink::currentPlanetType() : PlanetObject::PlanetType::Basic;
    if (type == PlanetObject::PlanetType::Shielded) return _machineDebris;
    if (type == PlanetObject::PlanetType::NoShell) return _ghostDebris;
    return _debris;
}

void WorldGenerator::VoxelApocalypse() {
    const int count = std::min(_voxelChunkCount, static_cast<int>(_voxelChunks.size()));
    for (int i = 0; i < count; ++i)
        if (VoxelChunk* chunk = _voxelChunks[i].get()) chunk->ApocalypseDebris();
}

void WorldGenerator::GridXUpdate(float slider) {
    gridSize.x = slider * 2.0f;
    GridAxisUpdate();
}

void WorldGenerator::GridYUpdate(float slider) {
    gridSize.y = slider * 2.0f;
    GridAxisUpdate();
}

void WorldGenerator::GridZUpdate(float slider) {
    gridSize.z = slider * 2.0f;
    GridAxisUpdate();
}

// One axis above 2 is enough to switch the box on. Sliders at 3, 1 and 1 give a size of (6,2,2)
// and a visual scale of (4,0.1,0.1), the floor keeping the scale positive.
void WorldGenerator::GridAxisUpdate() {
    wb::Transform* box = _gridBox.get();
    if (gridSize.x <= 2.0f && gridSize.y <= 2.0f && gridSize.z <= 2.0f) {
        gridEnabled = false;
        if (box) box->gameObject().setActive(false);
        return;
    }
    gridEnabled = true;
    if (box) {
        box->gameObject().setActive(true);
        box->setLocalScale(glm::max(gridSize - 2.0f, glm::vec3(0.1f)));
    }
}

// A missing key gives the same 0 as the first cell, so callers cannot tell the two apart; use
// tryGetValue where that matters.
int WorldGenerator::TemperatureIndex(const glm::ivec3& key) const {
    int index = 0;
    _temperatureDictionary.tryGetValue(key, index);
    return index;
}

float WorldGenerator::TemperatureAt(const glm::ivec3& key) const {
    const int index = TemperatureIndex(key);
    return index < static_cast<int>(_temperature.size()) ? _temperature[index] : 0.0f;
}

// Null means the field is empty, not that the key is missing. The pointer goes into the vector's
// storage, so don't keep it across GenerateTemperatureArray, which may reallocate.
float* WorldGenerator::TemperatureCell(const glm::ivec3& key) {
    const int index = TemperatureIndex(key);
    return index < static_cast<int>(_temperature.size()) ? &_temperature[index] : nullptr;
}

std::vector<VoxelChunk*> WorldGenerator::chunks() const {
    std::vector<VoxelChunk*> out;
    out.reserve(_voxelChunks.size());
    for (const auto& ref : _voxelChunks)
        if (VoxelChunk* c = ref.get()) out.push_back(c);
    return out;
}
