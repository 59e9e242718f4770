/*
 * Throws debris into a small physics scene and checks how pieces are created, counted, retired and
 * removed, then checks the shapes they are made from. Pieces come either from the generator's own
 * damage or from a spawn helper that places them on a grid. The counts and limits are static, so
 * the fixture clears the budget before and after each test. Retiring is marked at once but removal
 * takes time, so tests read retiring() straight after a spawn and the number alive only after
 * enough frames.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/planet/PlanetController.h"
#include "game/voxel/DebrisBudget.h"
#include "game/voxel/DebrisMeshes.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"
#include "tests/game/voxel/VoxelTestSupport.h"
#include "tests/support/FrameStep.h"

namespace {

// The voxel test scene with physics and the debris templates wired into its generator.
struct DebrisWorld : voxeltest::VoxelScene {
    // The base constructor has already reset the clock and created the generator, so the step set
    // here lasts and gen is ready for its templates. The fixed seed makes random choices repeat
    // from run to run.
    DebrisWorld() {
        wb::Random::seed(11);
        wb::Time::setFixedDeltaTime(0.02f);
        DebrisBudget::Clear();
        // Without gravity, spawned pieces stay where they are put, and any speed they show comes
        // from a push.
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
        DebrisTemplates::Assign(*gen);
    }
    // Runs before the base class destroys the scene, so the budget is cleared while the pieces
    // still exist.
    ~DebrisWorld() { DebrisBudget::Clear(); }

    // The default frame time equals the fixed physics step, which keeps frames and physics steps
    // in line.
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            wbtest::stepFrame(scene, dt);
        }
    }

    std::vector<DebrisPiece*> pieces() const { return scene.findObjectsOfType<DebrisPiece>(); }

    // Pieces spread far apart so they neither touch nor share a broadphase pair.
    std::vector<DebrisPiece*> spawn(int n, const wb::Template& t) {
        // The result keeps spawn order, oldest first; the retirement tests rely on that when they
        // index into it.
        std::vector<DebrisPiece*> out;
        for (int i = 0; i < n; ++i) {
            // Rows of 20, six units apart: piece 25 lands at x = 30, y = 6.
            const glm::vec3 at(static_cast<float>(i % 20) * 6.0f, static_cast<float>(i / 20) * 6.0f, 200.0f);
            out.push_back(scene.instantiate(t, at)->getComponent<DebrisPiece>());
        }
        return out;
    }
};

}  // namespace

TEST(DebrisBudgetTest, ChunkDamageThrowsRealPiecesWithTheirTemperatureAndPush) {
    DebrisWorld w;
    w.gen->CreatePlanet(voxeltest::planet(0));
    VoxelChunk* chunk = w.chunkAt({2, 1, 1});
    ASSERT_NE(chunk, nullptr);
    const glm::vec3 hit(14.0f, 0.0f, 0.0f);
    const float removed = chunk->RemoveTerrainDensity(hit, 4.0f, 5.0f, true, false);
    ASSERT_GT(removed, 7.5f);
    const auto pieces = w.pieces();
    // Three counts must agree: the objects found in the scene, the chunk's own tally and the
    // static number alive.
    ASSERT_EQ(static_cast<int>(pieces.size()), chunk->debrisSpawned());
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(DebrisPiece::Alive(), static_cast<int>(pieces.size()));
    for (DebrisPiece* p : pieces) {
        EXPECT_GE(p->Temperature(), DebrisPiece::kMinTemperature);
        EXPECT_LE(p->Temperature(), DebrisPiece::kMaxTemperature);
        // Within half the brush of the hit, then a step inside the unit ball at creation.
        EXPECT_LE(glm::distance(p->transform().position(), hit), 2.0f + 1.0f + 1e-4f);
        EXPECT_EQ(p->gameObject().layer(), DebrisTemplates::kLayer);
    }
    // Velocity is read after one frame of physics; since gravity is zero, falling cannot account
    // for it.
    w.frames(1);
    for (DebrisPiece* p : pieces)
        EXPECT_GT(glm::length(p->_rb->velocity()), 0.5f);
}

TEST(DebrisBudgetTest, ApocalypsePiecesTakeTheirOctantScaleAndTemperature) {
    DebrisWorld w;
    // No core temperatures: the field is empty, so every apocalypse piece gets 0 + 2.
    w.gen->CreatePlanet(voxeltest::planet(0, PlanetObject::PlanetType::Basic, {}));
    w.gen->VoxelApocalypse();
    const auto pieces = w.pieces();
    ASSERT_FALSE(pieces.empty());
    int full = 0;
    for (DebrisPiece* p : pieces) {
        EXPECT_FLOAT_EQ(p->Temperature(), 2.0f);
        // A piece is either exactly full size or between 0.1 and 0.5; a scale of 0.7 would fail.
        const float scale = p->transform().localScale().x;
        if (scale == 1.0f) {
            ++full;
        } else {
            EXPECT_GE(scale, 0.1f);
            EXPECT_LE(scale, 0.5f);
        }
    }
    EXPECT_GT(full, 0);  // the buried octants hold 130 samples or more
}

TEST(DebrisBudgetTest, EachPlanetKindThrowsItsOwnDebris) {
    DebrisWorld w;
    struct Case {
        PlanetObject::PlanetType type;
        const char* name;
    };
    for (const Case& c : {Case{PlanetObject::PlanetType::Basic, "Debris"},
                          Case{PlanetObject::PlanetType::Shielded, "Machine Debris"},
                          Case{PlanetObject::PlanetType::NoShell, "Ghost Debris"}}) {
        // The hook refers to this round's case, so it must not be called once the loop is over;
        // the next round replaces it and the base destructor resets the link.
        VoxelLink::currentPlanetType = [&] { return c.type; };
        wb::GameObject* piece = w.scene.instantiate(w.gen->GetDebris(), glm::vec3(0.0f, 100.0f, 0.0f));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->name(), c.name);
        EXPECT_NE(piece->getComponent<DebrisPiece>(), nullptr);
    }
}

TEST(DebrisBudgetTest, PlanetResetRemovesEveryPieceIncludingCrumblingOnes) {
    DebrisWorld w;
    w.spawn(30, DebrisTemplates::Rock());
    w.spawn(10, DebrisTemplates::Machine());
    w.spawn(10, DebrisTemplates::Ghost());
    // Leaves one piece crumbling, one asleep and the others in flight, so the reset has to reach
    // pieces in each of these states.
    w.pieces().front()->Retire();
    w.pieces().back()->_rb->sleep();
    w.frames(1);
    // 30 + 10 + 10: a retired piece still counts as alive until it has crumbled away.
    ASSERT_EQ(DebrisPiece::Alive(), 50);
    PlanetController::onPlanetReset.invoke();
    w.frames(1);
    EXPECT_EQ(DebrisPiece::Alive(), 0);
    EXPECT_TRUE(w.pieces().empty());
    EXPECT_EQ(w.scene.findObjectOfType<DebrisPiece>(true), nullptr);
}

TEST(DebrisBudgetTest, PiecesInFlightStayWithinTheCapOldestRetiredFirst) {
    DebrisWorld w;
    // Exactly 25 over the cap, so pieces 0 to 24 must go and the rest must stay.
    const auto pieces = w.spawn(DebrisBudget::kMaxInFlight + 25, DebrisTemplates::Rock());
    EXPECT_LE(DebrisPiece::InFlight(), DebrisBudget::kMaxInFlight);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(pieces[static_cast<std::size_t>(i)]->retiring()) << i;
    for (std::size_t i = 25; i < pieces.size(); ++i)
        EXPECT_FALSE(pieces[i]->retiring()) << i;
    // A retired piece leaves physics at once and crumbles away over the retire time.
    EXPECT_FALSE(pieces[0]->_rb->isActiveAndEnabled());
    // A retire time of 1 s would give 50 + 2 = 52 frames; the two extra cover the truncated
    // division and the removal itself.
    const int frames = static_cast<int>(DebrisBudget::kRetireSeconds / 0.02f) + 2;
    w.frames(frames);
    EXPECT_EQ(DebrisPiece::Alive(), DebrisBudget::kMaxInFlight);

    // A blast that wakes settled pieces cannot push the count past the cap either.
    for (DebrisPiece* p : w.pieces())
        p->_rb->sleep();
    w.spawn(20, DebrisTemplates::Rock());
    // Sleeping pieces do not count as in flight, so only the 20 new ones show.
    EXPECT_EQ(DebrisPiece::InFlight(), 20);
    for (DebrisPiece* p : w.pieces())
        p->_rb->wakeUp();
    // Waking puts the count 20 over the cap without a spawn to trigger a check, so the budget gets
    // a frame to bring it down.
    w.frames(1);
    EXPECT_LE(DebrisPiece::InFlight(), DebrisBudget::kMaxInFlight);
}

TEST(DebrisBudgetTest, SettledPiecesAreRetiredFirstWhenTooManyExist) {
    DebrisWorld w;
    std::vector<DebrisPiece*> all;
    // Settle them in batches below the flight cap until the total is reached.
    while (static_cast<int>(all.size()) < DebrisBudget::kMaxAlive) {
        // The last batch takes only what is left: a limit of 250 would be filled by 100, 100 and
        // 50.
        const auto batch = w.spawn(std::min(100, DebrisBudget::kMaxAlive - static_cast<int>(all.size())),
                                   DebrisTemplates::Ghost());
        w.scene.system<wb::PhysicsWorld>().flush();  // bodies can sleep once they are in the world
        for (DebrisPiece* p : batch)
            p->_rb->sleep();
        all.insert(all.end(), batch.begin(), batch.end());
    }
    // Being exactly at the limit retires nothing; only going past it does.
    ASSERT_EQ(DebrisBudget::Retired(), 0);
    // Ten more than allowed must push out the ten oldest settled pieces, not the ones just thrown.
    const auto fresh = w.spawn(10, DebrisTemplates::Ghost());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(all[static_cast<std::size_t>(i)]->retiring()) << i;
    for (DebrisPiece* p : fresh)
        EXPECT_FALSE(p->retiring());
    w.frames(static_cast<int>(DebrisBudget::kRetireSeconds / 0.02f) + 2);
    EXPECT_EQ(DebrisPiece::Alive(), DebrisBudget::kMaxAlive);
}

TEST(DebrisBudgetTest, ClearPiecesLeaveOnceSeenAndThenOutOfEveryView) {
    DebrisWorld w;
    wb::GameObject& eye = w.scene.createObject("Camera");
    auto& camera = eye.addComponent<wb::Camera>();
    camera.setPixelSize(640, 360);
    eye.transform().setPosition(glm::vec3(0.0f, 0.0f, -30.0f));  // looking along +Z at the origin
    const wb::Template rock = DebrisTemplates::Rock();
    DebrisPiece& seen = *w.scene.instantiate(rock, glm::vec3(0.0f))->getComponent<DebrisPiece>();
    // Starts 50 units behind the camera and stays there, so it is out of view but has never been
    // in it.
    DebrisPiece& neverSeen =
        *w.scene.instantiate(rock, glm::vec3(0.0f, 0.0f, -80.0f))->getComponent<DebrisPiece>();
    // The first piece has to be noticed in view during these frames, or leaving the view later
    // would not remove it.
    w.frames(2);
    EXPECT_FALSE(seen.gameObject().destroyPending());
    seen._rb->setPosition(glm::vec3(0.0f, 0.0f, -60.0f));  // behind the camera
    w.frames(2);
    // Both pieces are now behind the camera; the only difference that decides which one goes is
    // having been seen.
    EXPECT_EQ(DebrisPiece::Alive(), 1);
    EXPECT_EQ(w.pieces().front(), &neverSeen);
}

TEST(DebrisMeshesTest, VariantsAreRepeatableClosedOutwardAndCheapToCollide) {
    for (DebrisKind kind : {DebrisKind::Rock, DebrisKind::Machine, DebrisKind::Ghost}) {
        std::set<std::size_t> sizes;
        for (int v = 0; v < DebrisMeshes::kVariants; ++v) {
            const DebrisShape& s = DebrisMeshes::Variant(kind, v);
            // Variant v is the shape built from seed v + 1, so building it again must give the
            // same vertices.
            const DebrisShape again = DebrisMeshes::Build(kind, static_cast<std::uint64_t>(v + 1));
            EXPECT_EQ(s.vertices, again.vertices);
            ASSERT_FALSE(s.triangles.empty());
            ASSERT_EQ(s.triangles.size() % 3, 0u);
            EXPECT_EQ(s.glow.size(), s.vertices.size());
            // The engine reduces hulls above 48 points every time one is built; ours never need it.
            EXPECT_LE(s.hull.size(), 48u);
            for (std::uint32_t i : s.hullTriangles)
                EXPECT_LT(i, s.hull.size());
            // The average of the hull points stands in for the shape's middle, in both the size
            // check and the facing check.
            glm::vec3 centre(0.0f);
            for (const glm::vec3& p : s.hull)
                centre += p / static_cast<float>(s.hull.size());
            float extent = 0.0f;
            for (const glm::vec3& p : s.hull)
                extent = std::max(extent, glm::length(p - centre));
            EXPECT_GT(extent, 0.2f);
            EXPECT_LT(extent, 1.0f);
            // Faces turn away from the shape's inside, so back-face culling keeps the right side.
            int inward = 0;
            for (std::size_t t = 0; t < s.triangles.size(); t += 3) {
                const glm::vec3& a = s.vertices[s.triangles[t]];
                const glm::vec3& b = s.vertices[s.triangles[t + 1]];
                const glm::vec3& c = s.vertices[s.triangles[t + 2]];
                // The face normal is compared with the direction from the middle to the face.
                // Around the origin, (1,0,0), (0,1,0), (0,0,1) gives normal (1,1,1) and a product
                // of 1, so it faces out; swapping two corners gives -1 and counts as inward.
                if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre) < 0.0f) ++inward;
            }
            // Machine parts are unions of boxes (an angle bracket has faces towards its own corner).
            if (kind != DebrisKind::Machine) {
                EXPECT_EQ(inward, 0) << static_cast<int>(kind) << " variant " << v;
            }
            sizes.insert(s.vertices.size());
        }
        // Rocks may share a vertex count, so they are left out here and compared by their actual
        // vertices below.
        if (kind != DebrisKind::Rock) {
            EXPECT_GT(sizes.size(), 1u);  // machine parts and shards differ in form
        }
    }
    const DebrisShape& a = DebrisMeshes::Variant(DebrisKind::Rock, 0);
    const DebrisShape& b = DebrisMeshes::Variant(DebrisKind::Rock, 1);
    EXPECT_NE(a.vertices, b.vertices);
}
