// Custom planet records and their slot files: the file layout, forgiving reads of missing keys, strict
// types, dates, safe replacement, and unreadable slots kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/BinaryString.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SaveNotice.h"
#include "engine/ui/Widgets.h"
#include "game/creator/CustomPlanetSaves.h"
#include "game/creator/PlanetCreatorSaveData.h"
#include "game/creator/SaveLoadCustomPlanet.h"
#include "tests/support/FrameStep.h"
#include "tests/support/Run.h"

namespace {

namespace fs = std::filesystem;
using State = CustomPlanetSaves::SlotState;

// The values are picked to expose slips in a round trip. 0.3333333 and 0.0123456 lose bits if too
// few digits are written, the ring flag is on while the shield flag is off so that a swap shows,
// and no colour repeats. Slot tests also use it as a filled record that a failed load has to
// clear.
PlanetCreatorSaveData sample() {
    PlanetCreatorSaveData d;
    d.SaveVersion = 1;
    d.population = 42;
    d.vertColours = {{0.0f, 0.0f}, {1.25f, 0.1f}, {2.0f, 0.0999f}, {0.3333333f, 0.0123456f}};
    d.groundColour = {0.286f, 0.4f, 0.211f, 1.0f};
    d.desertColour = {0.584f, 0.494f, 0.403f, 1.0f};
    d.waterColour = {0.09f, 0.192f, 0.321f, 1.0f};
    d.lightColour = {1.0f, 0.858f, 0.654f, 1.0f};
    d.temperature = 0.85f;
    d.cloudEdge = 0.9f;
    d.atmosphereColour = {0.6f, 0.8f, 1.0f, 1.0f};
    d.ringEnabled = true;
    d.shieldEnabled = false;
    // The argument is in seconds since 1970. 1766620800 is exactly 20447 days of 86400 seconds, so
    // it already lies on midnight and nothing is rounded off here.
    d.saveDateTicks = SaveDate::TicksAtMidnight(1766620800);  // 2025-12-25
    return d;
}

// The text form is checked on its own, before any length prefix is involved: key order, short
// floats, then an exact read back.
TEST(PlanetCreatorSaveData, JsonKeepsFieldOrderOnOneLineAndReadsBackExactly) {
    const PlanetCreatorSaveData d = sample();
    const std::string json = d.ToJson();
    EXPECT_EQ(json.find('\n'), std::string::npos);
    const char* keys[] = {"SaveVersion", "population",    "vertColours",  "groundColour", "desertColour",
                          "waterColour", "lightColour",   "temperature",  "cloudEdge",    "atmosphereColour",
                          "ringEnabled", "shieldEnabled", "saveDateTicks"};
    // Holds one more than the position of the previous key, so the comparison below demands
    // strictly rising positions while a first match at position 0 would still pass.
    std::size_t last = 0;
    for (const char* k : keys) {
        // The quotes are part of the search, so a key cannot be found inside a longer name or a
        // bare value.
        const std::size_t at = json.find(std::string("\"") + k + "\"");
        ASSERT_NE(at, std::string::npos) << k;
        EXPECT_GT(at + 1, last) << k << " out of order";
        last = at + 1;
    }
    // 0.1 has no exact float. Widened to a double and printed in full it would read
    // 0.10000000149011612, so this text appears only if the shortest digits that restore the float
    // are written.
    EXPECT_NE(json.find("{\"x\":1.25,\"y\":0.1}"), std::string::npos) << "2-vectors as x and y, floats short";
    EXPECT_NE(json.find("\"ringEnabled\":true"), std::string::npos);
    auto back = PlanetCreatorSaveData::FromJson(json);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), d) << "every float reads back to the same bits";
}

