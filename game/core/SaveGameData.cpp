#include "game/core/SaveGameData.h"

#include <fmt/format.h>

#include <map>
#include <optional>

#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "game/core/StringCipher.h"

namespace {

struct CipherConfig {
    std::string path = WB_ASSETS_DIR "/config/cipher.json";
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
    const auto text = wb::DataFolder::readFile(c.path);
    if (!text) return R::fail(fmt::format("cipher configuration {} cannot be read", c.path));
    std::map<std::string, std::string> table;
    std::string error;
    if (!wb::Json::parseStringTable(*text, table, &error)) {
        return R::fail(fmt::format("cipher configuration {}: {}", c.path, error));
    }
    const auto it = table.find("passphrasePrefix");
    if (it == table.end())
        return R::fail(fmt::format("cipher configuration {} has no passphrasePrefix", c.path));
    if (countCharacters(it->second) != SaveGameData::PassphrasePrefixLength || it->second.back() != ' ') {
        return R::fail(
            fmt::format("cipher configuration {}: passphrasePrefix must be {} characters ending in a blank",
                        c.path, SaveGameData::PassphrasePrefixLength));
    }
    c.prefix = it->second;
    return R::ok(it->second);
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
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
    const auto key = GetKey();
    if (!key) return wb::Status::fail(key.error());
    const auto cipherText = StringCipher::Encrypt(wb::Json::writeRecord(achievements), key.value());
    if (!cipherText) return wb::Status::fail(cipherText.error());
    wb::Prefs::setString(AchievementsKey, cipherText.value());
    if (!wb::Prefs::save()) return wb::Status::fail("settings store could not be saved");
    return wb::Status::ok();
}

wb::Status SaveGameData::Load(Achievements& achievements) {
    const std::string stored = wb::Prefs::getString(AchievementsKey);
    if (isBlank(stored)) {
        achievements = Achievements{};
        return wb::Status::ok();
    }
    auto fail = [&stored](const std::string& reason) {
        // The next save replaces the value; keep a copy so a record made unreadable by, say, a lost
        // configuration can still be recovered by hand.
        if (wb::Prefs::getString(UnreadableAchievementsKey) != stored) {
            wb::Prefs::setString(UnreadableAchievementsKey, stored);
            wb::Prefs::save();
        }
        return wb::Status::fail(fmt::format("stored achievements cannot be read: {}", reason));
    };
    const auto key = GetKey();
    if (!key) return fail(key.error());
    const auto json = StringCipher::Decrypt(stored, key.value());
    if (!json) return fail(json.error());
    Achievements parsed;  // fields absent from the text read as 0, as for a fresh record
    const wb::Status status = wb::Json::readRecord(json.value(), parsed);
    if (!status) return fail(status.error());
    achievements = parsed;
    return wb::Status::ok();
}
