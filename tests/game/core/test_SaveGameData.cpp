/*
 * Follows an Achievements record through SaveGameData: written as JSON, encrypted under a key made
 * of a configured prefix and the device id, stored as one preference string, then read back. The
 * fixture swaps in an in-memory preference store, and single tests replace the cipher
 * configuration, the device id or the stored string to provoke failures. A failed load must leave
 * the caller's record alone, while an absent or blank value loads successfully as zeros. The
 * configuration path, preferences, asset root and save notice outlive a single test, so changes to
 * them have to be undone.
 */
#include "game/core/SaveGameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Resources.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SaveNotice.h"
#include "game/core/StringCipher.h"

namespace {

// The seven values differ and none is zero, so a swapped or dropped field shows in a comparison,
// and an untouched record can be told from one reset to zeros.
const Achievements kSample{1234567, 3, 2, 400, 9, 3600, 5};

class SaveGameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before any save or key lookup, because the device id that forms part of the
        // key is kept in the preferences too.
        wb::Prefs::useMemory();
        SaveGameData::SetCipherConfigPath(WB_ASSETS_DIR "/config/cipher.json");
    }
    void TearDown() override {
        // useConfig may have left the path pointing into scratch_, which is removed below.
        SaveGameData::SetCipherConfigPath(WB_ASSETS_DIR "/config/cipher.json");
        wb::Prefs::close();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so cleanup cannot throw out
        // of TearDown.
        std::filesystem::remove_all(scratch_, ec);
    }
    // Writes a cipher configuration with this content and points SaveGameData at it.
    void useConfig(const std::string& content) {
        std::filesystem::create_directories(scratch_);
        const std::string path = scratch_ + "/cipher.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before SaveGameData can read it.
        std::ofstream(path) << content;
        SaveGameData::SetCipherConfigPath(path);
    }

    // The process id keeps test processes running side by side apart. Tests within one process
    // share the directory, so they depend on TearDown emptying it.
    std::string scratch_ =
        (std::filesystem::temp_directory_path() / ("wb-cipher-" + std::to_string(::getpid()))).string();
};

TEST_F(SaveGameDataTest, KeyIsTheConfiguredPrefixAndTheDeviceId) {
    const auto key = SaveGameData::GetKey();
    ASSERT_TRUE(key) << key.error();
    // Cuts the key at the fixed prefix length. The blank belongs to the prefix, and what follows
    // must be the device id and nothing else.
    const std::string prefix = key.value().substr(0, SaveGameData::PassphrasePrefixLength);
    EXPECT_EQ(prefix.back(), ' ');
    EXPECT_EQ(key.value().substr(prefix.size()), wb::DeviceId::get());
}

TEST_F(SaveGameDataTest, SaveStoresEncryptedJsonInFieldOrderAndLoadReadsItBack) {
    ASSERT_TRUE(SaveGameData::Save(kSample));
    const std::string stored = wb::Prefs::getString("Achievements");
    EXPECT_EQ(stored.find("1234567"), std::string::npos);
    const auto json = StringCipher::Decrypt(stored, SaveGameData::GetKey().value());
    ASSERT_TRUE(json);
    // Comparing the exact text pins the field names, their order and the lack of spacing, which a
    // plain round trip would not notice.
    EXPECT_EQ(json.value(),
              R"({"PopulationDestroyed":1234567,"PlanetsDestroyed":3,"StarsDestroyed":2,"WeaponsFired":400,)"
              R"("ShipsDestroyed":9,"TimePlayed":3600,"MonstersSummoned":5})");
    Achievements loaded;
    ASSERT_TRUE(SaveGameData::Load(loaded));
    EXPECT_EQ(loaded, kSample);
}

