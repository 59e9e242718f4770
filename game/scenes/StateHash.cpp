/*
 * Folds the chunk densities, then the body poses, into one running value, so the result depends on
 * the order of visits as well as on the numbers.
 */
#include "game/scenes/StateHash.h"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/WorldGenerator.h"

namespace game {
namespace {

struct Fnv1a {
    std::uint64_t value = 14695981039346656037ull;
    void byte(unsigned char b) {
        value ^= b;
        value *= 1099511628211ull;
    }
    // Takes the low byte first by shifting, so the machine's byte order plays no part: 0x01020304
    // goes in as 04, 03, 02, 01.
    void word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i)
            byte(static_cast<unsigned char>(w >> (8 * i)));
    }
    void real(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        word(bits);
    }
};

}  // namespace

std::string planetStateHash() {
    Fnv1a h;
    for (const wb::Ref<VoxelChunk>& ref : WorldGenerator::_voxelChunks) {
        const VoxelChunk* chunk = ref.get();
        if (!chunk) continue;
        // The length goes in ahead of the values, so the same densities divided differently
        // between chunks feed different bytes.
        h.word(static_cast<std::uint32_t>(chunk->_density.size()));
        for (float d : chunk->_density)
            h.real(d);
    }
    for (const wb::Rigidbody* body : wb::SceneManager::findObjectsOfType<wb::Rigidbody>()) {
        const glm::vec3 p = body->position();
        const glm::quat q = body->rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z})
            h.real(f);
    }
    return fmt::format("{:016x}", h.value);
}

}  // namespace game
