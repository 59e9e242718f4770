/*
 * Runs a gas planet as a density grid of 31 samples a side that weapons carve and that grows back.
 * Spawn must come first: it makes the arrays and components, fills the grid and builds the mesh.
 * RemoveTerrain and RemoveTerrainGauss change samples and raise flags, and lateUpdate later
 * rebuilds through CreateMeshData, which also runs one regrowth step and shrinks the body for it.
 * Density rises outwards, so carving means raising it. On the high graphics tier hits also paint a
 * colour grid, which UpdateTexture eases into a 3D texture.
 */
#include "game/voxel/GasGiant.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture3D.h"
#include "game/core/Graphics.h"
#include "game/voxel/ChunkMesher.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/LookupTables.h"
#include "game/voxel/VoxelInterfaces.h"

namespace {

constexpr int kN = GasGiant::kSamples;
constexpr int kStrideX = kN * kN;
constexpr int kStrideY = kN;
constexpr int kLast = kN - 1;  // 30
constexpr int kT = GasGiant::kTextureSize;

// Samples are stored with z running fastest: (1, 2, 3) is 961 + 62 + 3 = 1026. The formula is
// linear, so a corner offset can be turned into an index and added to a cube's index.
constexpr int sampleIndex(int x, int y, int z) {
    return x * kStrideX + y * kStrideY + z;
}

// Texels run the other way round from the samples, with x fastest, so an index from one grid must
// not be used in the other.
constexpr int texelIndex(int x, int y, int z) {
    return x + kT * y + kT * kT * z;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Clamping comes before truncation, so -2.4 gives 0, 7.9 gives 7, and anything past hi gives hi.
int truncClamp(float v, float hi) {
    return static_cast<int>(std::trunc(std::clamp(v, 0.0f, hi)));
}

// One mesher for the gas giant (there is one in a scene), kept between builds.
ChunkMesher<GasGiant::kSamples>& gasMesher() {
    // The next March runs on this same object, which is why CreateMeshData copies the results into
    // the body's own vectors.
    static ChunkMesher<GasGiant::kSamples> mesher;
    return mesher;
}

}  // namespace

bool GasGiant::HighTier() {
    return Graphics::GLES3;
}

// ---- Set-up and spawn ----

void GasGiant::FirstSpawn() {
    // Each component is looked for on the object first and added only when it is missing, and a
    // reference that is already filled is left as it is.
    wb::GameObject& obj = gameObject();
    _cube.fill(0.0f);
    if (!_triggerSphere) {
        auto* sphere = obj.getComponent<wb::SphereCollider>();
        if (!sphere) sphere = &obj.addComponent<wb::SphereCollider>();
        sphere->setIsTrigger(true);
        sphere->setRadius(_sphereScale);
        _triggerSphere = sphere;
    }
    if (!_mesh) {
        _mesh = std::make_shared<wb::Mesh>();
        _mesh->setIndexFormat(wb::IndexFormat::UInt16);
    }
    if (!_meshRenderer) {
        auto* renderer = obj.getComponent<wb::MeshRenderer>();
        if (!renderer) renderer = &obj.addComponent<wb::MeshRenderer>();
        _meshRenderer = renderer;
    }
    if (auto* renderer = _meshRenderer.get(); renderer && !renderer->mesh()) renderer->setMesh(_mesh);
    if (!_meshCollider) {
        auto* collider = obj.getComponent<wb::MeshCollider>();
        if (!collider) collider = &obj.addComponent<wb::MeshCollider>();
        _meshCollider = collider;
    }
    textureUpdate = 0.0f;
    // With _size at 30 this is 31 * 31 * 31 = 29791 samples. The arrays are sized here once, and
    // an empty _density afterwards serves as the sign that Spawn has not run.
    const std::size_t count = static_cast<std::size_t>((_size + 1) * (_size + 1) * (_size + 1));
    _density.assign(count, 0.0f);
    _defaultDensity.assign(count, 0.0f);
    _voxelAlive.assign(count, 0);
    _temperature.assign(count, 0.0f);
    _gasDistortion.assign(count, 0.0f);
    _vertices.reserve(8192);
    _vertColour.reserve(8192);
    _triangles.reserve(49152);
    obj.setLayer(kLayer);
}

void GasGiant::Spawn(int size, std::shared_ptr<wb::Material> material) {
    // The grid's loops, strides and the mesher are built for 31 samples a side.
    if (size != kSamples - 1)
        wb::Log::warning(
            fmt::format("GasGiant: size must be {}, got {}; using {}", kSamples - 1, size, kSamples - 1));
    size = kSamples - 1;
    // This must come before SetAppearance and the texture work, which need the renderer found or
    // made here. Later spawns keep the components and arrays and just refill them.
    if (firstSpawn) {
        _size = size;
        FirstSpawn();
    }
    SetAppearance(std::move(material));
    // The low tier keeps no impact colours at all; the high tier refills them (and keeps its texture).
    coloursArray.clear();
    coloursArray2.clear();
    // The colours were cleared above, so on the low tier their size stays 0, and the size checks
    // in the painting code turn it off without asking for the tier again.
    if (HighTier()) {
        Create3DTexture();
        if (auto* renderer = _meshRenderer.get())
            if (wb::Material* m = renderer->material(); m && texture) m->setTexture("ImpactTexture", texture);
    }
    // The scale has to be set before the grid is filled, because PopulateTerrain multiplies the
    // mass by it and CreateMeshData publishes it as the zoom value.
    transform().setLocalScale(glm::vec3(2.0f));
    if (wb::GameObject* cloud = _cloud.get()) cloud->destroy();
    _cloud.reset();
    if (exploded_) ShowBody(true);
    exploded_ = false;
    _textureTime = 0.0f;
    _chunkDamaged = false;
    forceUpdate = false;
    waitFrame = false;
    stopRegen = false;
    // For a size of 30 the grid starts at -15 on each axis, which puts sample 15 on the body's
    // centre.
    PopulateChunk(glm::vec3(static_cast<float>(-size / 2)));
    firstSpawn = false;
    // At the starting scale of 2 the amount is 1.5, the value at which UpdateRing shows the ring's
    // sheet in full.
    UpdateRing(transform().localScale().x - 0.5f);
    for (const wb::Ref<wb::ParticleSystem>& ref : _rings) {
        // Old dust is cleared before restarting, so nothing is left over from the body that was
        // here before.
        if (wb::ParticleSystem* ring = ref.get()) {
            ring->clear();
            ring->simulate(0.01f);
            ring->play();
        }
    }
}

void GasGiant::SetAppearance(std::shared_ptr<wb::Material> material) {
    _material = std::move(material);
    if (auto* renderer = _meshRenderer.get()) renderer->setSharedMaterial(_material);
}

// ---- Filling ----

void GasGiant::PopulateChunk(const glm::vec3& chunkPos) {
    _mass = 0.0f;
    _chunkPos = chunkPos;
    _chunkActive = true;
    PopulateTerrain();
    CreateMeshData();
}

void GasGiant::PopulateTerrain() {
    for (int x = 0; x < kN; ++x) {
        for (int y = 0; y < kN; ++y) {
            for (int z = 0; z < kN; ++z) {
                const int i = sampleIndex(x, y, z);
                const glm::vec3 p = _chunkPos + glm::vec3(static_cast<float>(x), static_cast<float>(y),
                                                          static_cast<float>(z));
                const float r = glm::length(p);
                float density = r - _sphereScale;
                // The core is hottest: the centre sample gives (13 - 0.87) * 0.5, about 6.1, and
                // the heat reaches 0 about 13 units out.
                _temperature[i] = std::clamp((13.0f - glm::length(p + glm::vec3(0.5f))) * 0.5f, 0.0f, 10.0f);
                _gasDistortion[i] = 0.0f;
                // Mass and the live flag are taken from the true distance to the surface, so both
                // tests must run before the core is flattened to -1 below. Samples that are not
                // alive can neither be carved by RemoveTerrain nor regrow.
                if (density < 0.5f) _mass += 1.0f;
                _voxelAlive[i] = density < 2.5f ? 1 : 0;
                if (r < 13.5f) density = -1.0f;
                _density[i] = density;
                // The default is the floor that regrowth returns to. It equals the density now, so
                // the build that follows a fill finds nothing to regrow.
                _defaultDensity[i] = density;
            }
        }
    }
    _mass *= transform().localScale().x;
    *VoxelLink::fullMass += _mass;
    *VoxelLink::planetMass += _mass;
}

// ---- Meshing and regrowth ----

void GasGiant::ClearMeshData() {
    _vertices.clear();
    _triangles.clear();
    _vertColour.clear();
    _normals.clear();
    _vertsCount = 0;
}

// Builds the mesh from the densities as they stand and then advances regrowth by one step, so that
// step shows only in the next build. It relies on _deltaTime having been set by lateUpdate.
void GasGiant::CreateMeshData() {
    if (_density.empty()) return;
    ClearMeshData();
    ChunkMesher<kSamples>& mesher = gasMesher();
    mesher.March(_density.data(), _voxelAlive.data(), _chunkPos, _terrainSurface);
    const int vertexCount = mesher.vertexCount();
    _vertices.assign(mesher.vertices(), mesher.vertices() + vertexCount);
    _triangles.assign(mesher.indices(), mesher.indices() + mesher.indexCount());
    _normals.assign(mesher.normals(), mesher.normals() + vertexCount);
    _vertColour.resize(static_cast<std::size_t>(vertexCount));
    const std::uint32_t* cubes = mesher.vertexCubes();
    // A vertex takes its colour from the sample at its cube's index: distortion goes into red and
    // temperature into blue for the shader.
    for (int v = 0; v < vertexCount; ++v) {
        const std::uint32_t c = cubes[v];
        _vertColour[static_cast<std::size_t>(v)] = glm::vec4(_gasDistortion[c], 0.0f, _temperature[c], 1.0f);
    }
    _vertsCount = vertexCount;
    if (vertexCount > 0) {
        // Keeps the corner densities of the cube that made the last vertex. An empty mesh leaves
        // the earlier values in place.
        const std::uint32_t c = cubes[vertexCount - 1];
        for (int i = 0; i < _cubeCorners; ++i) {
            const int* o = LookupTables::CornerTableInt[i];
            _cube[static_cast<std::size_t>(i)] = _density[c + sampleIndex(o[0], o[1], o[2])];
        }
    }

    // Regrowth: every live sample that differs from its default creeps back, fast next to open gas. The
    // neighbours read come later in storage order, so they still hold this step's starting values.
    int n = 0;
    if (!stopRegen) {
        const float* def = _defaultDensity.data();
        float* d = _density.data();
        for (int x = 0; x < kN; ++x) {
            for (int y = 0; y < kN; ++y) {
                for (int z = 0; z < kN; ++z) {
                    const int i = sampleIndex(x, y, z);
                    if (!_voxelAlive[i] || d[i] == def[i]) continue;
                    // At the grid's far faces the neighbour index is held at 30, so the sample
                    // reads itself there instead of running past the array.
                    const float a = d[sampleIndex(std::min(x + 1, kLast), y, z)];
                    const float b = d[sampleIndex(x, std::min(y + 1, kLast), z)];
                    const float c = d[sampleIndex(x, y, std::min(z + 1, kLast))];
                    const float step = std::min(a, std::min(b, c)) <= 1.0f ? _deltaTime : _deltaTime / 8.0f;
                    // With a frame time of 0.02, a sample at 1.25 drops to 1.23 when one of the
                    // three neighbours is at or below 1, and otherwise only to 1.2475. Live
                    // samples were filled with defaults under 2.5, so the lower bound stays below
                    // 10 as the clamp requires.
                    d[i] = std::clamp(d[i] - step, def[i], 10.0f);
                    ++n;
                }
            }
        }
    }
    BuildMesh();

    // With nothing left to regrow the flag drops and lateUpdate goes idle until the next hit.
    if (n == 0 || stopRegen) {
        _chunkDamaged = false;
    } else {
        const float scale = transform().localScale().x;
        *VoxelLink::planetMass = *VoxelLink::fullMass * scale;
        // Regrowth is paid for in size. With 3000 samples regrowing, a frame time of 0.02 and a
        // scale of 2, the loss is 0.02 / 75000 * 3000 * 2 = 0.0016 for this build.
        const float shrunk = scale - _deltaTime / 75000.0f * static_cast<float>(n) * scale;
        transform().setLocalScale(glm::vec3(shrunk));
        // From here on the body no longer heals. The rings get an explicit 0, since the usual
        // scale minus 0.5 would still leave them a trickle.
        if (shrunk <= 0.7f) {
            stopRegen = true;
            UpdateRing(0.0f);
        }
    }
    PlanetSceneZoom::ZoomValue = transform().localScale().x;
}

void GasGiant::BuildMesh() {
    _mesh->clear();
    // Sixteen-bit indices hold every mesh the body makes in play; a pathological field that needs more
    // vertices gets 32-bit ones rather than wrapped indices.
    _mesh->setIndexFormat(_vertices.size() <= 65535 ? wb::IndexFormat::UInt16 : wb::IndexFormat::UInt32);
    _mesh->setVertices(_vertices);
    _mesh->setTriangles(_triangles, 0);
    // The mesher's normals are the density's gradient: smooth across the welded surface and true to the
    // field inside craters, where the triangles' own would be faceted.
    _mesh->setNormals(_normals);
    _mesh->setColors(_vertColour);
    if (auto* renderer = _meshRenderer.get()) renderer->setMesh(_mesh);
    // The collider gets the same vertices and triangles on every build, so hits land on the carved
    // surface and not on the old one.
    if (auto* collider = _meshCollider.get()) collider->setMesh(_vertices, _triangles);
    ++buildCount_;
}

// ---- The after-update pass ----

void GasGiant::lateUpdate() {
    // A forced rebuild ignores the frame skipping and the time scale below. It does not refresh
    // _deltaTime, so its regrowth step uses the value from the last regular pass.
    if (forceUpdate) {
        forceUpdate = false;
        CreateMeshData();
        return;
    }
    if (!_chunkDamaged) return;
    // A damaged body is rebuilt on every other frame, which halves the cost of meshing and of
    // updating the collider.
    if (waitFrame) {
        waitFrame = false;
        return;
    }
    waitFrame = true;
    _deltaTime = wb::Time::deltaTime();
    // Below a tenth of normal speed nothing is rebuilt or regrown, but _chunkDamaged stays set, so
    // the work resumes when time does.
    if (wb::Time::timeScale() < 0.1f) return;
    CreateMeshData();
    if (HighTier() && _textureTime > 0.0f) {
        UpdateTexture();
        _textureTime -= _deltaTime;
    }
}

// ---- Damage ----

void GasGiant::SetDistortion(int x, int y, int z, float value) {
    // The value is stored one sample lower on each axis, so sample (5, 5, 5) writes to (4, 4, 4).
    // That is the low corner of the cube whose far corner is the carved sample.
    const int cx = std::clamp(x - 1, 0, 31), cy = std::clamp(y - 1, 0, 31), cz = std::clamp(z - 1, 0, 31);
    // A neighbour index past the grid's last sample (31) lands on the last one.
    _gasDistortion[static_cast<std::size_t>(
        sampleIndex(std::min(cx, kLast), std::min(cy, kLast), std::min(cz, kLast)))] = value;
}

// Carves a ball around a world point and reports whether a live sample was touched. The mesh stays
// as it is until lateUpdate sees _chunkDamaged.
bool GasGiant::RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, bool, bool) {
    if (_density.empty()) return false;
    if (wb::Transform* hit = _hitPoint.get()) {
        hit->setPosition(pos);
        hit->lookAt(glm::vec3(0.0f));
    }
    if (stopRegen) *VoxelLink::planetMass = 0.0f;

    // Brings the hit into grid coordinates, where one unit is one sample. For an unrotated body at
    // the world origin with scale 2, a hit at (20, 0, 0) becomes (10, 0, 0) in its space and (25,
    // 15, 15) here. The brush size is not rescaled, so it counts in samples.
    const glm::vec3 q = transform().inverseTransformPoint(pos) - _chunkPos;
    const glm::ivec3 lo(truncClamp(q.x - 1.0f - brushSize, 31.0f), truncClamp(q.y - 1.0f - brushSize, 31.0f),
                        truncClamp(q.z - 1.0f - brushSize, 31.0f));
    // The loops stop before hi, so the limit of 31 makes 30, the last sample, the highest index
    // visited.
    const glm::ivec3 hi(truncClamp(q.x + 1.0f + brushSize, 31.0f), truncClamp(q.y + 1.0f + brushSize, 31.0f),
                        truncClamp(q.z + 1.0f + brushSize, 31.0f));
    // Deep hits, and hits on a body that has stopped healing, warm or cool the gas step by step;
    // other hits overwrite the temperature. The distance is in world units from the world origin.
    const bool near = stopRegen || glm::length(pos) < 10.0f;
    bool touched = false;
    for (int x = lo.x; x < hi.x; ++x) {
        for (int y = lo.y; y < hi.y; ++y) {
            for (int z = lo.z; z < hi.z; ++z) {
                const float d = glm::distance(
                    glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), q);
                const int i = sampleIndex(x, y, z);
                if (!(d < brushSize) || !_voxelAlive[i]) continue;
                // k is 1 at the centre of the brush and 0 at its edge: a sample 1.5 away under a
                // brush of 3 gets k = 0.5 and m = 0.125.
                const float k = 1.0f - d / brushSize;
                const float m = 0.25f * k;
                float& t = _temperature[i];
                bool densityStep = true;
                if (near && amplitude > 0.0f) {
                    if (t + 5.0f * m < 1.0f) t += 5.0f * m;
                } else if (near && amplitude < 0.0f) {
                    if (t + m > -1.0f) t -= m;
                    // Freezing at close range changes the temperature and leaves the shape alone.
                    // Farther out a negative amplitude still carves, because the density step uses
                    // its absolute value.
                    densityStep = false;
                } else if (!near) {
                    // This equals k, so the earlier temperature, even a high one, is replaced by a
                    // value from 0 to 1.
                    t = 4.0f * m;
                }
                if (densityStep) {
                    float& density = _density[i];
                    const float old = density;
                    density += std::fabs(amplitude) * clamp01(k);
                    // Squeezes the excess so repeated hits cannot pile up density that would take
                    // long to regrow: 1.6 becomes 1.4, and 2.4 becomes 1.24.
                    if (density > 1.0f) density = 1.0f + (density > 2.0f ? density / 10.0f : density * 0.25f);
                    // Uses the same 0.5 limit as the count in PopulateTerrain, and takes a sample
                    // off only when this hit carries it across.
                    if (old < 0.5f && density >= 0.5f) _mass -= 1.0f;
                    SetDistortion(x, y, z, k);
                }
                touched = true;
            }
        }
    }
    if (HighTier()) Damage3DTexture(q + glm::vec3(0.5f), brushSize);
    if (touched) {
        _textureTime = 1.0f;
        _chunkDamaged = true;
        if (glm::length(pos) >= 11.0f) PlayPuff(pos, brushSize);
    }
    if (stopRegen)
        *VoxelLink::planetMass = _mass * transform().localScale().x;
    else
        UpdateRing(transform().localScale().x - 0.5f);
    return touched;
}

