// A pool of reusable items made by a factory. Taking and returning work at the end of the available
// list, so the item returned last is handed out first. Misuse (no factory, a factory that gives nothing,
// returning what the pool does not hold) is written to the engine log and the call has no effect.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/PoolText.h"

namespace Core::Utilities {

/// A pool of items of type T. Owns no items itself: it only keeps track of what its factory made.
template <class T>
class Pool {
  public:
    /// Makes a new item; an empty (null) result means "nothing could be made".
    using Factory = std::function<T()>;
    /// Runs on an item (reset on hand-out, pre-return on ReturnAll).
    using Action = std::function<void(T&)>;

    /// A pool with a factory, a reset action run by Get() (may be empty) and capacity items made now.
    /// An empty factory is logged as "factory"; the pool then makes nothing.
    Pool(Factory factory, Action reset, int initialCapacity)
        : factoryOk_(init(std::move(factory), std::move(reset))) {
        if (factoryOk_ && initialCapacity > 0) Grow(initialCapacity);
    }
    /// A pool with no reset action and no items yet.
    explicit Pool(Factory factory) : Pool(std::move(factory), nullptr, 0) {}
    /// A pool with no reset action and capacity items made now.
    Pool(Factory factory, int initialCapacity) : Pool(std::move(factory), nullptr, initialCapacity) {}
    virtual ~Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// Hands out an item, running the pool's reset action on it; an empty item when none can be made.
    virtual T Get() { return Get(m_Reset); }
    /// Hands out an item, running resetOverride (not the pool's reset) on it; empty on failure (logged).
    virtual T Get(const Action& resetOverride) {
        if (m_Available.empty()) Grow(1);
        if (m_Available.empty()) {
            wb::Log::error("Failed to grow pool");
            return T{};
        }
        T item = std::move(m_Available.back());
        m_Available.pop_back();
        if (resetOverride) resetOverride(item);
        return item;
    }
    /// True when this pool made the item, whether it is handed out or available.
    virtual bool Contains(const T& pooledItem) const {
        return std::find(m_All.begin(), m_All.end(), pooledItem) != m_All.end();
    }
    /// Puts a handed-out item back; a double return or a foreign item is logged and ignored.
    virtual void Return(const T& pooledItem) {
        if (Contains(pooledItem) && !isAvailable(pooledItem)) {
            ReturnToPoolInternal(pooledItem);
            return;
        }
        wb::Log::error("Trying to return an item to a pool that does not contain it: " +
                       itemText(pooledItem) + ", " + text());
    }
    /// Returns every handed-out item.
    virtual void ReturnAll() { ReturnAll(nullptr); }
    /// Returns every handed-out item in creation order, running preReturn (may be empty) on each first.
    virtual void ReturnAll(const Action& preReturn) {
        // A pre-return action may touch the pool, so walk a copy.
        std::vector<T> all = m_All;
        for (T& element : all) {
            if (isAvailable(element)) continue;
            if (preReturn) preReturn(element);
            ReturnToPoolInternal(element);
        }
    }

    /// Makes amount new items (none when amount <= 0).
    void Grow(int amount) {
        for (int i = 0; i < amount; ++i)
            AddNewElement();
    }
    /// The stand-in factory: an empty item.
    static T DummyFactory() { return T{}; }

    /// Items ready to hand out; the next Get takes the last.
    const std::vector<T>& available() const { return m_Available; }
    /// Every item this pool made, in creation order.
    const std::vector<T>& all() const { return m_All; }
    /// How errors name this pool.
    virtual std::string text() const { return "Core::Utilities::Pool<" + typeName(typeid(T)) + ">"; }

  protected:
    /// Puts an element back at the end of the available list.
    virtual void ReturnToPoolInternal(T element) { m_Available.push_back(std::move(element)); }
    /// Makes one item with the factory and adds it to both lists; an empty item is not added.
    virtual T AddNewElement() {
        T element = m_Factory();
        if (isEmptyItem(element)) return element;
        m_All.push_back(element);
        m_Available.push_back(element);
        return element;
    }

    /// Stores the factory and reset action; false (logged) when the factory is empty. Derived pools
    /// call it through the base constructor and then grow themselves, so their own AddNewElement runs.
    bool init(Factory factory, Action reset) {
        m_Reset = std::move(reset);
        if (!factory) {
            wb::Log::error("factory");
            m_Factory = &Pool::DummyFactory;
            return false;
        }
        m_Factory = std::move(factory);
        return true;
    }
    /// True when the element is in the available list.
    bool isAvailable(const T& element) const {
        return std::find(m_Available.begin(), m_Available.end(), element) != m_Available.end();
    }

    Factory m_Factory;           ///< never empty after construction
    Action m_Reset;              ///< may be empty
    std::vector<T> m_Available;  ///< ready to hand out; taken from the end
    std::vector<T> m_All;        ///< every item made, in creation order; never shrinks

    /// For derived pools: builds with no items so the derived constructor can grow through its own
    /// AddNewElement (a base constructor would only reach the base one).
    struct NoGrow {};
    Pool(NoGrow, Factory factory, Action reset) : factoryOk_(init(std::move(factory), std::move(reset))) {}
    /// True when construction got a factory.
    bool factoryOk() const { return factoryOk_; }

  private:
    bool factoryOk_ = true;
};

}  // namespace Core::Utilities
