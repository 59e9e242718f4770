#include "game/core/Poolable.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/PoolManager.h"

namespace Core::Utilities {

void Poolable::Repool() {
    PoolManager* manager = PoolManager::instance();
    if (manager) transform().setParent(&manager->transform(), false);
    if (!pool) {
        wb::Log::error("Trying to return an item to a pool that does not contain it: " + itemText(this) +
                       ", null");
        return;
    }
    pool->Return(wb::Ref<Poolable>(*this));
}

void Poolable::TryPool(wb::GameObject& obj) {
    Poolable* poolable = obj.getComponent<Poolable>();
    if (poolable && poolable->pool && PoolManager::instanceExists()) {
        poolable->Repool();
        return;
    }
    obj.destroy();
}

wb::GameObject* Poolable::TryGetPoolable(const wb::Template& template_) {
    PoolManager* manager = PoolManager::instance();
    if (!manager || !template_) return template_.instantiate();
    // Whether a template carries a Poolable shows only in a copy. Making its pool finds out once: a
    // pool that could make nothing belongs to a template that is not poolable, so it gets plain copies.
    if (manager->poolFor(template_).all().empty()) return template_.instantiate();
    Poolable* item = manager->GetPoolable(template_);
    return item ? &item->gameObject() : nullptr;
}

}  // namespace Core::Utilities
