// Every engine object (game object, transform, component) carries a generational id, so a weak Ref to
// it reads as empty once it has been destroyed instead of dangling.
#pragma once

#include <cstdint>
#include <vector>

namespace wb {

/// Generational id of a live engine object; slot 0 is never used.
struct ObjectId {
    std::uint32_t slot = 0;  ///< index into the registry
    std::uint32_t gen = 0;   ///< generation the slot had when the object was made
    bool operator==(const ObjectId&) const = default;
};

/// Base of everything a weak Ref can point at. Not copyable: identity matters.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's id; stays unique for the life of the process.
    ObjectId id() const { return id_; }

    /// The live object with this id, or null once it has been destroyed.
    static Object* lookup(ObjectId id);
    /// Number of live objects (leak checks in tests and the soak).
    static std::size_t liveCount();

  private:
    ObjectId id_;
};

/// A weak reference that reads as null once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    /// Refers to p (null gives an empty Ref).
    Ref(T* p) {  // NOLINT: implicit like a pointer
        if (p) id_ = static_cast<const Object*>(p)->id();
    }
    /// Refers to p.
    Ref(T& p) : id_(static_cast<const Object&>(p).id()) {}  // NOLINT

    /// The target, or null once destroyed.
    T* get() const { return static_cast<T*>(Object::lookup(id_)); }
    /// True while the target lives.
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    /// Forgets the target.
    void reset() { id_ = {}; }
    /// The target's id (zero when empty).
    ObjectId id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }

  private:
    ObjectId id_;
};

}  // namespace wb