bool GasGiant::RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance,
                                  float brushSize, float, bool, bool) {
    if (_density.empty()) return true;
    const glm::vec3 P = transform().inverseTransformPoint(pos);
    const glm::vec3 G = transform().inverseTransformPoint(gaussPoint);
    // The direction runs from the gun's point to the hit, both in the body's space, so the body's
    // position, turn and scale are already accounted for.
    const glm::vec3 dir = glm::normalize(P - G);
    const bool painting = HighTier() && coloursArray.size() == static_cast<std::size_t>(kTexelCount);
    for (int x = 0; x < kN; ++x) {
        for (int y = 0; y < kN; ++y) {
            for (int z = 0; z < kN; ++z) {
                // Sample positions are centred on the body, matching the grid's start at -15.
                const glm::vec3 s(static_cast<float>(x - 15), static_cast<float>(y - 15),
                                  static_cast<float>(z - 15));
                if (!(glm::distance(P, s) < maxDistance)) continue;
                // Compares the view back to the gun with the beam's direction. A sample straight
                // ahead on the beam gives -1, so the limits below cut a narrow cone with its tip
                // at the gun: -0.99997 is about 0.44 degrees off the axis and -0.99995 about 0.57.
                const float c = glm::dot(glm::normalize(G - s), dir);
                float& density = _density[static_cast<std::size_t>(sampleIndex(x, y, z))];
                float w = -1.0f;
                if (c < -0.99997f) {
                    // The inner core is raised to about 5.5 and the rim to about 3. Taking the
                    // maximum means a shot can never fill in gas that was already carved deeper.
                    density = std::max(density, c + 1.0f + 0.5f + 5.0f);
                    w = 1.0f;
                } else if (c < -0.99995f) {
                    density = std::max(density, c + 1.0f + 0.5f + 2.5f);
                    w = 0.5f;
                }
                if (w >= 0.0f) SetDistortion(x, y, z, w - 1.0f / brushSize);
                if (painting) {
                    const float t = 2.0f * ((-0.999f - c) * 1000.0f) * ((-0.999f - c) * 1000.0f);
                    if (t > 0.0f) {
                        glm::vec4& target = coloursArray[static_cast<std::size_t>(texelIndex(x, y, z))];
                        target =
                            glm::vec4(clamp01(t + target.r / 2.0f), clamp01(target.g / 2.0f - t), 0.0f, 1.0f);
                    }
                }
            }
        }
    }
    _textureTime = 1.0f;
    _chunkDamaged = true;
    // Makes the next lateUpdate rebuild at once, so the tunnel does not wait for the skipped
    // frame.
    forceUpdate = true;
    return true;
}