TEST_F(SaveGameDataTest, AbsentOrBlankValueGivesZerosWithoutTheCipher) {
    useConfig("not json");  // the cipher could not run: proves it is not reached
    // The null entry stands for a value that was not stored, so it must stay first: later rounds
    // leave a string behind. The last entry shows that blank covers more than ASCII spaces.
    for (const char* value :
         {static_cast<const char*>(nullptr), "", " ", " \t\r\n ", "\xc2\xa0\xe3\x80\x80 "}) {
        if (value) wb::Prefs::setString("Achievements", value);
        // Starting from nonzero fields proves that Load itself writes the zeros.
        Achievements record = kSample;
        EXPECT_TRUE(SaveGameData::Load(record)) << (value ? value : "absent");
        EXPECT_EQ(record, Achievements{});
    }
}

TEST_F(SaveGameDataTest, UnreadableValueIsAnErrorAndTheRecordKeepsItsContents) {
    const auto key = SaveGameData::GetKey().value();
    // The cases run from text that was not encrypted, through a key one character too long, to
    // properly encrypted text that is no usable record. 4294967296 is 2^32, one more than an
    // unsigned 32-bit field can hold.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "definitely not a record"},
        {"other device", StringCipher::Encrypt(wb::Json::writeRecord(kSample), key + "x").value()},
        {"not JSON", StringCipher::Encrypt("PopulationDestroyed=5", key).value()},
        {"JSON array", StringCipher::Encrypt("[1,2,3]", key).value()},
        {"wrong type", StringCipher::Encrypt(R"({"PlanetsDestroyed":"many"})", key).value()},
        {"out of range", StringCipher::Encrypt(R"({"TimePlayed":4294967296})", key).value()},
    };
    for (const auto& [name, value] : cases) {
        wb::Prefs::setString("Achievements", value);
        Achievements record = kSample;
        const wb::Status status = SaveGameData::Load(record);
        EXPECT_FALSE(status) << name;
        EXPECT_FALSE(status.error().empty()) << name;
        EXPECT_EQ(record, kSample) << name;
        // A failed load keeps a copy under a second key, so the save further down can overwrite
        // the main value without losing the old text.
        EXPECT_EQ(wb::Prefs::getString(SaveGameData::UnreadableAchievementsKey), value) << name;
    }
    // The next save replaces the unreadable value.
    Achievements fresh{};
    fresh.WeaponsFired = 1;
    ASSERT_TRUE(SaveGameData::Save(fresh));
    Achievements loaded;
    ASSERT_TRUE(SaveGameData::Load(loaded));
    EXPECT_EQ(loaded, fresh);
}

TEST_F(SaveGameDataTest, ChangedDeviceIdMakesTheValueUnreadable) {
    ASSERT_TRUE(SaveGameData::Save(kSample));
    // The next key is built from a different id, so the value saved above no longer decrypts.
    wb::Prefs::deleteKey(wb::DeviceId::kPrefsKey);  // a new installation identity
    Achievements record{};
    EXPECT_FALSE(SaveGameData::Load(record));
    EXPECT_EQ(record, Achievements{});
}

TEST_F(SaveGameDataTest, ARecordWithAFieldMissingOrGarbledIsUnreadableNotZero) {
    // Damage in the stored IV garbles the first block of the text: here a field's name. Read
    // forgivingly, the player's population total would come back as 0.
    const std::string whole = wb::Json::writeRecord(kSample);
    std::string garbled = whole;
    // Swaps the four bytes "Popu" for four others, as the accented letter takes two in UTF-8. The
    // text stays valid UTF-8 and valid JSON, and only the name stops matching.
    garbled.replace(garbled.find("PopulationDestroyed"), 4, "P\u00f6p");
    for (const std::string& text : {std::string(R"({"StarsDestroyed":4})"), garbled}) {
        SCOPED_TRACE(text);
        wb::Prefs::setString("Achievements",
                             StringCipher::Encrypt(text, SaveGameData::GetKey().value()).value());
        Achievements record = kSample;
        // The sample holds 3600 here, so finding 99 afterwards can only mean that Load left the
        // caller's value in place.
        record.TimePlayed = 99;
        const wb::Status loaded = SaveGameData::Load(record);
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().find("field PopulationDestroyed is missing"), std::string::npos)
            << loaded.error();
        EXPECT_EQ(record.TimePlayed, 99);  // untouched
        EXPECT_EQ(wb::Prefs::getString(SaveGameData::UnreadableAchievementsKey),
                  wb::Prefs::getString("Achievements"));  // kept aside
    }
    // A field of the wrong type is refused as before.
    std::string wrongType = whole;
    // Turns "TimePlayed":3600 into "TimePlayed":"1","x":600. The JSON stays well formed and no
    // field is missing, which leaves the string type as the reason for refusal.
    wrongType.replace(wrongType.find(":", wrongType.find("TimePlayed")) + 1, 1, "\"1\",\"x\":");
    wb::Prefs::setString("Achievements",
                         StringCipher::Encrypt(wrongType, SaveGameData::GetKey().value()).value());
    Achievements record;
    EXPECT_FALSE(SaveGameData::Load(record)) << wrongType;
}

