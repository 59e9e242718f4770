// JSON helpers on nlohmann-json: flat string tables (localisation) and records written field by field
// under their names, in declaration order. No exception leaves these helpers.
//
// A record type opts in with WB_JSON_RECORD(Type, field1, field2, ...) at namespace scope beside it.
// readRecord is forgiving about absence and strict about content: a missing field keeps its current
// value, while a field of the wrong JSON type, or an integer outside the field's range, fails the read.
// readRecordStrict also fails when any field is missing.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/platform/Result.h"

namespace wb {

/// Static JSON helpers.
class Json {
  public:
    /// Parses text as one JSON object whose members are all strings into out (replacing its
    /// contents). false, with out untouched and a reason in *error when given, for anything else.
    static bool parseStringTable(std::string_view text, std::map<std::string, std::string>& out,
                                 std::string* error = nullptr);

    /// The record as one JSON object on a single line, fields in declaration order. Invalid UTF-8 in
    /// string fields is replaced by U+FFFD rather than failing.
    template <class T>
    static std::string writeRecord(const T& record) {
        nlohmann::ordered_json json = record;
        return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    /// Parses text into record. On failure record is untouched and the status carries the reason.
    template <class T>
    static Status readRecord(std::string_view text, T& record) {
        try {
            const auto json = nlohmann::ordered_json::parse(text.begin(), text.end());
            if (!json.is_object()) return Status::fail("JSON text is not an object");
            T parsed = record;
            from_json(json, parsed);
            record = std::move(parsed);
            return Status::ok();
        } catch (const std::exception& e) {
            return Status::fail(e.what());
        }
    }

    /// Parses text into record, requiring every field of the record to be present and of its type.
    /// On failure record is untouched and the status names the first missing field.
    template <class T>
    static Status readRecordStrict(std::string_view text, T& record) {
        try {
            const auto json = nlohmann::ordered_json::parse(text.begin(), text.end());
            if (!json.is_object()) return Status::fail("JSON text is not an object");
            for (const char* name : wbJsonFieldNames(static_cast<const T*>(nullptr)))
                if (!json.contains(name)) return Status::fail(std::string("field ") + name + " is missing");
            T parsed = record;
            from_json(json, parsed);
            record = std::move(parsed);
            return Status::ok();
        } catch (const std::exception& e) {
            return Status::fail(e.what());
        }
    }

    /// Reads json[name] into field if present; throws std::invalid_argument on a type or range
    /// mismatch (used by WB_JSON_RECORD; readRecord turns it into a failed Status).
    template <class T>
    static void readField(const nlohmann::ordered_json& json, const char* name, T& field) {
        const auto it = json.find(name);
        if (it == json.end()) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) mismatch(name, "a boolean");
            field = it->template get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (it->is_number_unsigned()) {
                const auto v = it->template get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) mismatch(name, "in range");
                field = static_cast<T>(v);
            } else if (it->is_number_integer()) {
                const auto v = it->template get<std::int64_t>();
                if (std::is_unsigned_v<T> || v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    (std::is_signed_v<T> && v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))) {
                    mismatch(name, "in range");
                }
                field = static_cast<T>(v);
            } else {
                mismatch(name, "an integer");
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!it->is_number()) mismatch(name, "a number");
            field = static_cast<T>(it->template get<double>());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!it->is_string()) mismatch(name, "a string");
            field = it->template get<std::string>();
        } else {
            field = it->template get<T>();
        }
    }

  private:
    [[noreturn]] static void mismatch(const char* name, const char* expected);
};

}  // namespace wb

#define WB_JSON_WRITE_FIELD_(field) json[#field] = record.field;
#define WB_JSON_READ_FIELD_(field) ::wb::Json::readField(json, #field, record.field);
#define WB_JSON_FIELD_NAME_(field) #field,

/// Declares to_json/from_json for Type over the named fields (write them in declaration order).
#define WB_JSON_RECORD(Type, ...)                                                             \
    inline void to_json(nlohmann::ordered_json& json, const Type& record) {                   \
        json = nlohmann::ordered_json::object();                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WB_JSON_WRITE_FIELD_, __VA_ARGS__))          \
    }                                                                                         \
    inline void from_json(const nlohmann::ordered_json& json, Type& record) {                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WB_JSON_READ_FIELD_, __VA_ARGS__))           \
    }                                                                                         \
    inline std::vector<const char*> wbJsonFieldNames(const Type*) {                           \
        return {NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WB_JSON_FIELD_NAME_, __VA_ARGS__))}; \
    }