TEST(PlanetCreatorSaveData, TheFileIsOneLengthPrefixedStringAndNothingElse) {
    const PlanetCreatorSaveData d = sample();
    const std::string text = d.ToJson();
    // Each prefix byte carries seven bits of the length, so one byte reaches 127 and two reach
    // 16383. The sample must be longer than 127 for the two-byte form to be exercised at all.
    ASSERT_GT(text.size(), 300u) << "a length of two prefix bytes";
    const auto bytes = d.ToFileBytes();
    ASSERT_TRUE(bytes);
    std::size_t offset = 0;
    // Reading the prefix moves the offset past it, which is why the offset afterwards is both the
    // size of the prefix and the start of the text.
    const auto length = wb::BinaryString::readPrefix(*bytes, offset);
    ASSERT_TRUE(length);
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(*length, text.size());
    EXPECT_EQ(bytes->substr(offset), text) << "no byte-order mark, nothing after the text";
    // The low seven bits come first, with the high bit set because another byte follows. A length
    // of 300 would give 0xAC and then 0x02: 300 & 0x7f is 0x2C, and 300 >> 7 is 2.
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x80 | (text.size() & 0x7f));
    auto back = PlanetCreatorSaveData::FromFileBytes(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), d);
}

TEST(PlanetCreatorSaveData, MissingKeysReadAsZeroAndWrongTypesFail) {
    // Unknown keys are skipped even when they hold nested arrays and objects, so a record with
    // extra fields still loads.
    auto empty = PlanetCreatorSaveData::FromJson("{\"population\":7,\"unknown\":[1,{\"a\":2}]}");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(empty.value().population, 7);
    EXPECT_EQ(empty.value().SaveVersion, 0) << "the version is not checked";
    EXPECT_TRUE(empty.value().vertColours.empty());
    EXPECT_EQ(empty.value().groundColour, glm::vec4(0.0f));
    EXPECT_FALSE(empty.value().ringEnabled);
    // The same leniency holds one level down: a vector or colour with some components absent is
    // filled with zeros, and an empty object still counts as one vertex.
    auto partial =
        PlanetCreatorSaveData::FromJson("{\"vertColours\":[{\"x\":1},{}],\"waterColour\":{\"b\":0.5}}");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial.value().vertColours, (std::vector<glm::vec2>{{1, 0}, {0, 0}}));
    EXPECT_EQ(partial.value().waterColour, glm::vec4(0, 0, 0.5f, 0));
    // A key that is present must have the right type and fit its field. 3000000000 exceeds
    // 2147483647, the largest signed 32-bit number, and 1e30 is far beyond 64 bits; both must fail
    // rather than wrap or be clamped.
    for (const char* bad :
         {"[]", "{", "{\"population\":\"7\"}", "{\"population\":1.5}", "{\"vertColours\":{}}",
          "{\"vertColours\":[1]}", "{\"vertColours\":[{\"x\":null}]}", "{\"ringEnabled\":1}",
          "{\"groundColour\":[1,2,3,4]}", "{\"saveDateTicks\":1e30}", "{\"population\":3000000000}"})
        EXPECT_FALSE(PlanetCreatorSaveData::FromJson(bad)) << bad;
    // The byte 0x85 has its high bit set and so announces another length byte that never comes.
    // The prefix 0x05 promises five bytes of text where only two follow.
    for (const std::string& bad : {std::string(), std::string("\x85"), std::string("\x05{}")})
        EXPECT_FALSE(PlanetCreatorSaveData::FromFileBytes(bad)) << "truncated or bad prefix";
}

