/*
 * Returns the stored installation identifier, or makes, stores and saves a random one when the
 * stored text does not have the expected form.
 */
#include "engine/platform/DeviceId.h"

#include <fmt/format.h>

#include <chrono>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Prefs.h"

namespace wb {
namespace {

constexpr std::size_t kIdBytes = 16;

// Draws 16 bytes and writes each as two hex digits. If the secure source fails, a generator seeded
// from the device and the clock supplies them, so an id results either way.
std::string makeId() {
    Bytes bytes;
    if (auto random = Crypto::randomBytes(kIdBytes)) {
        bytes = std::move(random).value();
    } else {
        // Uniqueness matters here, secrecy does not; fall back to a seeded engine rather than no id.
        Log::warning(fmt::format("device id: {}; using a weaker random source", random.error()));
        std::random_device device;
        std::mt19937_64 engine(device() ^ static_cast<std::uint64_t>(
                                              std::chrono::steady_clock::now().time_since_epoch().count()));
        for (std::size_t i = 0; i < kIdBytes; ++i)
            bytes.push_back(static_cast<std::uint8_t>(engine()));
    }
    std::string id;
    // The zero padding matters: 10 must become "0a", or the id would fall short of the 32 digits
    // isWellFormed demands.
    for (const auto b : bytes)
        id += fmt::format("{:02x}", b);
    return id;
}

}  // namespace

// Uppercase digits are refused as well, so get() would replace such an id.
bool DeviceId::isWellFormed(const std::string& text) {
    if (text.size() != kIdBytes * 2) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string DeviceId::get() {
    std::string id = Prefs::getString(kPrefsKey);
    if (isWellFormed(id)) return id;
    // Warns only if something was stored; a first run has no key and stays quiet.
    if (Prefs::hasKey(kPrefsKey))
        Log::warning("device id in the settings store is malformed; making a new one");
    id = makeId();
    Prefs::setString(kPrefsKey, id);
    if (!Prefs::save()) Log::error("device id could not be saved; it will change at the next start");
    return id;
}

}  // namespace wb
