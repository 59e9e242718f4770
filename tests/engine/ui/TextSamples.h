// The language samples the text tests share: one interface sentence per language, in the order of
// the game's language list.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wb::test {

/// One sample sentence.
struct TextSample {
    std::string name;  ///< language name
    std::string code;  ///< BCP 47 tag
    std::string text;  ///< the sentence, UTF-8
};

/// Reads tests/data/text/samples.json.
inline std::vector<TextSample> loadTextSamples() {
    std::ifstream in(std::string(WB_TEST_DATA_DIR) + "/text/samples.json");
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::vector<TextSample> out;
    for (const auto& s : doc.at("samples"))
        out.push_back({s.at("name"), s.at("code"), s.at("text")});
    return out;
}

}  // namespace wb::test