// Dates go in as seconds since 1970 and are kept as whole days in ticks. DayOf turns ticks back
// into a calendar day or returns nothing when they are out of range, and Format writes that day in
// a given pattern.
TEST(SaveDate, TicksCountDaysFromYearOneAndTheTimeOfDayIsDropped) {
    EXPECT_EQ(SaveDate::TicksAtMidnight(0), SaveDate::kUnixEpochTicks);
    // 2026-12-25 23:59:59 UTC is still the 25th.
    const std::int64_t lateEvening = 1798243199;
    // The time is 86399 seconds into its day. All of that is dropped, which the zero remainder
    // below confirms, and one second more moves on to the next date.
    const std::int64_t ticks = SaveDate::TicksAtMidnight(lateEvening);
    EXPECT_EQ(ticks % SaveDate::kTicksPerDay, 0);
    const auto day = SaveDate::DayOf(ticks);
    ASSERT_TRUE(day);
    EXPECT_EQ(SaveDate::Format(*day, "yyyy-MM-dd"), "2026-12-25");
    EXPECT_EQ(SaveDate::Format(*SaveDate::DayOf(SaveDate::TicksAtMidnight(lateEvening + 1)), ""),
              "2026-12-26");
    EXPECT_EQ(SaveDate::Format(*day, "dd.MM.yyyy"), "25.12.2026");
    EXPECT_EQ(SaveDate::Format(*day, "yyyy年MM月dd日"), "2026年12月25日");
    // This calendar runs 543 years ahead, so 2026 becomes 2569 while day and month stay as they
    // are.
    EXPECT_EQ(SaveDate::Format(*day, "dd/MM/BBBB"), "25/12/2569") << "the Buddhist era";
    EXPECT_EQ(SaveDate::Format(*SaveDate::DayOf(0), ""), "0001-01-01");
    EXPECT_EQ(SaveDate::Format(*SaveDate::DayOf(SaveDate::kMaxTicks), ""), "9999-12-31");
    // Valid ticks run from 0 to kMaxTicks with both ends included. The results dereferenced above
    // are all inside that range; a caller with ticks from a file has to test the result first.
    EXPECT_FALSE(SaveDate::DayOf(-1));
    EXPECT_FALSE(SaveDate::DayOf(SaveDate::kMaxTicks + 1));
    // One second before 1970 belongs to 31 December 1969, so the division must round down. Plain
    // integer division rounds towards zero and would give the epoch day itself.
    EXPECT_EQ(SaveDate::TicksAtMidnight(-1), SaveDate::kUnixEpochTicks - SaveDate::kTicksPerDay);
}

// Gives each test its own empty save folder. The folder override and the save notice are shared by
// the whole process, so both are put back after each test as well as prepared before it.
class SlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = wbtest::makeTempDir("wb-slot-files");
        // Without the override the slots would be read and written in the real data folder, so a
        // failure here must stop the test.
        ASSERT_TRUE(wb::DataFolder::setOverride(dir));
        wb::SaveNotice::reset();
    }
    void TearDown() override {
        // The override goes before the folder does, so that no path is resolved into a directory
        // that has been deleted.
        wb::DataFolder::clearOverride();
        wb::SaveNotice::reset();
        fs::remove_all(dir);
    }
    std::string dir;
};

TEST_F(SlotsTest, ANeverSavedSlotIsEmptyWithAZeroRecordAndNoLog) {
    wb::LogCapture log;
    // Starting from a filled record matters: comparing with a default one below then proves that
    // the load cleared it and did not merely leave it alone.
    PlanetCreatorSaveData record = sample();
    EXPECT_FALSE(CustomPlanetSaves::LoadCustomPlanet(record, 2));
    EXPECT_EQ(record, PlanetCreatorSaveData{});
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(CustomPlanetSaves::DoesSaveCustomPlanetExists(2));
    EXPECT_EQ(CustomPlanetSaves::GetCustomPlanetSavePath(2), dir + "/CustomPlanetSaveGameData2");
}

TEST_F(SlotsTest, SavingReplacesTheSlotWholeAndLeavesNoTemporaryFiles) {
    PlanetCreatorSaveData first = sample(), second = sample();
    second.population = 7;
    // resize keeps the first four vertices and appends copies up to 3000, which makes this file
    // many times longer than the first one.
    second.vertColours.resize(3000, glm::vec2(1.5f, 0.05f));
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(first, 2));
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(second, 2));
    PlanetCreatorSaveData record;
    ASSERT_TRUE(CustomPlanetSaves::LoadCustomPlanet(record, 2));
    EXPECT_EQ(record, second);
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(first, 2));
    ASSERT_TRUE(CustomPlanetSaves::LoadCustomPlanet(record, 2));
    EXPECT_EQ(record, first) << "a shorter planet over a longer one leaves no tail";
    // The count catches leftovers beside the slot, and the name check in the loop catches a slot
    // saved under another name.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_EQ(e.path().filename(), "CustomPlanetSaveGameData2");
    }
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(wb::SaveNotice::failing());
}

