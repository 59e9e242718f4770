// Pools of components whose objects are switched off while they wait in the pool and switched on when
// handed out, and the pool that fills itself with copies of a designer template. Items are weak refs:
// a pooled object destroyed behind the pool's back reads as empty and is never handed out again.
#pragma once

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/core/Pool.h"

namespace Core::Utilities {

/// A pool of components of type T; an item's object is active exactly while it is handed out.
template <class T>
class ComponentPool : public Pool<wb::Ref<T>> {
  public:
    using Base = Pool<wb::Ref<T>>;
    using Base::Get;
    using Base::ReturnAll;
    using typename Base::Action;
    using typename Base::Factory;

    /// A pool with a factory, a reset action (may be empty) and capacity switched-off items made now.
    ComponentPool(Factory factory, Action reset, int initialCapacity)
        : Base(typename Base::NoGrow{}, std::move(factory), std::move(reset)) {
        if (this->factoryOk() && initialCapacity > 0) this->Grow(initialCapacity);
    }
    /// A pool with no reset action and no items yet.
    explicit ComponentPool(Factory factory) : ComponentPool(std::move(factory), nullptr, 0) {}
    /// A pool with no reset action and capacity items made now.
    ComponentPool(Factory factory, int initialCapacity)
        : ComponentPool(std::move(factory), nullptr, initialCapacity) {}

    /// Takes an item, runs resetOverride on it, then switches its object on; empty on failure.
    wb::Ref<T> Get(const Action& resetOverride) override {
        // Drop copies destroyed while they waited, so a dead one is never handed out.
        while (!this->m_Available.empty() && !this->m_Available.back())
            this->m_Available.pop_back();
        wb::Ref<T> item = Base::Get(resetOverride);
        if (T* c = item.get()) c->gameObject().setActive(true);
        return item;
    }
    /// How errors name this pool.
    std::string text() const override {
        return "Core::Utilities::ComponentPool<" + typeName(typeid(T)) + ">";
    }

  protected:
    /// For derived template pools: no items until they are ready to make them.
    ComponentPool(typename Base::NoGrow tag, Factory factory, Action reset)
        : Base(tag, std::move(factory), std::move(reset)) {}

    /// Switches the item's object off, then makes it available; a destroyed item is dropped.
    void ReturnToPoolInternal(wb::Ref<T> element) override {
        T* c = element.get();
        if (!c) return;
        c->gameObject().setActive(false);
        Base::ReturnToPoolInternal(std::move(element));
    }
    /// Makes an item and switches its object off.
    wb::Ref<T> AddNewElement() override {
        wb::Ref<T> element = Base::AddNewElement();
        if (T* c = element.get()) c->gameObject().setActive(false);
        return element;
    }
};

/// A component pool that fills itself with copies of a template, reading the T component of each copy.
template <class T>
class AutoComponentTemplatePool : public ComponentPool<T> {
  public:
    using Base = ComponentPool<T>;
    /// Runs once on each new copy.
    using Initializer = std::function<void(T&)>;
    using typename Base::Action;

    /// A pool of copies of template_.
    explicit AutoComponentTemplatePool(wb::Template template_)
        : AutoComponentTemplatePool(std::move(template_), nullptr, nullptr, 0) {}
    /// A pool of copies of template_, each initialised once.
    AutoComponentTemplatePool(wb::Template template_, Initializer initialize)
        : AutoComponentTemplatePool(std::move(template_), std::move(initialize), nullptr, 0) {}
    /// A pool of copies of template_, each initialised once and reset on hand-out.
    AutoComponentTemplatePool(wb::Template template_, Initializer initialize, Action reset)
        : AutoComponentTemplatePool(std::move(template_), std::move(initialize), std::move(reset), 0) {}
    /// A pool of copies of template_ with capacity copies made now.
    AutoComponentTemplatePool(wb::Template template_, int initialCapacity)
        : AutoComponentTemplatePool(std::move(template_), nullptr, nullptr, initialCapacity) {}
    /// A pool of copies of template_: initialised once each, reset on hand-out, capacity made now.
    AutoComponentTemplatePool(wb::Template template_, Initializer initialize, Action reset,
                              int initialCapacity)
        // The stand-in factory keeps the base from refusing a missing factory or growing early.
        : Base(typename Base::Base::NoGrow{}, &Base::Base::DummyFactory, std::move(reset)) {
        m_Initialize = std::move(initialize);
        m_Template = std::move(template_);
        this->m_Factory = [this] { return TemplateFactory(); };
        if (initialCapacity > 0) this->Grow(initialCapacity);
    }

    /// The template copied.
    const wb::Template& templateObject() const { return m_Template; }
    /// How errors name this pool.
    std::string text() const override {
        return "Core::Utilities::AutoComponentTemplatePool<" + typeName(typeid(T)) + "> (" +
               m_Template.name() + ")";
    }

  protected:
    /// Copies the template into the active scene and runs the initialiser on the copy's T. A copy
    /// without a T is switched off and destroyed, and gives an empty item.
    wb::Ref<T> TemplateFactory() {
        wb::GameObject* copy = m_Template.instantiate();
        if (!copy) return {};
        T* component = copy->getComponent<T>();
        if (!component) {
            // Get reports the failure ("Failed to grow pool"); a caller probing a template stays quiet.
            copy->setActive(false);
            copy->destroy();
            return {};
        }
        if (m_Initialize) m_Initialize(*component);
        return wb::Ref<T>(component);
    }

    wb::Template m_Template;   ///< the template copied
    Initializer m_Initialize;  ///< may be empty
};

}  // namespace Core::Utilities
