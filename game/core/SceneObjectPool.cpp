/*
 * Wraps the base pool's steps so that each also sets an object's active state. Growing goes
 * through AddNewElement, Get switches an object on last, and ReturnToPoolInternal switches it off
 * before the base takes it back. The template pool supplies its own factory, which copies a
 * template and initialises the copy.
 */
#include "game/core/SceneObjectPool.h"

#include <utility>

namespace Core::Utilities {

// While the base constructor runs, a virtual call cannot reach this class's overrides, so objects
// made there would not be switched off.
SceneObjectPool::SceneObjectPool(Factory factory, Action reset, int initialCapacity)
    : Base(NoGrow{}, std::move(factory), std::move(reset)) {
    // Grown here rather than in the base, so new objects go through this pool's AddNewElement.
    if (factoryOk() && initialCapacity > 0) Grow(initialCapacity);
}

SceneObjectPool::SceneObjectPool(Factory factory) : SceneObjectPool(std::move(factory), nullptr, 0) {}

SceneObjectPool::SceneObjectPool(Factory factory, int initialCapacity)
    : SceneObjectPool(std::move(factory), nullptr, initialCapacity) {}

SceneObjectPool::SceneObjectPool(NoGrow tag, Factory factory, Action reset)
    : Base(tag, std::move(factory), std::move(reset)) {}

// The loop trims only the back of the list: [A, dead, C] stays as it is, while [A, dead] shrinks
// to [A].
wb::Ref<wb::GameObject> SceneObjectPool::Get(const Action& resetOverride) {
    // Drop objects destroyed while they waited, so a dead one is never handed out.
    while (!m_Available.empty() && !m_Available.back())
        m_Available.pop_back();
    wb::Ref<wb::GameObject> item = Base::Get(resetOverride);
    if (wb::GameObject* obj = item.get()) obj->setActive(true);
    return item;
}

// A destroyed object reads as null and stops here, so it does not rejoin the waiting objects.
void SceneObjectPool::ReturnToPoolInternal(wb::Ref<wb::GameObject> element) {
    wb::GameObject* obj = element.get();
    if (!obj) return;
    obj->setActive(false);
    Base::ReturnToPoolInternal(std::move(element));
}

wb::Ref<wb::GameObject> SceneObjectPool::AddNewElement() {
    wb::Ref<wb::GameObject> element = Base::AddNewElement();
    if (wb::GameObject* obj = element.get()) obj->setActive(false);
    return element;
}

AutoSceneObjectTemplatePool::AutoSceneObjectTemplatePool(wb::Template template_)
    : AutoSceneObjectTemplatePool(std::move(template_), nullptr, nullptr, 0) {}

AutoSceneObjectTemplatePool::AutoSceneObjectTemplatePool(wb::Template template_, Initializer initialize)
    : AutoSceneObjectTemplatePool(std::move(template_), std::move(initialize), nullptr, 0) {}

AutoSceneObjectTemplatePool::AutoSceneObjectTemplatePool(wb::Template template_, Initializer initialize,
                                                         Action reset)
    : AutoSceneObjectTemplatePool(std::move(template_), std::move(initialize), std::move(reset), 0) {}

AutoSceneObjectTemplatePool::AutoSceneObjectTemplatePool(wb::Template template_, int initialCapacity)
    : AutoSceneObjectTemplatePool(std::move(template_), nullptr, nullptr, initialCapacity) {}

AutoSceneObjectTemplatePool::AutoSceneObjectTemplatePool(wb::Template template_, Initializer initialize,
                                                         Action reset, int initialCapacity)
    // The stand-in factory keeps the base from refusing a missing factory or growing early.
    : SceneObjectPool(NoGrow{}, &Base::DummyFactory, std::move(reset)) {
    // TemplateFactory reads both members, so they must be set before Grow runs.
    m_Initialize = std::move(initialize);
    m_Template = std::move(template_);
    m_Factory = [this] { return TemplateFactory(); };
    if (initialCapacity > 0) Grow(initialCapacity);
}

std::string AutoSceneObjectTemplatePool::text() const {
    return "Core::Utilities::AutoSceneObjectTemplatePool (" + m_Template.name() + ")";
}

// The initialiser runs before AddNewElement switches the copy off, so it sees the active state the
// template gave. An uncopyable template yields an empty ref.
wb::Ref<wb::GameObject> AutoSceneObjectTemplatePool::TemplateFactory() {
    wb::GameObject* copy = m_Template.instantiate();
    if (!copy) return {};
    if (m_Initialize) m_Initialize(*copy);
    return wb::Ref<wb::GameObject>(copy);
}

}  // namespace Core::Utilities
