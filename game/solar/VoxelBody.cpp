#include "game/solar/VoxelBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/solar/Body.h"
#include "game/solar/OrbitalGameController.h"
#include "game/voxel/LookupTables.h"

std::size_t VoxelBody::KeyHash::operator()(const glm::vec3& v) const {
    std::uint32_t b[3];
    std::memcpy(b, &v, sizeof b);
    return (static_cast<std::size_t>(b[0]) * 73856093u) ^ (static_cast<std::size_t>(b[1]) * 19349663u) ^
           (static_cast<std::size_t>(b[2]) * 83492791u);
}

void VoxelBody::awake() {
    _body = gameObject().getComponent<Body>();
    if (wb::MeshRenderer* shell = _shell.get())
        if (const auto& m = shell->mesh()) {
            _shellVerts = m->vertices();
            _shellColours = m->colors();
            _shellColours.resize(_shellVerts.size(), glm::vec4(0.0f));
        }
    _size = kSamples - 1;
    _chunkPos = glm::vec3(5.0f);
    if (!_mesh) _mesh = std::make_shared<wb::Mesh>();
    if (wb::MeshRenderer* r = _meshRenderer.get()) r->setMesh(_mesh);
    PopulateChunk();
}

void VoxelBody::PopulateChunk() {
    Fill();
    Mesh();
}

void VoxelBody::Fill() {
    _currentMass = 0;
    for (int x = 0; x < kSamples; ++x)
        for (int y = 0; y < kSamples; ++y)
            for (int z = 0; z < kSamples; ++z) {
                const float d = glm::length(glm::vec3(x, y, z) - _chunkPos);
                const float density = d < 3.5f ? 0.0f : d - 4.5f;
                _terrainMap[x][y][z] = density;
                if (density < _terrainSurface) ++_currentMass;
            }
}

void VoxelBody::CreateTriangle(int x, int y, int z, int edge, const float cube[8]) {
    const int a = LookupTables::EdgeIndexes[edge][0], b = LookupTables::EdgeIndexes[edge][1];
    const glm::vec3 base(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    const glm::vec3 p = base + glm::vec3(LookupTables::CornerTable[a]);
    const glm::vec3 q = base + glm::vec3(LookupTables::CornerTable[b]);
    const float da = cube[a], db = cube[b];
    const float t = da == db ? 0.5f : (_terrainSurface - da) / (db - da);
    const glm::vec3 v = p + (q - p) * t - _chunkPos;
    auto [it, fresh] = _verticesDictionary.try_emplace(v, static_cast<std::uint32_t>(_vertices.size()));
    if (fresh) {
        _vertices.push_back(v);
        _vertColour.emplace_back(0.0f);
    }
    _triangles.push_back(it->second);
}

void VoxelBody::Mesh() {
    _vertices.clear();
    _triangles.clear();
    _vertColour.clear();
    _verticesDictionary.clear();
    for (int x = 0; x < _size; ++x)
        for (int y = 0; y < _size; ++y)
            for (int z = 0; z < _size; ++z) {
                float cube[8];
                int config = 0;
                for (int i = 0; i < 8; ++i) {
                    const glm::ivec3 c = LookupTables::CornerTable[i];
                    cube[i] = _terrainMap[x + c.x][y + c.y][z + c.z];
                    if (cube[i] > _terrainSurface) config |= 1 << i;
                }
                if (config == 0 || config == 255) continue;
                for (int e : LookupTables::TriangleTable[static_cast<std::size_t>(config)])
                    CreateTriangle(x, y, z, e, cube);
            }
    Build();
}

void VoxelBody::Build() {
    if (_defaultMass > 0 && static_cast<float>(_currentMass) / static_cast<float>(_defaultMass) < 0.3f) {
        if (Body* b = _body.get()) b->Destroy();
        return;
    }
    if (_defaultMass == 0) _defaultMass = _currentMass;
    // The rock shader reads the temperature from the blue channel of the interior's colours.
    appliedTemperature_ = _body ? _body->_temperature : 0.0f;
    for (glm::vec4& c : _vertColour)
        c.b = appliedTemperature_;
    // Triangles first emptied, so the new vertices never meet the old indices.
    _mesh->setTriangles({});
    _mesh->setVertices(_vertices);
    _mesh->setColors(_vertColour);
    _mesh->setTriangles(_triangles);
    _mesh->recalculateNormals();
}

void VoxelBody::RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, wb::GameObject* cause) {
    if (brushSize <= 0.0f) return;
    const glm::vec3 h = transform().inverseTransformPoint(pos);
    bool changed = false;
    for (int x = 0; x < kSamples; ++x)
        for (int y = 0; y < kSamples; ++y)
            for (int z = 0; z < kSamples; ++z) {
                const glm::vec3 q = glm::vec3(x, y, z) - _chunkPos;
                const float d = glm::length(q - h);
                if (d >= brushSize) continue;
                float& density = _terrainMap[x][y][z];
                const float before = density;
                const float f = std::clamp((1.0f - d / brushSize) * amplitude, 0.0f, 1.0f);
                density = density + (1.0f - density) * f;
                if (density != before) changed = true;
                if (before < _terrainSurface && density >= _terrainSurface) --_currentMass;
            }
    const float reach = 3.0f * brushSize;
    for (std::size_t i = 0; i < _shellVerts.size(); ++i) {
        const float d = glm::length(_shellVerts[i] - h);
        if (d < reach)
            _shellColours[i].r = std::clamp((_shellColours[i].r + 1.0f - d / reach) * 3.0f, 0.0f, 1.0f);
    }
    if (wb::MeshRenderer* shell = _shell.get())
        if (const auto& m = shell->mesh()) m->setColors(_shellColours);
    if (!changed) {
        // Heating alone: the colours follow the temperature without a new mesh.
        if (_body && _body->_temperature != appliedTemperature_ && !_vertColour.empty()) {
            appliedTemperature_ = _body->_temperature;
            for (glm::vec4& c : _vertColour)
                c.b = appliedTemperature_;
            _mesh->setColors(_vertColour);
        }
        return;
    }
    if (cause != &gameObject()) {
        if (wb::ParticleSystem* p = _impactParticles.get()) {
            p->transform().setPosition(pos);
            p->play();
        }
        OrbitalGameController::PlaySound(_impactSound, false);
    }
    Mesh();
}
