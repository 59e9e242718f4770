// The interface languages, in the order the language buttons and the stored choice use. A language's
// name doubles as its table's resource name and as the stored "USER_LOCALE" value, so the names must
// never be reworded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Orvane {

/// An interface language; the values are stored and bound to buttons, so they never change.
enum class Language : std::int32_t {
    Arabic = 0,
    Chinese = 1,
    Dutch = 2,
    English = 3,
    French = 4,
    Filipino = 5,
    German = 6,
    Hebrew = 7,
    Indonesian = 8,
    Italian = 9,
    Japanese = 10,
    Korean = 11,
    Malay = 12,
    Polish = 13,
    Portuguese = 14,
    Russian = 15,
    Spanish = 16,
    Swedish = 17,
    Thai = 18,
    Turkish = 19,
    Vietnamese = 20,
    Greek = 21,
};

/// Number of interface languages.
inline constexpr int kLanguageCount = 22;

/// Every language in enumeration order.
inline constexpr std::array<Language, kLanguageCount> kLanguages{
    Language::Arabic,     Language::Chinese, Language::Dutch,   Language::English,    Language::French,
    Language::Filipino,   Language::German,  Language::Hebrew,  Language::Indonesian, Language::Italian,
    Language::Japanese,   Language::Korean,  Language::Malay,   Language::Polish,     Language::Portuguese,
    Language::Russian,    Language::Spanish, Language::Swedish, Language::Thai,       Language::Turkish,
    Language::Vietnamese, Language::Greek,
};

/// The language's name as written in resource paths and the store ("English"); "" for a value
/// outside the enumeration.
constexpr std::string_view languageName(Language language) {
    constexpr std::array<std::string_view, kLanguageCount> names{
        "Arabic",     "Chinese", "Dutch",    "English", "French",     "Filipino", "German",     "Hebrew",
        "Indonesian", "Italian", "Japanese", "Korean",  "Malay",      "Polish",   "Portuguese", "Russian",
        "Spanish",    "Swedish", "Thai",     "Turkish", "Vietnamese", "Greek",
    };
    const auto i = static_cast<std::int32_t>(language);
    return i >= 0 && i < kLanguageCount ? names[static_cast<std::size_t>(i)] : std::string_view{};
}

/// The BCP 47 tag text shaping uses for the language ("zh-Hans" for Chinese); "" outside the
/// enumeration.
constexpr std::string_view languageTag(Language language) {
    constexpr std::array<std::string_view, kLanguageCount> tags{
        "ar", "zh-Hans", "nl", "en", "fr", "fil", "de", "he", "id", "it", "ja",
        "ko", "ms",      "pl", "pt", "ru", "es",  "sv", "th", "tr", "vi", "el",
    };
    const auto i = static_cast<std::int32_t>(language);
    return i >= 0 && i < kLanguageCount ? tags[static_cast<std::size_t>(i)] : std::string_view{};
}

/// The language with exactly this name, or none.
constexpr std::optional<Language> languageFromName(std::string_view name) {
    for (Language l : kLanguages)
        if (languageName(l) == name) return l;
    return std::nullopt;
}

/// True for the languages whose paragraphs run right to left.
constexpr bool isRightToLeft(Language language) {
    return language == Language::Arabic || language == Language::Hebrew;
}

}  // namespace Orvane
