// The planet's colliders: one chunk's triangle-mesh collider rebuilt from its mesh, beside a plain
// btBvhTriangleMeshShape build of the same triangles; the chain one shot causes (damage, re-mesh,
// colliders) for a hit of about 8 chunks; the whole planet rebuilt with its colliders; ray casts and
// sphere and box overlaps against the planet. Before timing, the grid collider's ray hits are checked
// against Bullet's tree on the same triangles.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletCollisionCommon.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "engine/physics/MeshCollider.h"

namespace {

// The surface chunk with the most triangles.
VoxelChunk& busiestChunk(const bench::Planet& p) {
    VoxelChunk* best = p.gen->chunks().front();
    for (VoxelChunk* c : p.gen->chunks())
        if (c->_triangles.size() > best->_triangles.size()) best = c;
    return *best;
}

wb::MeshCollider& meshColliderOf(VoxelChunk& c) {
    return *c.gameObject().getComponent<wb::MeshCollider>();
}

// Ours: the chunk's collider takes the mesh and goes back into the world, as after a dig.
void BM_ColliderRebuild_Ours(benchmark::State& state) {
    bench::Planet planet(true);
    VoxelChunk& c = busiestChunk(planet);
    wb::MeshCollider& mc = meshColliderOf(c);
    for (auto _ : state) {
        mc.setMesh(c._vertices, c._triangles);
        planet.world().flush();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(c._triangles.size() / 3);
}

// The peer: a quantized bounding-volume tree over the same triangles, nothing else.
void BM_ColliderRebuild_BulletBvh(benchmark::State& state) {
    bench::Planet planet(false);
    VoxelChunk& c = busiestChunk(planet);
    std::vector<glm::vec3> v = c._vertices;
    std::vector<std::uint32_t> idx = c._triangles;
    for (auto _ : state) {
        btTriangleIndexVertexArray data(static_cast<int>(idx.size() / 3), reinterpret_cast<int*>(idx.data()),
                                        3 * sizeof(std::uint32_t), static_cast<int>(v.size()),
                                        reinterpret_cast<btScalar*>(v.data()), sizeof(glm::vec3));
        btBvhTriangleMeshShape tree(&data, true, true);
        benchmark::DoNotOptimize(tree.getOptimizedBvh());
    }
    state.counters["triangles"] = static_cast<double>(idx.size() / 3);
}

// Queries on one chunk's triangles: ours (the grid behind the chunk's collider) against Bullet's tree,
// plain and quantised, built over the same triangles. Each case casts the same seeded rays (segments of
// 40 units through random points of the chunk's box, from all sides) or the same sphere contact tests
// (radius 1, centred on seeded mesh vertices, the worst case for a penetration solver).
struct ChunkQueries {
    bench::Planet planet{true};
    VoxelChunk& chunk = busiestChunk(planet);
    std::vector<glm::vec3> v = chunk._vertices;
    std::vector<std::uint32_t> idx = chunk._triangles;
    btTriangleIndexVertexArray data{
        static_cast<int>(idx.size() / 3), reinterpret_cast<int*>(idx.data()),    3 * sizeof(std::uint32_t),
        static_cast<int>(v.size()),       reinterpret_cast<btScalar*>(v.data()), sizeof(glm::vec3)};
    btBvhTriangleMeshShape plain{&data, false, true};
    btBvhTriangleMeshShape quantised{&data, true, true};
    std::vector<std::pair<btVector3, btVector3>> rays;
    std::vector<btVector3> spheres;

    ChunkQueries() {
        wb::Random::seed(21);
        glm::vec3 lo = v.front(), hi = v.front();
        for (const glm::vec3& p : v) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < 256; ++i) {
            const glm::vec3 t(lo.x + (hi.x - lo.x) * wb::Random::value(),
                              lo.y + (hi.y - lo.y) * wb::Random::value(),
                              lo.z + (hi.z - lo.z) * wb::Random::value());
            const glm::vec3 d = glm::normalize(wb::Random::onUnitSphere());
            rays.emplace_back(btVector3(t.x - 20 * d.x, t.y - 20 * d.y, t.z - 20 * d.z),
                              btVector3(t.x + 20 * d.x, t.y + 20 * d.y, t.z + 20 * d.z));
            const glm::vec3& s =
                v[static_cast<std::size_t>(wb::Random::range(0, static_cast<int>(v.size())))];
            spheres.emplace_back(s.x, s.y, s.z);
        }
    }
    btCollisionShape& ours() { return *meshColliderOf(chunk).bulletShape(); }
};

// Made once and kept to the end of the process (its planet outlives every case that reads it).
ChunkQueries& chunkQueries() {
    static ChunkQueries* q = new ChunkQueries;
    return *q;
}

void castRays(benchmark::State& state, btCollisionShape& shape) {
    ChunkQueries& q = chunkQueries();
    btCollisionObject object;
    object.setCollisionShape(&shape);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& r = q.rays[i++ % q.rays.size()];
        btCollisionWorld::ClosestRayResultCallback cb(r.first, r.second);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), r.first),
                                        btTransform(btQuaternion::getIdentity(), r.second), &object, &shape,
                                        object.getWorldTransform(), cb);
        hits += cb.hasHit();
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
void BM_ChunkRay_Ours(benchmark::State& state) {
    castRays(state, chunkQueries().ours());
}
void BM_ChunkRay_BulletBvh(benchmark::State& state) {
    castRays(state, chunkQueries().plain);
}
void BM_ChunkRay_BulletQuantised(benchmark::State& state) {
    castRays(state, chunkQueries().quantised);
}

