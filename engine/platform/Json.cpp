/*
 * Parses a flat JSON object of strings into a map and builds the error thrown for a field of the
 * wrong type.
 */
#include "engine/platform/Json.h"

#include <fmt/format.h>

namespace wb {

bool Json::parseStringTable(std::string_view text, std::map<std::string, std::string>& out,
                            std::string* error) {
    // Lets each failure set the optional message and return false in one statement.
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    try {
        const auto json =
            nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded()) return fail("text is not valid JSON");
        if (!json.is_object()) return fail("JSON text is not an object");
        // Filled separately and moved into out only at the end, so a bad member halfway through
        // leaves the caller's map untouched.
        std::map<std::string, std::string> table;
        for (const auto& [key, value] : json.items()) {
            if (!value.is_string()) return fail(fmt::format("member \"{}\" is not a string", key));
            table.emplace(key, value.get<std::string>());
        }
        out = std::move(table);
        return true;
    } catch (const std::exception& e) {  // only allocation failures can get here
        return fail(e.what());
    }
}

// Never returns normally. expected carries its own article: "size" and "a number" give: field
// "size" is not a number.
void Json::mismatch(const char* name, const char* expected) {
    throw std::invalid_argument(fmt::format("field \"{}\" is not {}", name, expected));
}

}  // namespace wb
