#include "game/core/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Core::Utilities {

void PoolManager::start() {
    if (instance() != this) return;  // a duplicate waiting for its deferred destruction
    m_Pools.clear();
    for (const wb::Template& t : poolables) {
        if (!t) continue;
        if (findPool(t)) {
            wb::Log::error("PoolManager: template '" + t.name() +
                           "' is listed more than once; one pool kept");
            continue;
        }
        addPool(t);
    }
}

void PoolManager::onDestroy() {
    for (auto& [t, pool] : m_Pools)
        for (const wb::Ref<Poolable>& item : pool->all())
            if (Poolable* p = item.get(); p && p->pool == pool.get()) p->pool = nullptr;
    m_Pools.clear();
    Singleton<PoolManager>::onDestroy();
}

AutoComponentTemplatePool<Poolable>* PoolManager::findPool(const wb::Template& template_) const {
    for (auto& [t, pool] : m_Pools)
        if (t == template_) return pool.get();
    return nullptr;
}

PoolManager::TemplatePool& PoolManager::addPool(const wb::Template& template_) {
    // The capacity is designer data on the template's Poolable, which only a copy can tell, so the
    // first copy is made on its own and the rest follow; the pool ends up with initialPoolCapacity
    // copies (at least the one that told).
    auto pool = std::make_unique<TemplatePool>(
        template_, [this](Poolable& p) { Initialize(p); }, nullptr, 0);
    pool->Grow(1);
    if (!pool->all().empty())
        if (Poolable* first = pool->all().front().get()) pool->Grow(first->initialPoolCapacity - 1);
    TemplatePool& ref = *pool;
    m_Pools.emplace_back(template_, std::move(pool));
    return ref;
}

PoolManager::TemplatePool& PoolManager::poolFor(const wb::Template& template_) {
    TemplatePool* pool = findPool(template_);
    return pool ? *pool : addPool(template_);
}

Poolable* PoolManager::GetPoolable(const wb::Template& template_) {
    TemplatePool& pool = poolFor(template_);
    Poolable* item = pool.Get().get();
    if (!item) return nullptr;
    item->pool = &pool;
    return item;
}

void PoolManager::ReturnPoolable(Poolable& poolable) {
    if (!poolable.pool) {
        wb::Log::error("Trying to return an item to a pool that does not contain it: " + itemText(&poolable) +
                       ", null");
        return;
    }
    poolable.pool->Return(wb::Ref<Poolable>(poolable));
}

void PoolManager::Initialize(Poolable& poolable) {
    poolable.transform().setParent(&transform(), false);
}

}  // namespace Core::Utilities
