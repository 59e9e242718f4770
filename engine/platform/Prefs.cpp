/*
 * Keeps one KeyValueStore in a static slot and forwards each settings call to it through store(),
 * which opens the default file when the slot is empty. open(), useMemory() and close() replace or
 * empty the slot, so a reference from store() lasts only until the next of these calls.
 */
#include "engine/platform/Prefs.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace wb {
namespace {

std::unique_ptr<KeyValueStore>& current() {
    // The store saves (and may log) when destroyed at exit; touching the log first makes it outlive us.
    static const long logReady = Log::errorCount();
    (void)logReady;
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

}  // namespace

bool Prefs::open(const std::string& path) {
    // The old store must be gone before the new one is built. Assigning directly would construct
    // the new store first, and with the same path the old one's closing save would come after the
    // file had been opened again.
    current().reset();
    current() = std::make_unique<KeyValueStore>(path);
    return current()->isPersistent();
}

void Prefs::useMemory() {
    current().reset();
    current() = std::make_unique<KeyValueStore>(std::string());
}

void Prefs::close() {
    // Even a getter called after this opens the default file, whatever path open() was given
    // before.
    current().reset();
}

KeyValueStore& Prefs::store() {
    if (!current()) current() = std::make_unique<KeyValueStore>(DataFolder::file(kDefaultFileName));
    return *current();
}

std::int32_t Prefs::getInt(const std::string& key, std::int32_t fallback) {
    return store().getInt(key, fallback);
}
void Prefs::setInt(const std::string& key, std::int32_t value) {
    store().setInt(key, value);
}
float Prefs::getFloat(const std::string& key, float fallback) {
    return store().getFloat(key, fallback);
}
void Prefs::setFloat(const std::string& key, float value) {
    store().setFloat(key, value);
}
std::string Prefs::getString(const std::string& key, const std::string& fallback) {
    return store().getString(key, fallback);
}
void Prefs::setString(const std::string& key, const std::string& value) {
    store().setString(key, value);
}
bool Prefs::hasKey(const std::string& key) {
    return store().hasKey(key);
}
void Prefs::deleteKey(const std::string& key) {
    store().deleteKey(key);
}
void Prefs::deleteAll() {
    store().deleteAll();
}
bool Prefs::save() {
    return store().save();
}

}  // namespace wb
