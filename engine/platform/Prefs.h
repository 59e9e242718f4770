// The game's settings store: one process-wide KeyValueStore behind static calls, so game code reads
// and writes settings by key without passing a store around.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/KeyValueStore.h"

namespace wb {

/// Process-wide settings. Opens DataFolder::file(kDefaultFileName) on first use unless open() or
/// useMemory() chose a store first.
class Prefs {
  public:
    /// File name of the default store inside the data folder.
    static constexpr const char* kDefaultFileName = "settings.db";

    /// Saves and closes the current store, then opens the one at path. false when the file cannot be
    /// kept (the store then works in memory; see KeyValueStore).
    static bool open(const std::string& path);
    /// Saves and closes the current store and continues with an empty memory-only one (for tests).
    static void useMemory();
    /// Saves and closes the current store; the next call opens the default store again.
    static void close();
    /// The current store, opening the default one if none is open.
    static KeyValueStore& store();

    /// See KeyValueStore::getInt.
    static std::int32_t getInt(const std::string& key, std::int32_t fallback = 0);
    /// See KeyValueStore::setInt.
    static void setInt(const std::string& key, std::int32_t value);
    /// See KeyValueStore::getFloat.
    static float getFloat(const std::string& key, float fallback = 0.0f);
    /// See KeyValueStore::setFloat.
    static void setFloat(const std::string& key, float value);
    /// See KeyValueStore::getString.
    static std::string getString(const std::string& key, const std::string& fallback = std::string());
    /// See KeyValueStore::setString.
    static void setString(const std::string& key, const std::string& value);
    /// See KeyValueStore::hasKey.
    static bool hasKey(const std::string& key);
    /// See KeyValueStore::deleteKey.
    static void deleteKey(const std::string& key);
    /// See KeyValueStore::deleteAll.
    static void deleteAll();
    /// See KeyValueStore::save; true when the changes are on disk.
    static bool save();
};

}  // namespace wb
