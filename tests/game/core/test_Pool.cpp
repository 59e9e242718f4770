/*
 * Checks the object pools, from the plain value pool up to the manager that keeps one pool per
 * template. A pool has a list of all items and a list of available ones; Get takes from the end of
 * the second and grows the pool when it is empty, and Return puts an item back. Component and
 * template pools also switch game objects on and off, and PoolManager holds its copies under its
 * own object. The scene tests set a recipe, load the scene and tick it, because listed pools are
 * made at the start and destroyed objects go away on a tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/core/ComponentPool.h"
#include "game/core/Pool.h"
#include "game/core/PoolManager.h"
#include "game/core/Poolable.h"
#include "game/core/SceneObjectPool.h"

using namespace wb;
using namespace Core::Utilities;

namespace {

// Hands out 1, 2, 3, ... so items are told apart by value.
Pool<int>::Factory counting() {
    // The counter is shared, so copies of the factory go on counting together. Each call of
    // counting() begins a new counter, so two pools both start at 1, which the misuse test relies
    // on.
    auto next = std::make_shared<int>(0);
    return [next] { return ++*next; };
}

// The pool adds a description of the item, a comma and a description of itself, and the tests
// below compare that text exactly.
const std::string kNotContained = "Trying to return an item to a pool that does not contain it: ";

}  // namespace

TEST(PoolTest, TakesFromTheEndAndGrowsOneAtATime) {
    Pool<int> pool(counting());
    EXPECT_TRUE(pool.all().empty());
    int a = pool.Get();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(pool.all().size(), 1u) << "an empty pool grows by exactly one";
    EXPECT_TRUE(pool.available().empty());
    int b = pool.Get();
    // After these two returns the available list is 1, 2, so Get gives 2 first and then 1.
    pool.Return(a);
    pool.Return(b);
    EXPECT_EQ(pool.Get(), b) << "the item returned last comes out first";
    EXPECT_EQ(pool.Get(), a);
    // The list of all items keeps creation order, however often they are taken and returned.
    EXPECT_EQ(pool.all(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(pool.Contains(a));
    pool.Return(a);
    EXPECT_TRUE(pool.Contains(a)) << "available items are contained too";
    EXPECT_FALSE(pool.Contains(7));
}

TEST(PoolTest, CapacityAndResetActions) {
    std::vector<int> resets, overrides;
    Pool<int> pool(
        counting(), [&](int& i) { resets.push_back(i); }, 3);
    // A capacity of 3 fills the pool at once, and the reset action does not run for that: after
    // the first Get it has seen 3 and nothing else.
    EXPECT_EQ(pool.available(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pool.Get(), 3);
    EXPECT_EQ(resets, (std::vector<int>{3}));
    // The item is passed by reference, so the 2 taken from the pool reaches the caller as 20.
    int changed = pool.Get([&](int& i) {
        overrides.push_back(i);
        i = 20;
    });
    EXPECT_EQ(changed, 20) << "the override may change what is handed out";
    EXPECT_EQ(overrides, (std::vector<int>{2}));
    EXPECT_EQ(resets, (std::vector<int>{3})) << "the pool's own reset does not run beside an override";
    // A capacity of zero or less makes nothing up front.
    Pool<int> none(counting(), 0);
    Pool<int> negative(counting(), -4);
    EXPECT_TRUE(none.all().empty());
    EXPECT_TRUE(negative.all().empty());
}

TEST(PoolTest, MisuseIsLoggedWithItsTextAndChangesNothing) {
    LogCapture log;
    Pool<int> pool(counting(), 2);
    Pool<int> other(counting());
    // The pool made 1 and 2, so the item taken from the end is 2, the number that the error text
    // must show.
    int item = pool.Get();
    pool.Return(item);
    EXPECT_TRUE(log.lines().empty());
    pool.Return(item);
    EXPECT_TRUE(log.contains(LogLevel::Error, kNotContained + "2, Core::Utilities::Pool<int>"));
    EXPECT_EQ(pool.available(), (std::vector<int>{1, 2})) << "a double return leaves one entry";
    log.clear();
    // This is 1, since the other pool has its own counter. Its own pool takes it back without a
    // message.
    int foreign = other.Get();
    pool.Return(99);
    other.Return(foreign);
    pool.Return(foreign);  // 1 is in both pools' lists by value but handed out by neither
    // One line for 99, which the pool never made, and one for 1, which it has but did not hand
    // out. The valid return to the other pool adds none.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, kNotContained + "99, Core::Utilities::Pool<int>");
}

TEST(PoolTest, NoFactoryAndAnEmptyFactory) {
    LogCapture log;
    // The capacity of 5 has no effect without a factory. The missing factory is reported at
    // construction, and the later Get gives an empty pointer with an error of its own.
    Pool<std::shared_ptr<int>> noFactory(nullptr, nullptr, 5);
    EXPECT_TRUE(log.contains(LogLevel::Error, "factory"));
    EXPECT_TRUE(noFactory.all().empty()) << "a pool without a factory makes nothing";
    EXPECT_EQ(noFactory.Get(), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to grow pool"));

    log.clear();
    Pool<std::shared_ptr<int>> dummy(&Pool<std::shared_ptr<int>>::DummyFactory, 3);
    EXPECT_TRUE(dummy.all().empty()) << "an empty item is never added";
    EXPECT_EQ(dummy.Get(), nullptr);
    // Filling three places and calling Get together log a single line, so empty items met while
    // filling are not reported one by one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Failed to grow pool");
}

TEST(PoolTest, ReturnAllReturnsOnlyHandedOutItemsInCreationOrder) {
    Pool<int> pool(counting(), 4);
    std::vector<int> seen;
    pool.ReturnAll([&](int& i) { seen.push_back(i); });
    EXPECT_TRUE(seen.empty()) << "nothing handed out, nothing to run";
    EXPECT_EQ(pool.available().size(), 4u);
    pool.Get();  // 4
    pool.Get();  // 3
    int two = pool.Get();
    // At this point 4 and 3 are out and 1 and 2 are waiting. ReturnAll visits 3 before 4, the
    // order they were made in, and adds them behind the others, which gives 1, 2, 3, 4.
    pool.Return(two);
    pool.ReturnAll([&](int& i) { seen.push_back(i); });
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    EXPECT_EQ(pool.available(), (std::vector<int>{1, 2, 3, 4}));
    // Everything is already back, so a second call must not add an item twice.
    pool.ReturnAll();
    EXPECT_EQ(pool.available().size(), 4u);
}

namespace pooltest {

// Writes each lifecycle call with its object's name into one list shared by all tokens. A test
// clears that list just before the step it wants to watch.
struct Token : Component {
    static inline std::vector<std::string> events;
    void awake() override { events.push_back("awake " + gameObject().name()); }
    void onEnable() override { events.push_back("enable " + gameObject().name()); }
    void onDisable() override { events.push_back("disable " + gameObject().name()); }
};

// A fresh active scene for each test, torn down afterwards.
class PoolSceneTest : public ::testing::Test {
  protected:
    // The registered function looks at recipe when the scene loads, not now, so a test may set it
    // any time before load(). Without a recipe the scene stays empty.
    void SetUp() override {
        Time::reset();
        SceneManager::reset();
        Token::events.clear();
        SceneManager::registerScene("pools", [this](Scene& s) {
            if (recipe) recipe(s);
        });
    }
    void TearDown() override { SceneManager::reset(); }
    void load() { ASSERT_TRUE(SceneManager::loadSceneNow("pools")); }
    // Needs a loaded scene, so load() has to come first.
    Scene& scene() { return *SceneManager::activeScene(); }

    std::function<void(Scene&)> recipe;
};

// The capacity is captured by value because the builder runs later, once for each copy. The uneven
// scale of 1, 2, 3 makes it visible if a copy loses its local placement under a parent.
Template tokenTemplate(const std::string& name, int capacity = 10) {
    return Template(name, [capacity](GameObject& root) {
        root.addComponent<Token>();
        root.addComponent<Poolable>().initialPoolCapacity = capacity;
        root.transform().setLocalScale({1, 2, 3});
    });
}

}  // namespace pooltest

using pooltest::PoolSceneTest;
using pooltest::Token;
using pooltest::tokenTemplate;

TEST_F(PoolSceneTest, ComponentPoolSwitchesObjectsOffWhileTheyWait) {
    load();
    int made = 0;
    ComponentPool<Token> pool(
        [&] {
            GameObject& obj = scene().createObject("T" + std::to_string(++made));
            return Ref<Token>(obj.addComponent<Token>());
        },
        2);
    ASSERT_EQ(pool.all().size(), 2u);
    for (auto& t : pool.all())
        EXPECT_FALSE(t->gameObject().activeSelf()) << "made switched off";
    // Drops the events from making the two objects, so only those caused by Get are left.
    Token::events.clear();
    std::vector<std::string> order;
    Ref<Token> t =
        pool.Get([&](Ref<Token>& r) { order.push_back(r->gameObject().activeSelf() ? "on" : "off"); });
    EXPECT_EQ(order, (std::vector<std::string>{"off"})) << "reset runs before the object is switched on";
    EXPECT_TRUE(t->gameObject().activeSelf());
    // T2 was made last and so comes out first. It is only enabled; no awake follows, because the
    // object already existed.
    EXPECT_EQ(Token::events, (std::vector<std::string>{"enable T2"}));
    pool.Return(t);
    EXPECT_FALSE(t->gameObject().activeSelf());

    // A copy destroyed behind the pool's back is never handed out and ReturnAll passes over it.
    Ref<Token> a = pool.Get();
    // Here a is T2 and b is T1. One is destroyed while waiting in the pool and the other while
    // handed out, so both situations are covered.
    Ref<Token> b = pool.Get();
    pool.Return(a);
    a->gameObject().destroy();
    b->gameObject().destroy();
    // Destruction is carried out on the tick, and the references read as empty after it.
    SceneManager::tick(0.01f);
    ASSERT_FALSE(a);
    pool.ReturnAll();
    Ref<Token> next = pool.Get();
    ASSERT_TRUE(next);
    // Both earlier objects are gone, so Get passes over the dead entry and has the factory make a
    // third.
    EXPECT_EQ(next->gameObject().name(), "T3");
}

TEST_F(PoolSceneTest, TemplatePoolsBuildInOrderAndInitialiseEachCopyOnce) {
    load();
    std::vector<std::string> initialised;
    // The initialiser runs once for each copy as it is made, three times here, and not again when
    // a copy is taken.
    AutoSceneObjectTemplatePool objects(
        tokenTemplate("Rock"), [&](GameObject& g) { initialised.push_back(g.name()); }, nullptr, 3);
    EXPECT_EQ(initialised.size(), 3u);
    for (auto& g : objects.all())
        EXPECT_FALSE(g->activeSelf());
    Ref<GameObject> rock = objects.Get();
    EXPECT_TRUE(rock->activeSelf());
    EXPECT_EQ(initialised.size(), 3u) << "taking from a full pool makes nothing";

    // Without a capacity the pool starts empty and the first Get makes the one copy.
    AutoComponentTemplatePool<Token> tokens(tokenTemplate("Shell"));
    EXPECT_TRUE(tokens.all().empty());
    Ref<Token> shell = tokens.Get();
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->gameObject().activeSelf());
    EXPECT_EQ(tokens.all().size(), 1u);

    LogCapture log;
    // The template builds objects with no Poolable on them, so each copy is turned away and the
    // pool has nothing to hand out.
    AutoComponentTemplatePool<Poolable> wrong(Template("Bare", [](GameObject&) {}), 2);
    EXPECT_TRUE(wrong.all().empty()) << "a copy without the pooled component is not kept";
    EXPECT_FALSE(wrong.Get());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to grow pool"));
    // Copies that were turned away are destroyed, and the tick lets that happen before the scene
    // is searched.
    SceneManager::tick(0.01f);
    EXPECT_EQ(scene().find("Bare"), nullptr);
    log.clear();
    tokens.Return(shell);
    tokens.Return(shell);
    ASSERT_EQ(log.lines().size(), 1u);
    // The item is described by object name and component type, the pool by its type and the name
    // of its template.
    EXPECT_EQ(
        log.lines()[0].text,
        kNotContained +
            "Shell (pooltest::Token), Core::Utilities::AutoComponentTemplatePool<pooltest::Token> (Shell)");
}

TEST_F(PoolSceneTest, ManagerMakesTheListedPoolsAtStartUnderItsObject) {
    Template nuke = tokenTemplate("Nuke", 3);
    Template shell = tokenTemplate("Shell", 2);
    PoolManager* manager = nullptr;
    recipe = [&](Scene& s) {
        GameObject& obj = s.createObject("Pools");
        // Moving the manager off the origin separates local from world position: copies with a
        // local position of zero must end up at 100, 0, 0.
        obj.transform().setLocalPosition({100, 0, 0});
        manager = &obj.addComponent<PoolManager>();
        // The empty template in the middle has to be passed over without stopping the pool listed
        // after it.
        manager->poolables = {nuke, Template(), shell};
    };
    load();
    EXPECT_EQ(PoolManager::instance(), manager);
    EXPECT_EQ(manager->findPool(nuke), nullptr) << "pools are made when the scene starts";
    SceneManager::tick(0.01f);
    ASSERT_NE(manager->findPool(nuke), nullptr);
    ASSERT_NE(manager->findPool(shell), nullptr);
    EXPECT_EQ(manager->findPool(nuke)->all().size(), 3u);
    EXPECT_EQ(manager->findPool(shell)->all().size(), 2u);
    // Three copies of Nuke and two of Shell, all children of the manager.
    EXPECT_EQ(manager->transform().childCount(), 5);
    for (Transform* child : manager->transform().children()) {
        EXPECT_FALSE(child->gameObject().activeSelf());
        EXPECT_EQ(child->localScale(), glm::vec3(1, 2, 3)) << "copies keep their local placement";
        EXPECT_EQ(child->position(), glm::vec3(100, 0, 0));
    }
    // The listed order is the creation order.
    EXPECT_EQ(manager->transform().child(0).gameObject().name(), "Nuke");
    // Children 0 to 2 are Nuke, so the first Shell is at index 3.
    EXPECT_EQ(manager->transform().child(3).gameObject().name(), "Shell");

    Poolable* p = manager->GetPoolable(nuke);
    ASSERT_NE(p, nullptr);
    // The copy carries a pointer to the pool it came from, which must be the one the manager keeps
    // for this template.
    EXPECT_EQ(p->pool, manager->findPool(nuke));
    EXPECT_TRUE(p->gameObject().activeSelf());
    // A position far from the manager shows that returning a copy only switches it off and does
    // not move it home.
    p->transform().setPosition({5, 5, 5});
    manager->ReturnPoolable(*p);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(p->transform().parent(), &manager->transform()) << "a returned copy keeps its parent";
    EXPECT_EQ(p->transform().position(), glm::vec3(5, 5, 5)) << "and its position";
    EXPECT_EQ(manager->findPool(nuke)->all().size(), 3u);
}

TEST_F(PoolSceneTest, UnknownTemplateGetsItsPoolOnFirstUse) {
    // The manager lists no templates, so the pool checked below can only come from GetPoolable.
    recipe = [](Scene& s) { s.createObject("Pools").addComponent<PoolManager>(); };
    load();
    SceneManager::tick(0.01f);
    PoolManager* manager = PoolManager::instance();
    ASSERT_NE(manager, nullptr);
    Template meteor = tokenTemplate("Meteor", 4);
    // This single call makes the pool, fills it with four copies and hands one of them out.
    Poolable* first = manager->GetPoolable(meteor);
    ASSERT_NE(first, nullptr);
    auto* pool = manager->findPool(meteor);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->all().size(), 4u) << "the template's own capacity";
    int active = 0;
    for (auto& item : pool->all()) {
        EXPECT_EQ(item->transform().parent(), &manager->transform());
        active += item->gameObject().activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, 1) << "only the copy handed out is on";
    Poolable* second = manager->GetPoolable(meteor);
    EXPECT_NE(second, first);
    EXPECT_EQ(manager->findPool(meteor), pool) << "one pool per template";

    // Repool moves a copy back under the manager; a second return is refused with the pool's text.
    second->transform().setParent(nullptr);
    LogCapture log;
    second->Repool();
    EXPECT_EQ(second->transform().parent(), &manager->transform());
    EXPECT_FALSE(second->gameObject().activeSelf());
    // Repool has already returned this copy, so the manager's return is the second one and is
    // refused.
    manager->ReturnPoolable(*second);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             kNotContained +
                                 "Meteor (Core::Utilities::Poolable), "
                                 "Core::Utilities::AutoComponentTemplatePool<Core::Utilities::Poolable> "
                                 "(Meteor)"));
}

TEST_F(PoolSceneTest, TryPoolAndTryGetPoolableFallBackToPlainCopies) {
    load();
    Template meteor = tokenTemplate("Meteor", 2);
    Template bare("Bare", [](GameObject& g) { g.addComponent<Token>(); });

    // No manager: plain copies and plain destruction.
    GameObject* loose = Poolable::TryGetPoolable(meteor);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().parent(), nullptr);
    // A copy made without a manager belongs to no pool, so it is destroyed. The object is still
    // readable on the next line because destruction waits for a tick.
    Poolable::TryPool(*loose);
    EXPECT_TRUE(loose->destroyPending());

    PoolManager& manager = scene().createObject("Pools").addComponent<PoolManager>();
    SceneManager::tick(0.01f);
    LogCapture log;
    GameObject* pooled = Poolable::TryGetPoolable(meteor);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->transform().parent(), &manager.transform());
    // The same call now switches the copy off and keeps it, because this one came from the
    // manager's pool.
    Poolable::TryPool(*pooled);
    EXPECT_FALSE(pooled->destroyPending());
    EXPECT_FALSE(pooled->activeSelf());

    // The template has no Poolable, so even with a manager present the result is an ordinary
    // object without a parent.
    GameObject* plain = Poolable::TryGetPoolable(bare);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_EQ(plain->transform().parent(), nullptr);
    EXPECT_NE(Poolable::TryGetPoolable(bare), plain) << "each call gives a fresh copy";
    Poolable::TryPool(*plain);
    EXPECT_TRUE(plain->destroyPending());
    EXPECT_TRUE(log.lines().empty()) << "a template that is not poolable is not an error here";
}

TEST_F(PoolSceneTest, SecondManagerRemovesItselfAndASceneLoadTakesThePoolsAway) {
    // Both managers are created in the same load. The first one takes the instance and the second
    // has to give way.
    recipe = [](Scene& s) {
        s.createObject("First").addComponent<PoolManager>();
        s.createObject("Second").addComponent<PoolManager>();
    };
    load();
    // A reference and not a plain pointer, because it is read again after the scene load has
    // destroyed the manager.
    Ref<PoolManager> first(PoolManager::instance());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().name(), "First");
    // The pool is made before the tick, so the removal of the second manager must leave the first
    // one and its copies alone.
    Poolable* p = first->GetPoolable(tokenTemplate("Nuke", 2));
    ASSERT_NE(p, nullptr);
    Ref<Poolable> copy(p);
    SceneManager::tick(0.01f);
    EXPECT_EQ(scene().find("Second"), nullptr);
    EXPECT_EQ(first, PoolManager::instance());

    // Loading the scene again destroys the old manager with its children, and the recipe creates
    // two new managers, one of which becomes the instance.
    ASSERT_TRUE(SceneManager::loadSceneNow("pools"));
    EXPECT_FALSE(copy) << "pooled copies go with their manager";
    EXPECT_FALSE(first);
    EXPECT_NE(PoolManager::instance(), nullptr) << "the next scene's manager starts afresh";
}