// Takes coordinates centred on the body, so (0, 0, 0) reads sample (15, 15, 15). Outside the grid,
// or before the first Spawn, it answers 10, which reads as empty space.
float GasGiant::SampleTerrainOffset(int x, int y, int z) const {
    if (_density.empty() || x < -15 || x > 15 || y < -15 || y > 15 || z < -15 || z > 15) return 10.0f;
    return _density[static_cast<std::size_t>(sampleIndex(x + 15, y + 15, z + 15))];
}

void GasGiant::PlayPuff(const glm::vec3& pos, float brushSize) {
    const wb::Ref<wb::ParticleSystem>& ref =
        brushSize < 2.0f ? _gasImpactSmall : (brushSize < 5.0f ? _gasImpactMedium : _gasImpactLarge);
    if (wb::ParticleSystem* puff = ref.get()) {
        puff->transform().setPosition(pos);
        // Looking at twice the position turns the puff straight away from the world origin, so the
        // gas blows outwards.
        puff->transform().lookAt(pos * 2.0f);
        puff->play();
    }
}

// ---- The impact texture ----

void GasGiant::Create3DTexture() {
    // coloursArray holds the colours that hits ask for, and coloursArray2 the ones shown, which
    // follow behind. Both start as opaque black.
    coloursArray.assign(static_cast<std::size_t>(kTexelCount), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    coloursArray2 = coloursArray;
    // Without a graphics device (tests, --no-render) the colours are kept but nothing is uploaded.
    if (!texture && wb::GraphicsDevice::current()) {
        texture = std::make_shared<wb::Texture3D>(kT, kT, kT, wb::TextureFormat::RGBA8);
        texture->setFilter(wb::TextureFilter::Linear);
        texture->setWrap(wb::TextureWrap::Clamp);
    }
    if (texture) {
        texture->setPixels(coloursArray);
        ++textureUploads_;
    }
}

void GasGiant::Damage3DTexture(const glm::vec3& p, float range) {
    if (coloursArray.size() != static_cast<std::size_t>(kTexelCount)) return;
    // The paint reaches twice as far as the carving, so a coloured rim surrounds the hole.
    const float R = 2.0f * range;
    const glm::ivec3 lo(truncClamp(p.x - 1.0f - R, 32.0f), truncClamp(p.y - 1.0f - R, 32.0f),
                        truncClamp(p.z - 1.0f - R, 32.0f));
    const glm::ivec3 hi(truncClamp(p.x + 1.0f + R, 32.0f), truncClamp(p.y + 1.0f + R, 32.0f),
                        truncClamp(p.z + 1.0f + R, 32.0f));
    for (int x = lo.x; x < hi.x; ++x) {
        for (int y = lo.y; y < hi.y; ++y) {
            for (int z = lo.z; z < hi.z; ++z) {
                const float d = glm::distance(
                    p, glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
                if (!(d < R)) continue;
                // Each hit halves the old colour before adding its own. With h = 0.5, red 0.4 and
                // green 0.6, a texel above the hit becomes red 0.7 and green 0, and one below it
                // red 0 and green 0.8. Brushes of 2.5 and up paint red on both sides.
                const float h = 1.0f - d / R;
                glm::vec4& target = coloursArray[static_cast<std::size_t>(texelIndex(x, y, z))];
                float r = target.r, g = target.g;
                if (R >= 5.0f) {
                    r = clamp01(2.0f * h + r / 2.0f);
                    g = clamp01(g / 2.0f - h);
                } else if (static_cast<float>(y) > p.y) {
                    r = clamp01(h + r / 2.0f);
                    g = clamp01(g / 2.0f - h);
                } else {
                    r = clamp01(r / 2.0f - h);
                    g = clamp01(h + g / 2.0f);
                }
                target = glm::vec4(r, g, 0.0f, 1.0f);
            }
        }
    }
}

void GasGiant::UpdateTexture() {
    if (coloursArray.size() != static_cast<std::size_t>(kTexelCount)) return;
    textureUpdate -= _deltaTime;
    // Each pass closes a share of the gap to the target colours: 8 percent at a frame time of
    // 0.02.
    const float f = 4.0f * _deltaTime;
    for (std::size_t i = 0; i < coloursArray2.size(); ++i)
        coloursArray2[i] += (coloursArray[i] - coloursArray2[i]) * f;
    if (!texture) return;
    texture->setPixels(coloursArray2);
    ++textureUploads_;
    // Setting the texture again also reaches a material that SetAppearance put in after the last
    // Spawn.
    if (auto* renderer = _meshRenderer.get())
        if (wb::Material* m = renderer->material()) m->setTexture("ImpactTexture", texture);
}

// ---- Rings, apocalypse debris and the explosion ----

void GasGiant::UpdateRing(float amount) {
    // The ring's sheet thins with its dust, down to a faint trace once the rings have stopped.
    if (wb::GameObject* ring = _ringObject.get())
        if (auto* sheet = ring->getComponent<wb::MeshRenderer>())
            if (wb::Material* m = sheet->material())
                m->setFloat("_RingAmount", std::clamp(amount / 1.5f, 0.2f, 1.0f));
    for (const wb::Ref<wb::ParticleSystem>& ref : _rings) {
        wb::ParticleSystem* ring = ref.get();
        if (!ring) continue;
        // At the starting amount of 1.5 each ring emits 99 particles a second, and the rate falls
        // as the body shrinks.
        if (amount > 0.0f)
            ring->emission.rateOverTime = wb::MinMax<float>(66.0f * amount);
        else
            ring->stop();
    }
}

void GasGiant::ApocalypseDebris() {
    if (!_debris) return;
    wb::PhysicsWorld& physics = scene().system<wb::PhysicsWorld>();
    for (const glm::vec3& at : _debrisSpawnPos) {
        // One slot is enough, since the query only has to tell whether the body is still at this
        // point. Triggers count too.
        wb::Collider* found[1] = {nullptr};
        if (physics.overlapSphereNonAlloc(at, 2.0f, found, 1, _gasGiantLayer,
                                          wb::QueryTriggerInteraction::Collide) == 0)
            continue;
        // The upper bound of a whole-number range is left out, so this gives 1 to 4 pieces.
        const int copies = wb::Random::range(1, 5);
        for (int i = 0; i < copies; ++i) {
            wb::GameObject* piece = scene().instantiate(_debris, at + wb::Random::insideUnitSphere() * 2.0f);
            if (!piece) continue;
            if (auto* debris = piece->getComponent<DebrisPiece>()) {
                // The scale stays above 0.5, below which ChangeScale would pick a random size of
                // its own. It is set before the push, which measures its distance to the collider.
                debris->ChangeScale(wb::Random::range(0.6f, 2.0f));
                debris->SetTemperature(static_cast<float>(wb::Random::range(2, 6)));
                if (wb::Rigidbody* rb = debris->_rb.get())
                    rb->addExplosionForce(400.0f + static_cast<float>(wb::Random::range(-250, 250)),
                                          glm::vec3(0.0f), 20.0f);
            }
        }
    }
}

void GasGiant::ShowBody(bool on) {
    if (auto* renderer = _meshRenderer.get()) renderer->setEnabled(on);
    if (auto* collider = _meshCollider.get()) collider->setEnabled(on);
    if (auto* sphere = _triggerSphere.get()) sphere->setEnabled(on);
    // The ring object is only ever switched off here; showing the body again does not bring it
    // back.
    if (wb::GameObject* ring = _ringObject.get()) {
        if (!on) ring->setActive(false);
    }
    for (const wb::Ref<wb::GameObject>& ref : _bodyParts)
        if (wb::GameObject* part = ref.get()) part->setActive(on);
}

void GasGiant::Explode() {
    // One explosion per life: the flag holds until the next Spawn, which uses it to know that the
    // body must be shown again.
    if (exploded_) return;
    exploded_ = true;
    ++explosions_;
    UpdateRing(0.0f);
    ShowBody(false);
    // The cloud hangs where the body was, at its size, and goes with the body's object when another planet
    // is set; the next Spawn clears it.
    if (_explosion)
        if (wb::GameObject* cloud = _explosion.instantiateUnder(transform())) _cloud = cloud;
}
