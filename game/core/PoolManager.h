// The scene's registry of template pools: one pool per template, made when the scene starts for the
// designer's list and on first use for any other template. Every copy lives under the manager's object,
// so loading another scene takes the manager, its pools and all their copies away together.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Template.h"
#include "game/core/ComponentPool.h"
#include "game/core/Poolable.h"
#include "game/core/Singleton.h"

namespace Core::Utilities {

/// The scene-wide pool registry.
class PoolManager : public Singleton<PoolManager> {
  public:
    /// Templates (each carrying a Poolable) whose pools are made when the scene starts (designer data).
    std::vector<wb::Template> poolables;

    /// Makes the pools of poolables, in list order.
    void start() override;
    /// Leaves no copy pointing at a pool that is going away.
    void onDestroy() override;

    /// A switched-on copy of template_ taken from its pool (made on first use); null when the template
    /// gives no Poolable (logged by the pool).
    Poolable* GetPoolable(const wb::Template& template_);
    /// Switches a copy off and returns it to the pool it came from; a copy with no pool is logged.
    void ReturnPoolable(Poolable& poolable);
    /// Run once on every new copy: moves it under the manager, keeping its local placement.
    void Initialize(Poolable& poolable);

    /// The pool of template_, or null when none has been made yet.
    AutoComponentTemplatePool<Poolable>* findPool(const wb::Template& template_) const;
    /// The pool of template_, made as at scene start when there is none yet.
    AutoComponentTemplatePool<Poolable>& poolFor(const wb::Template& template_);

  private:
    using TemplatePool = AutoComponentTemplatePool<Poolable>;
    TemplatePool& addPool(const wb::Template& template_);

    std::vector<std::pair<wb::Template, std::unique_ptr<TemplatePool>>> m_Pools;
};

}  // namespace Core::Utilities
