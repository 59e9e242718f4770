// How pool errors name the items and pools they are about. A component or scene object reads as its
// object's name and type, numbers and strings as themselves, anything else as its type name.
#pragma once

#include <fmt/format.h>

#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Core::Utilities {

/// The readable (demangled) name of a type; the raw name when it cannot be demangled.
std::string typeName(const std::type_info& type);
/// "Name (Type)" for a live object, "null" for a destroyed or missing one.
std::string objectText(const wb::Object* object);

/// The text an error uses for a pooled item.
template <class T>
std::string itemText(const T& item) {
    if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", item);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(item);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<wb::Object, std::remove_pointer_t<T>>) {
        return objectText(item);
    } else if constexpr (requires { item.get(); } &&
                         std::is_base_of_v<wb::Object, std::remove_pointer_t<decltype(item.get())>>) {
        return objectText(item.get());
    } else {
        return typeName(typeid(T));
    }
}

/// True for item types that can be empty (pointers, weak refs and the like) and are empty now.
template <class T>
bool isEmptyItem(const T& item) {
    if constexpr (std::is_constructible_v<T, std::nullptr_t> && std::is_constructible_v<bool, const T&>)
        return !static_cast<bool>(item);
    else
        return false;
}

}  // namespace Core::Utilities