TEST_F(SaveGameDataTest, CipherSettingsComeFromTheAssetRoot) {
    // WB_ASSETS moves the asset root; the cipher settings must move with it.
    const std::string oldRoot = wb::Resources::root();
    std::filesystem::create_directories(scratch_ + "/config");
    // Eleven characters ending in a blank, the form a prefix must have to be accepted.
    std::ofstream(scratch_ + "/config/cipher.json") << R"({"passphrasePrefix":"Other-Key! "})";
    wb::Resources::setRoot(scratch_);
    SaveGameData::SetCipherConfigPath("");
    const auto key = SaveGameData::GetKey();
    // Restored before the assertion, because a failed ASSERT leaves the test at once and TearDown
    // does not reset the root.
    wb::Resources::setRoot(oldRoot);
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key.value().rfind("Other-Key! ", 0), 0u);
}

TEST_F(SaveGameDataTest, ARecordThatCannotBeSealedIsAFailedSaveTheHudHears) {
    wb::SaveNotice::reset();
    std::string heard;
    const int id = wb::SaveNotice::subscribe([&](const std::string& m) { heard = m; });
    useConfig("{");
    EXPECT_FALSE(SaveGameData::Save(kSample));
    // The callback refers to the local variable heard, so it must be removed before that goes out
    // of scope.
    wb::SaveNotice::unsubscribe(id);
    EXPECT_TRUE(wb::SaveNotice::failing());
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // the prefix of the message.
    EXPECT_EQ(heard.rfind("achievements not saved: cipher configuration", 0), 0u) << heard;
    EXPECT_EQ(wb::SaveNotice::message(), heard);
    wb::SaveNotice::reset();
}

TEST_F(SaveGameDataTest, BadCipherConfigurationRefusesToSaveOrLoad) {
    // Saved while the configuration is still good, so the loop has a stored value that refused
    // saves must not replace.
    ASSERT_TRUE(SaveGameData::Save(kSample));
    const std::string stored = wb::Prefs::getString("Achievements");
    const char* configs[] = {
        "",
        "{",
        R"({"other":"Ember-Lock "})",
        R"({"passphrasePrefix":"Ember-Lock"})",    // trailing blank trimmed away
        R"({"passphrasePrefix":"Ember-Lock  "})",  // 12 characters
        R"({"passphrasePrefix":"Ember-LockX"})",   // 11 characters, no blank
        R"({"passphrasePrefix":5})",
    };
    for (const char* content : configs) {
        useConfig(content);
        EXPECT_FALSE(SaveGameData::GetKey()) << content;
        EXPECT_FALSE(SaveGameData::Save(Achievements{})) << content;
        EXPECT_EQ(wb::Prefs::getString("Achievements"), stored) << content;  // untouched
        Achievements record = kSample;
        EXPECT_FALSE(SaveGameData::Load(record)) << content;
        EXPECT_EQ(record, kSample) << content;
    }
    SaveGameData::SetCipherConfigPath("/nonexistent/cipher.json");
    EXPECT_FALSE(SaveGameData::GetKey());
    // The required length counts characters, not bytes, so a letter of two bytes does not make the
    // prefix too long.
    useConfig(R"({"passphrasePrefix":"\u00c9mber-Lock "})");  // 11 characters, 12 bytes
    EXPECT_TRUE(SaveGameData::GetKey());
}

}  // namespace
