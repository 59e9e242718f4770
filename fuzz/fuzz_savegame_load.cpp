// SaveGameData::Load on arbitrary stored values. Mode 1 encrypts the input with the real key first, so
// the JSON reading of a decrypted record is fuzzed too.
#include <cstdlib>

#include "engine/platform/DeviceId.h"
#include "engine/platform/Prefs.h"
#include "fuzz/FuzzInput.h"
#include "game/core/SaveGameData.h"
#include "game/core/StringCipher.h"

namespace {

// A fixed device id makes the key, and so the seed corpus, the same in every run.
const std::string& key() {
    static const std::string k = [] {
        wb::Prefs::useMemory();
        wb::Prefs::setString(wb::DeviceId::kPrefsKey, "00112233445566778899aabbccddeeff");
        auto result = SaveGameData::GetKey();
        if (!result) std::abort();
        return result.value();
    }();
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& passPhrase = key();
    wb::fuzz::FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    std::string value = in.rest();
    if (mode & 1) {
        auto encrypted = StringCipher::Encrypt(value, passPhrase);
        if (!encrypted) return 0;  // not UTF-8: cannot be a stored record
        value = encrypted.value();
    }
    wb::Prefs::setString(SaveGameData::AchievementsKey, value);

    const Achievements before{1, 2, 3, 4, 5, 6, 7};
    Achievements record = before;
    const wb::Status status = SaveGameData::Load(record);
    if (!status) {
        if (!(record == before) || status.error().empty()) std::abort();  // a failed load keeps the record
        return 0;
    }
    // A record that loaded must save and load back unchanged.
    if (!SaveGameData::Save(record)) std::abort();
    Achievements again;
    if (!SaveGameData::Load(again) || !(again == record)) std::abort();
    return 0;
}
