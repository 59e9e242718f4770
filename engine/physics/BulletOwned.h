// Ownership of the Bullet objects the physics module creates. Every shape, collision object and
// triangle store goes through makeOwned, so the live counts below catch leaks when colliders are
// rebuilt thousands of times.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

class btCollisionShape;
class btCollisionObject;
class btStridingMeshInterface;

namespace wb {

/// Live Bullet objects made by the physics module, process-wide.
struct BulletLiveCounts {
    long shapes = 0;   ///< collision shapes (primitives, hulls, meshes, compounds, scaled wrappers)
    long objects = 0;  ///< collision objects and rigid bodies
    long meshes = 0;   ///< triangle stores behind mesh shapes
    bool operator==(const BulletLiveCounts&) const = default;
};

/// Deleter that keeps BulletLiveCounts right; used by every owning pointer of the module.
struct BulletDelete {
    /// Deletes a shape and uncounts it (null is ignored).
    void operator()(btCollisionShape* s) const;
    /// Deletes a collision object or body and uncounts it.
    void operator()(btCollisionObject* o) const;
    /// Deletes a triangle store and uncounts it.
    void operator()(btStridingMeshInterface* m) const;
};

/// An owning pointer to a Bullet object made with makeOwned.
template <class T>
using BulletPtr = std::unique_ptr<T, BulletDelete>;

/// The current live counts.
BulletLiveCounts bulletLiveCounts();

namespace detail {
/// Adds delta to the live shape count (makeOwned and BulletDelete only).
void countBulletShape(int delta);
/// Adds delta to the live collision object count.
void countBulletObject(int delta);
/// Adds delta to the live triangle store count.
void countBulletMesh(int delta);
}  // namespace detail

/// Makes a Bullet object of type T (a shape, a collision object or a triangle store) and counts it.
template <class T, class... Args>
BulletPtr<T> makeOwned(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<btCollisionShape, T>)
        detail::countBulletShape(1);
    else if constexpr (std::is_base_of_v<btCollisionObject, T>)
        detail::countBulletObject(1);
    else
        detail::countBulletMesh(1);
    return BulletPtr<T>(p);
}

}  // namespace wb