struct AnyContact : btCollisionWorld::ContactResultCallback {
    int contacts = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        ++contacts;
        return 0;
    }
};

void sphereContacts(benchmark::State& state, btCollisionShape& shape) {
    ChunkQueries& q = chunkQueries();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject mesh, ball;
    btSphereShape sphere(1.0f);
    mesh.setCollisionShape(&shape);
    ball.setCollisionShape(&sphere);
    std::size_t i = 0;
    int touching = 0;
    for (auto _ : state) {
        ball.getWorldTransform().setOrigin(q.spheres[i++ % q.spheres.size()]);
        AnyContact cb;
        world.contactPairTest(&ball, &mesh, cb);
        touching += cb.contacts > 0;
    }
    state.counters["touch_rate"] = static_cast<double>(touching) / static_cast<double>(state.iterations());
}
void BM_ChunkSphere_Ours(benchmark::State& state) {
    sphereContacts(state, chunkQueries().ours());
}
void BM_ChunkSphere_BulletBvh(benchmark::State& state) {
    sphereContacts(state, chunkQueries().plain);
}
void BM_ChunkSphere_BulletQuantised(benchmark::State& state) {
    sphereContacts(state, chunkQueries().quantised);
}

// Damage, re-mesh and colliders for one hit: a crater of radius 4 where the surface meets a corner of
// the chunk grid, so about 8 chunks are touched.
void BM_ShotChain(benchmark::State& state) {
    bench::Planet planet(true);
    const glm::vec3 at = glm::normalize(glm::vec3(5.0f, 5.0f, 5.0f)) * 14.0f;
    int touched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        planet.refill();
        planet.world().flush();
        state.ResumeTiming();
        touched = planet.crater(at, 4.0f);
        planet.remesh();
    }
    state.counters["chunks"] = touched;
}

// Every chunk filled, meshed and its collider rebuilt (a planet reset).
void BM_PlanetRebuild(benchmark::State& state) {
    bench::Planet planet(true);
    for (auto _ : state) {
        planet.refill();
        planet.world().flush();
    }
    state.counters["triangles"] = static_cast<double>(planet.triangles());
}

