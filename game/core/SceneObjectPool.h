// Pools of scene objects that are switched off while they wait in the pool and switched on when handed
// out, and the pool that fills itself with copies of a designer template.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/core/Pool.h"

namespace Core::Utilities {

/// A pool of scene objects; an item is active exactly while it is handed out.
class SceneObjectPool : public Pool<wb::Ref<wb::GameObject>> {
  public:
    using Base = Pool<wb::Ref<wb::GameObject>>;
    using Base::Get;
    using Base::ReturnAll;

    /// A pool with a factory, a reset action (may be empty) and capacity switched-off objects made now.
    SceneObjectPool(Factory factory, Action reset, int initialCapacity);
    /// A pool with no reset action and no objects yet.
    explicit SceneObjectPool(Factory factory);
    /// A pool with no reset action and capacity objects made now.
    SceneObjectPool(Factory factory, int initialCapacity);

    /// Takes an object, runs resetOverride on it, then switches it on; empty on failure.
    wb::Ref<wb::GameObject> Get(const Action& resetOverride) override;
    /// How errors name this pool.
    std::string text() const override { return "Core::Utilities::SceneObjectPool"; }

  protected:
    /// For the template pool: no objects until it is ready to make them.
    SceneObjectPool(NoGrow tag, Factory factory, Action reset);

    /// Switches the object off, then makes it available; a destroyed object is dropped.
    void ReturnToPoolInternal(wb::Ref<wb::GameObject> element) override;
    /// Makes an object and switches it off.
    wb::Ref<wb::GameObject> AddNewElement() override;
};

/// A scene-object pool that fills itself with copies of a template.
class AutoSceneObjectTemplatePool : public SceneObjectPool {
  public:
    /// Runs once on each new copy.
    using Initializer = std::function<void(wb::GameObject&)>;

    /// A pool of copies of template_.
    explicit AutoSceneObjectTemplatePool(wb::Template template_);
    /// A pool of copies of template_, each initialised once.
    AutoSceneObjectTemplatePool(wb::Template template_, Initializer initialize);
    /// A pool of copies of template_, each initialised once and reset on hand-out.
    AutoSceneObjectTemplatePool(wb::Template template_, Initializer initialize, Action reset);
    /// A pool of copies of template_ with capacity copies made now.
    AutoSceneObjectTemplatePool(wb::Template template_, int initialCapacity);
    /// A pool of copies of template_: initialised once each, reset on hand-out, capacity made now.
    AutoSceneObjectTemplatePool(wb::Template template_, Initializer initialize, Action reset,
                                int initialCapacity);

    /// The template copied.
    const wb::Template& templateObject() const { return m_Template; }
    /// How errors name this pool.
    std::string text() const override;

  protected:
    /// Copies the template into the active scene and runs the initialiser on the copy.
    wb::Ref<wb::GameObject> TemplateFactory();

    wb::Template m_Template;   ///< the template copied
    Initializer m_Initialize;  ///< may be empty
};

}  // namespace Core::Utilities