// A save that cannot finish has to report itself in three ways: the returned status, a log line
// and the player's notice. It must also leave what stood at the slot's path untouched.
TEST_F(SlotsTest, AFailedSaveSaysSo) {
    // Something that is not a file stands where the slot goes: the rename over it fails, as a full or
    // read-only card would fail the write.
    fs::create_directories(CustomPlanetSaves::GetCustomPlanetSavePath(1) + "/in-the-way");
    wb::LogCapture log;
    const wb::Status status = CustomPlanetSaves::SaveCustomPlanet(sample(), 1);
    EXPECT_FALSE(status);
    // The failure line may stand anywhere in the log. rfind with position 0 matches only at the
    // start of a line, so text after the fixed prefix is free to vary.
    bool logged = false;
    for (const auto& l : log.lines())
        logged = logged || l.text.rfind(CustomPlanetSaves::kSaveFailed, 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(wb::SaveNotice::failing()) << "the player hears of it";
    EXPECT_TRUE(fs::exists(CustomPlanetSaves::GetCustomPlanetSavePath(1) + "/in-the-way"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "CustomPlanetSaveGameData1") << "no temporary file left behind";
}

TEST_F(SlotsTest, UnreadableSlotsAreKeptAsideAndStayDamagedUntilSavedAgain) {
    // Slot 1 stays good throughout, as the control that damage in slot 3 does not spread.
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(sample(), 1));
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(sample(), 3));
    const std::string path = CustomPlanetSaves::GetCustomPlanetSavePath(3);
    const std::string whole = wbtest::readFile(path);
    // A table of damage: cut short, a prefix alone, JSON of the wrong shape, plain garbage.
    const std::string damages[] = {whole.substr(0, whole.size() / 2), whole.substr(0, 2),
                                   *wb::BinaryString::encode("{\"vertColours\":7}"), "not a planet"};
    // Matches the numbering of the copies put aside: the first is named .damaged, the following
    // ones .damaged-2, .damaged-3 and .damaged-4.
    int copy = 1;
    for (const std::string& bytes : damages) {
        SCOPED_TRACE(copy);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the slot is read. From the second round on the file is created afresh, because
        // the round before moved it away.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        wb::LogCapture log;
        PlanetCreatorSaveData record = sample();
        EXPECT_EQ(CustomPlanetSaves::ReadSlot(record, 3), State::Damaged);
        EXPECT_EQ(record, PlanetCreatorSaveData{});
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().front().text.rfind(CustomPlanetSaves::kLoadFailed, 0), 0u)
            << log.lines().front().text;
        const std::string aside = path + ".damaged" + (copy == 1 ? "" : "-" + std::to_string(copy));
        EXPECT_EQ(wbtest::readFile(aside), bytes) << "kept byte for byte, never overwritten";
        EXPECT_FALSE(fs::exists(path));
        // The slot's path is empty by now, yet the state must not turn into that of a slot never
        // saved, or the player would not learn that a planet was lost.
        EXPECT_EQ(CustomPlanetSaves::ReadSlot(record, 3), State::Damaged) << "still damaged once moved";
        EXPECT_EQ(CustomPlanetSaves::ReadSlot(record, 1), State::Saved) << "the other slot reads";
        ++copy;
    }
    // A new save is what ends the damaged state, after four rounds of damage to the same slot.
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(sample(), 3));
    PlanetCreatorSaveData record;
    EXPECT_EQ(CustomPlanetSaves::ReadSlot(record, 3), State::Saved);
    EXPECT_EQ(record, sample());
}

TEST_F(SlotsTest, ALoadButtonIsGreyedOutExactlyWhileItsSlotHasNoFile) {
    ASSERT_TRUE(CustomPlanetSaves::SaveCustomPlanet(sample(), 2));
    wb::Scene scene("slots");
    // Filled in while the scene is built, so that both buttons can be checked together after the
    // same frame.
    wb::Button* buttons[2] = {nullptr, nullptr};
    scene.build([&] {
        for (int i = 0; i < 2; ++i) {
            wb::GameObject& g = scene.createObject("Load" + std::to_string(i + 1));
            g.addComponent<wb::Image>();
            buttons[i] = &g.addComponent<wb::Button>();
            // Slots count from 1 while the loop counts from 0, so the second button belongs to
            // slot 2, the one saved above.
            g.addComponent<ShouldDisableLoadSaveGame>()._saveSlot = i + 1;
        }
    });
    // The component needs a frame to run before its button shows the state of the slot.
    wbtest::stepFrame(scene, 0.016f);
    EXPECT_FALSE(buttons[0]->interactable) << "slot 1 was never saved";
    EXPECT_TRUE(buttons[1]->interactable);
}

}  // namespace
