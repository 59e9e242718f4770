#include "game/core/SaveGameData.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "engine/core/Resources.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SaveNotice.h"
#include "game/core/StringCipher.h"

namespace {

struct CipherConfig {
    std::string path;                   // empty: config/cipher.json under the asset root
    std::optional<std::string> prefix;  // cached once read successfully
};

CipherConfig& config() {
    static CipherConfig c;
    return c;
}

std::size_t countCharacters(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return count;
}

// The prefix is a setting, not a constant in the code. A changed or trimmed prefix would make every
// stored record unreadable, so anything but the documented shape is refused rather than used.
wb::Result<std::string> passphrasePrefix() {
    using R = wb::Result<std::string>;
    CipherConfig& c = config();
    if (c.prefix) return R::ok(*c.prefix);
    // The same asset root as every other designer file (WB_ASSETS, then the build's folder).
    const std::string path = c.path.empty() ? wb::Resources::path("config/cipher.json") : c.path;
    const auto text = wb::DataFolder::readFile(path);
    if (!text) return R::fail(fmt::format("cipher configuration {} cannot be read", path));
    std::map<std::string, std::string> table;
    std::string error;
    if (!wb::Json::parseStringTable(*text, table, &error)) {
        return R::fail(fmt::format("cipher configuration {}: {}", path, error));
    }
    const auto it = table.find("passphrasePrefix");
    if (it == table.end())
        return R::fail(fmt::format("cipher configuration {} has no passphrasePrefix", path));
    if (countCharacters(it->second) != SaveGameData::PassphrasePrefixLength || it->second.back() != ' ') {
        return R::fail(
            fmt::format("cipher configuration {}: passphrasePrefix must be {} characters ending in a blank",
                        path, SaveGameData::PassphrasePrefixLength));
    }
    c.prefix = it->second;
    return R::ok(it->second);
}

// White space as Unicode defines it (ASCII and the wider spaces), so a value of only blanks of any
// kind counts as no value.
bool isBlank(const std::string& text) {
    static const char32_t kWide[] = {0x85,   0xa0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                     0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a,
                                     0x2028, 0x2029, 0x202f, 0x205f, 0x3000};
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == ' ' || (lead >= '\t' && lead <= '\r')) {
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        if (length == 0 || lead >= 0xf0 || i + length > text.size()) return false;
        char32_t point = lead & (length == 2 ? 0x1f : 0x0f);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            point = (point << 6) | (next & 0x3f);
        }
        if (std::find(std::begin(kWide), std::end(kWide), point) == std::end(kWide)) return false;
        i += length;
    }
    return true;
}

}  // namespace

void SaveGameData::SetCipherConfigPath(const std::string& path) {
    config().path = path;
    config().prefix.reset();
}

wb::Result<std::string> SaveGameData::GetKey() {
    auto prefix = passphrasePrefix();
    if (!prefix) return prefix;
    return wb::Result<std::string>::ok(prefix.value() + wb::DeviceId::get());
}

wb::Status SaveGameData::Save(const Achievements& achievements) {
    return SaveAs(AchievementsKey, achievements);
}

wb::Status SaveGameData::Load(Achievements& achievements) {
    return LoadFrom(AchievementsKey, achievements);
}

wb::Status SaveGameData::SaveAs(const std::string& settingsKey, const Achievements& achievements) {
    // A record that cannot even be sealed never reaches the store; the player hears of it like any
    // other failed save (a failed store write reports itself).
    auto unsaved = [](const std::string& why) {
        const std::string message = "achievements not saved: " + why;
        wb::SaveNotice::reportFailure(message);
        return wb::Status::fail(message);
    };
    const auto key = GetKey();
    if (!key) return unsaved(key.error());
    const auto cipherText = StringCipher::Encrypt(wb::Json::writeRecord(achievements), key.value());
    if (!cipherText) return unsaved(cipherText.error());
    wb::Prefs::setString(settingsKey, cipherText.value());
    if (!wb::Prefs::save()) return wb::Status::fail("settings store could not be saved");
    return wb::Status::ok();
}

wb::Status SaveGameData::LoadFrom(const std::string& settingsKey, Achievements& achievements) {
    const std::string stored = wb::Prefs::getString(settingsKey);
    if (isBlank(stored)) {
        achievements = Achievements{};
        return wb::Status::ok();
    }
    auto fail = [&stored, &settingsKey](const std::string& reason) {
        // The next save replaces the value; keep a copy so a record made unreadable by, say, a lost
        // configuration can still be recovered by hand.
        const std::string aside = settingsKey == AchievementsKey ? std::string(UnreadableAchievementsKey)
                                                                 : settingsKey + ".unreadable";
        if (wb::Prefs::getString(aside) != stored) {
            wb::Prefs::setString(aside, stored);
            wb::Prefs::save();
        }
        return wb::Status::fail(fmt::format("stored achievements cannot be read: {}", reason));
    };
    const auto key = GetKey();
    if (!key) return fail(key.error());
    const auto json = StringCipher::Decrypt(stored, key.value());
    if (!json) return fail(json.error());
    // Strict: damage near the front of the stored text can decrypt to a record with a garbled field
    // name, and a missing field read as 0 would quietly reset the player's totals.
    Achievements parsed;
    const wb::Status status = wb::Json::readRecordStrict(json.value(), parsed);
    if (!status) return fail(status.error());
    achievements = parsed;
    return wb::Status::ok();
}
