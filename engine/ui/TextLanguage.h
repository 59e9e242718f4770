// What text shaping needs to know about a language: which face serves its script, which regional
// forms of Han characters it uses, and which way its paragraphs run.
#pragma once

#include <string>
#include <string_view>

namespace wb {

/// A kind of font in the fallback chain, named by the script it serves.
enum class FontRole { Sans, Arabic, Hebrew, Thai, Devanagari, Cjk };

/// Regional glyph forms of the CJK face.
enum class CjkRegion { Japanese, Korean, SimplifiedChinese, TraditionalChinese };

/// Shaping facts about one language.
struct TextLanguage {
    std::string code = "en";                             ///< BCP 47 tag, for example "ar", "zh-Hans"
    FontRole primary = FontRole::Sans;                   ///< face for the language's own script
    CjkRegion cjkRegion = CjkRegion::SimplifiedChinese;  ///< Han forms, meaningful for CJK languages
    bool cjk = false;                                    ///< true for Chinese, Japanese and Korean
    bool rightToLeft = false;  ///< paragraphs with no strong letter run right to left

    /// Facts for a BCP 47 tag; an unknown tag gives a left-to-right Sans language with that tag.
    static TextLanguage fromCode(std::string_view code);
    /// BCP 47 tag for an English language name as the game's language list writes it ("Chinese"
    /// gives "zh-Hans"); an empty view for a name it does not know.
    static std::string_view codeForName(std::string_view name);
};

}  // namespace wb