// A ray from outside through the planet's centre along a fixed spread of directions.
void BM_RaycastPlanet(benchmark::State& state) {
    bench::Planet planet(true);
    wb::Random::seed(5);
    std::vector<glm::vec3> dirs(64);
    for (glm::vec3& d : dirs)
        d = glm::normalize(wb::Random::onUnitSphere());
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const glm::vec3 d = dirs[i++ % dirs.size()];
        wb::RaycastHit hit;
        hits += planet.world().raycast(d * 40.0f, -d, hit, 80.0f, 1u << VoxelChunk::kLayer,
                                       wb::QueryTriggerInteraction::Ignore);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Sphere (argument: radius) and box overlaps centred on the surface.
void BM_OverlapSpherePlanet(benchmark::State& state) {
    bench::Planet planet(true);
    const float r = static_cast<float>(state.range(0));
    wb::Collider* found[64];
    int n = 0;
    for (auto _ : state) {
        n = planet.world().overlapSphereNonAlloc({15.0f, 0.0f, 0.0f}, r, found, 64, 1u << VoxelChunk::kLayer,
                                                 wb::QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(n);
    }
    state.counters["colliders"] = n;
}

void BM_OverlapBoxPlanet(benchmark::State& state) {
    bench::Planet planet(true);
    const float h = static_cast<float>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        n = static_cast<int>(planet.world()
                                 .overlapBox({10.6f, 10.6f, 0.0f}, glm::vec3(h), glm::quat(1, 0, 0, 0),
                                             1u << VoxelChunk::kLayer, wb::QueryTriggerInteraction::Ignore)
                                 .size());
        benchmark::DoNotOptimize(n);
    }
    state.counters["colliders"] = n;
}

// The grid collider must see what Bullet's own tree sees: the same first hit for rays through the
// planet, every chunk mesh in the world replaced by a tree of the same triangles.
struct RayAgreement {
    RayAgreement() {
        bench::Planet planet(true);
        planet.craters(10);
        wb::Random::seed(9);
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btCollisionWorld peer(&dispatcher, &broadphase, &config);
        std::vector<std::unique_ptr<btTriangleIndexVertexArray>> data;
        std::vector<std::unique_ptr<btBvhTriangleMeshShape>> trees;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        for (VoxelChunk* c : planet.gen->chunks()) {
            if (c->_triangles.empty()) continue;
            data.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c->_triangles.size() / 3), reinterpret_cast<int*>(c->_triangles.data()),
                3 * sizeof(std::uint32_t), static_cast<int>(c->_vertices.size()),
                reinterpret_cast<btScalar*>(c->_vertices.data()), sizeof(glm::vec3)));
            trees.push_back(std::make_unique<btBvhTriangleMeshShape>(data.back().get(), true, true));
            objects.push_back(std::make_unique<btCollisionObject>());
            objects.back()->setCollisionShape(trees.back().get());
            peer.addCollisionObject(objects.back().get());
        }
        int disagree = 0, rays = 2000;
        for (int i = 0; i < rays; ++i) {
            const glm::vec3 d = glm::normalize(wb::Random::onUnitSphere());
            const glm::vec3 o = d * 40.0f + wb::Random::insideUnitSphere() * 10.0f;
            wb::RaycastHit hit;
            const bool ours = planet.world().raycast(o, -d, hit, 80.0f, 1u << VoxelChunk::kLayer,
                                                     wb::QueryTriggerInteraction::Ignore);
            btCollisionWorld::ClosestRayResultCallback cb(
                btVector3(o.x, o.y, o.z), btVector3(o.x - 80 * d.x, o.y - 80 * d.y, o.z - 80 * d.z));
            peer.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            const bool theirs = cb.hasHit();
            if (ours != theirs || (ours && std::fabs(hit.distance - cb.m_closestHitFraction * 80.0f) > 1e-3f))
                ++disagree;
        }
        for (auto& o : objects)
            peer.removeCollisionObject(o.get());
        std::printf("grid collider vs Bullet tree: %d of %d rays disagree\n", disagree, rays);
        if (disagree > 0) std::exit(1);
    }
};
const RayAgreement agreement;

}  // namespace

BENCHMARK(BM_ColliderRebuild_Ours)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ColliderRebuild_BulletBvh)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ChunkRay_Ours)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ChunkRay_BulletBvh)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ChunkRay_BulletQuantised)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ChunkSphere_Ours)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ChunkSphere_BulletBvh)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ChunkSphere_BulletQuantised)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_ShotChain)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_PlanetRebuild)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_RaycastPlanet)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_OverlapSpherePlanet)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::percentiles);
BENCHMARK(BM_OverlapBoxPlanet)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
