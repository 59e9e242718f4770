/*
 * Builds the names that pool errors print, choosing the wording by an object's runtime type and
 * passing that type through the demangler.
 */
#include "game/core/PoolText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Core::Utilities {

std::string typeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string objectText(const wb::Object* object) {
    if (!object) return "null";
    if (auto* c = dynamic_cast<const wb::Component*>(object))
        return fmt::format("{} ({})", c->gameObject().name(), typeName(typeid(*c)));
    if (auto* g = dynamic_cast<const wb::GameObject*>(object))
        return fmt::format("{} ({})", g->name(), typeName(typeid(*g)));
    return typeName(typeid(*object));
}

}  // namespace Core::Utilities
