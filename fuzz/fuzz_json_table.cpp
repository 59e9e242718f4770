// The flat JSON string-table reader (localisation tables) and the record reader on arbitrary text.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/platform/Json.h"
#include "game/core/Achievements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> table{{"sentinel", "kept"}};
    if (wb::Json::parseStringTable(text, table)) {
        // Writing the table out and reading it again gives the same table.
        const std::string written = nlohmann::json(table).dump();
        std::map<std::string, std::string> again;
        if (!wb::Json::parseStringTable(written, again) || again != table) std::abort();
    } else if (table.size() != 1 || table["sentinel"] != "kept") {
        std::abort();  // a failed parse leaves the old table alone
    }

    Achievements record{9, 9, 9, 9, 9, 9, 9};
    const Achievements before = record;
    if (wb::Json::readRecord(text, record)) {
        Achievements back;
        if (!wb::Json::readRecord(wb::Json::writeRecord(record), back) || !(back == record)) std::abort();
    } else if (!(record == before)) {
        std::abort();
    }
    return 0;
}
