// Static persistence operations for the game's stored records. The lifetime totals are kept encrypted
// under "Achievements" with a passphrase made of a configured prefix and this device's identifier.
#pragma once

#include <string>

#include "engine/platform/Result.h"
#include "game/core/Achievements.h"

/// Encrypted record store.
class SaveGameData {
  public:
    /// Settings key of the encrypted totals record.
    static constexpr const char* AchievementsKey = "Achievements";
    /// Settings key where an unreadable totals value is kept before a later save replaces it.
    static constexpr const char* UnreadableAchievementsKey = "Achievements.unreadable";
    /// Length in characters of the configured passphrase prefix (its last character is a blank).
    static constexpr std::size_t PassphrasePrefixLength = 11;

    /// The save passphrase: the configured prefix followed by the device identifier. Fails when the
    /// configuration is missing or malformed (never falls back to another key).
    static wb::Result<std::string> GetKey();
    /// Encrypts the record's JSON text, stores it under "Achievements" and saves the settings store.
    /// On failure the stored value is left as it was and the failure goes to wb::SaveNotice.
    static wb::Status Save(const Achievements& achievements);
    /// Reads "Achievements" into achievements. Absent, empty or blank: all counters 0. Otherwise it is
    /// decrypted and parsed strictly (every field present and of its type); on failure achievements
    /// keeps its contents, the error is returned, and the unreadable value is copied to
    /// UnreadableAchievementsKey.
    static wb::Status Load(Achievements& achievements);

    /// As Save, under another settings key (a second record of the same kind, such as the soak's).
    static wb::Status SaveAs(const std::string& settingsKey, const Achievements& achievements);
    /// As Load, from another settings key; an unreadable value is kept under settingsKey +
    /// ".unreadable".
    static wb::Status LoadFrom(const std::string& settingsKey, Achievements& achievements);

    /// Reads the passphrase prefix from path from now on; "" goes back to the default,
    /// config/cipher.json under the asset root (Resources::root(), which honours WB_ASSETS).
    static void SetCipherConfigPath(const std::string& path);
};
