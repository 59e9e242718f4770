/*
 * Turns a language tag into the facts the shaper needs, and an English language name into such a
 * tag. fromCode matches the lowercased first subtag against groups that set face, direction and
 * Han forms; a tag outside these groups keeps the struct's defaults. codeForName is a plain table
 * lookup that shares no state with it, and its result can be passed on to fromCode.
 */
#include "engine/ui/TextLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace wb {
namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNames{{
    {"Arabic", "ar"},     {"Chinese", "zh-Hans"}, {"Dutch", "nl"},      {"English", "en"},
    {"French", "fr"},     {"Filipino", "fil"},    {"German", "de"},     {"Hebrew", "he"},
    {"Indonesian", "id"}, {"Italian", "it"},      {"Japanese", "ja"},   {"Korean", "ko"},
    {"Malay", "ms"},      {"Polish", "pl"},       {"Portuguese", "pt"}, {"Russian", "ru"},
    {"Spanish", "es"},    {"Swedish", "sv"},      {"Thai", "th"},       {"Turkish", "tr"},
    {"Vietnamese", "vi"}, {"Greek", "el"},
}};

}  // namespace

TextLanguage TextLanguage::fromCode(std::string_view code) {
    TextLanguage lang;
    // The tag is stored with the caller's own casing; the lowercased copy serves the comparisons
    // below.
    lang.code = code.empty() ? std::string("en") : std::string(code);
    const std::string lower = lowerAscii(lang.code);
    const std::string primary = lower.substr(0, lower.find_first_of("-_"));
    // The size test keeps substr from throwing when the tag has no separator. "zh-Hant-TW" gives
    // primary "zh" and rest "hant-tw"; "ja" gives an empty rest.
    const std::string rest = lower.size() > primary.size() ? lower.substr(primary.size() + 1) : std::string();

    if (primary == "ar" || primary == "fa" || primary == "ur") {
        lang.primary = FontRole::Arabic;
        lang.rightToLeft = true;
    } else if (primary == "he" || primary == "iw" || primary == "yi") {
        lang.primary = FontRole::Hebrew;
        lang.rightToLeft = true;
    } else if (primary == "th") {
        lang.primary = FontRole::Thai;
    } else if (primary == "hi" || primary == "mr" || primary == "ne") {
        lang.primary = FontRole::Devanagari;
    } else if (primary == "ja") {
        lang.primary = FontRole::Cjk;
        lang.cjk = true;
        lang.cjkRegion = CjkRegion::Japanese;
    } else if (primary == "ko") {
        lang.primary = FontRole::Cjk;
        lang.cjk = true;
        lang.cjkRegion = CjkRegion::Korean;
    } else if (primary == "zh") {
        lang.primary = FontRole::Cjk;
        lang.cjk = true;
        bool traditional = false;
        size_t pos = 0;
        // For "hant-tw" pos goes 0, 5, 8 and the loop ends past length 7. An empty rest takes one
        // pass with an empty subtag and stays simplified.
        while (pos <= rest.size()) {
            const size_t next = std::min(rest.find_first_of("-_", pos), rest.size());
            const std::string sub = rest.substr(pos, next - pos);
            if (sub == "hant") traditional = true;
            if (sub == "hans") break;  // an explicit script outranks the region
            if (sub == "tw" || sub == "hk" || sub == "mo") traditional = true;
            pos = next + 1;
        }
        lang.cjkRegion = traditional ? CjkRegion::TraditionalChinese : CjkRegion::SimplifiedChinese;
    }
    return lang;
}

// The match is exact, including case: "arabic" finds nothing.
std::string_view TextLanguage::codeForName(std::string_view name) {
    for (const auto& [n, code] : kNames) {
        if (n == name) return code;
    }
    return {};
}

}  // namespace wb
