// A planet scene reduced to the world generator, for driving chunks and the generator directly.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/planet/PlanetObject.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"

namespace voxeltest {

/// A scene holding one generator with the game's layouts; resets the shared statics around each test.
struct VoxelScene {
    wb::Scene scene{"voxel-test"};
    WorldGenerator* gen = nullptr;
    wb::LogCapture log;  // keeps missing-material lines out of the output

    VoxelScene() {
        wb::Time::reset();
        VoxelLink::reset();
        VoxelLink::graphicsLevel = [] { return 0; };
        WorldGenerator::WorldGeneratorUpdate = false;
        gen = &scene.createObject("World Generator").addComponent<WorldGenerator>();
        gen->ApplyPlanetLayouts();
    }
    ~VoxelScene() {
        WorldGenerator::_voxelChunks.clear();
        WorldGenerator::WorldGeneratorUpdate = false;
        VoxelLink::reset();
    }

    /// One frame: updates, after-update hooks (the re-mesh pass), end of frame.
    void frame(float dt = 1.0f / 60.0f) {
        wb::Time::beginFrame(dt);
        scene.runStarts();
        scene.update();
        scene.runRoutines();
        scene.lateUpdate();
        scene.endOfFrame();
    }

    /// The chunk at a grid coordinate, or null.
    VoxelChunk* chunkAt(const glm::ivec3& coord) const {
        for (VoxelChunk* c : gen->chunks())
            if (c->_coord == coord) return c;
        return nullptr;
    }
};

/// A planet record of the given shape and kind.
inline PlanetObject planet(int voxelIndex, PlanetObject::PlanetType type = PlanetObject::PlanetType::Basic,
                           std::vector<CoreTemp> temps = {{1.0f, 5.0f}}) {
    PlanetObject p;
    p.planetName = "Test";
    p.voxelMaterial = "Missing";
    p.planetType = type;
    p.voxelIndex = voxelIndex;
    p.coreTemps = std::move(temps);
    return p;
}

/// Directed edges that have no opposite partner once every chunk's mesh is welded by exact position; zero
/// for a closed, consistently wound surface. Triangles that collapse when welded are dropped.
inline int unmatchedEdges(const std::vector<VoxelChunk*>& chunks) {
    std::map<std::tuple<float, float, float>, int> ids;
    auto id = [&](const glm::vec3& v) {
        auto key = std::make_tuple(v.x, v.y, v.z);
        auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        const int n = static_cast<int>(ids.size());
        ids.emplace(key, n);
        return n;
    };
    std::map<std::pair<int, int>, int> balance;
    for (const VoxelChunk* c : chunks) {
        for (std::size_t t = 0; t + 2 < c->_triangles.size(); t += 3) {
            const int a = id(c->_vertices[c->_triangles[t]]);
            const int b = id(c->_vertices[c->_triangles[t + 1]]);
            const int d = id(c->_vertices[c->_triangles[t + 2]]);
            if (a == b || b == d || a == d) continue;
            for (auto [u, v] : {std::pair{a, b}, std::pair{b, d}, std::pair{d, a}}) {
                if (u < v)
                    ++balance[{u, v}];
                else
                    --balance[{v, u}];
            }
        }
    }
    int open = 0;
    for (const auto& [edge, count] : balance)
        open += count < 0 ? -count : count;
    return open;
}

}  // namespace voxeltest
